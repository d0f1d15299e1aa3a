#pragma once

#include "AudienceCore/CorvantaConfiguration.h"

#include "platform/SettingsStore.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace staffcore {

// Which deployment a beta staff build talks to. A beta build names its deployment in a build
// setting (the "StaffBetaServer" value); the choice can be changed at run time and is then kept in
// the settings file shared by the maker's staff apps, so every app of the group agrees from its
// next launch on.
namespace StaffBeta {

enum class Server { Next, Production };

QString rawValue(Server server); // "next", "production"
// Exactly the two raw values, letter case included.
std::optional<Server> serverFromRawValue(const QString &raw);
QString title(Server server); // "Next", "Production"
corvanta::CorvantaEnvironment environment(Server server);
QList<Server> allServers();

// The group's identifier, and the name of the shared settings file.
QString appGroup(); // "group.com.corvanta.shared"
QString switchAllowedKey(); // "StaffServerSwitchAllowed"
QString defaultsKey();      // "StaffAPIServer"

// The server a build names: none when the value is absent or no raw value.
std::optional<Server> bundleServer(const std::optional<QString> &infoValue);
// This build's own value (a build setting).
std::optional<Server> bundleServer();

// A beta build follows a stored choice whenever there is one; another build follows it only while
// the switch is allowed, and then defaults to production.
std::optional<Server> resolveServer(const std::optional<QString> &infoValue, const platform::SettingsStore *defaults);

// Computed once per process, on first use.
bool isBeta();
std::optional<Server> current();

// The shared settings file of the staff apps.
std::unique_ptr<platform::SettingsStore> sharedDefaults();

// Stored for the next launch of each app; the running process keeps its answers.
void choose(Server server, platform::SettingsStore &defaults);
void choose(Server server);
void remember(bool canSwitchServer, platform::SettingsStore &defaults);
void remember(bool canSwitchServer);

// "AppIconNext" for next, "AppIconBeta" for production in a beta build, none otherwise.
std::optional<QString> alternateIconName(std::optional<Server> server, bool beta);

} // namespace StaffBeta

} // namespace staffcore
