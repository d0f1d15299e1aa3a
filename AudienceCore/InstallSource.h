#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace corvanta {

// Where the running application was installed from. On Linux this is a build setting
// (CORVANTA_INSTALL_SOURCE), read once per process.
enum class InstallSource { TestFlight, AppStore, Development, Unknown };

namespace InstallSources {
QString rawValue(InstallSource source); // "testFlight", "appStore", "development", "unknown"
std::optional<InstallSource> fromRawValue(const QString &raw);
// "sandbox", "production", "xcode" (any case) name the three known channels; anything else is unknown.
InstallSource fromEnvironment(const QString &environment);
bool isStoreInstall(InstallSource source);
bool isOutsideAppStore(InstallSource source);

// The process's detection: computed on first use and never again; every caller gets that value.
QCoro::Task<InstallSource> current();
// What the detection reads: the build's setting; a setting that names no source gives unknown.
InstallSource read();
} // namespace InstallSources

} // namespace corvanta
