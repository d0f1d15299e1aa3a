/*
 * Maps where the app was installed from to and from its text forms and environment names, and
 * caches the build setting for the process. read parses the compiled-in setting, and current
 * returns that result from its first call onward.
 */
#include "InstallSource.h"

#include "BuildConfig.h"

namespace corvanta::InstallSources {

QString rawValue(InstallSource source) {
    switch (source) {
    case InstallSource::TestFlight: return QStringLiteral("testFlight");
    case InstallSource::AppStore: return QStringLiteral("appStore");
    case InstallSource::Development: return QStringLiteral("development");
    // Unknown breaks to the common return, which also gives "unknown" for any value outside the
    // enum.
    case InstallSource::Unknown: break;
    }
    return QStringLiteral("unknown");
}

std::optional<InstallSource> fromRawValue(const QString &raw) {
    // Matching goes through rawValue, so it is case-sensitive: "AppStore" gives none, which read
    // turns into unknown.
    for (auto source : {InstallSource::TestFlight, InstallSource::AppStore, InstallSource::Development,
                        InstallSource::Unknown}) {
        if (rawValue(source) == raw) {
            return source;
        }
    }
    return std::nullopt;
}

InstallSource fromEnvironment(const QString &environment) {
    const QString lower = environment.toLower();
    if (lower == QLatin1String("sandbox")) {
        return InstallSource::TestFlight;
    }
    if (lower == QLatin1String("production")) {
        return InstallSource::AppStore;
    }
    if (lower == QLatin1String("xcode")) {
        return InstallSource::Development;
    }
    return InstallSource::Unknown;
}

bool isStoreInstall(InstallSource source) {
    return source == InstallSource::TestFlight || source == InstallSource::AppStore;
}

// Every source but the App Store counts, unknown included.
bool isOutsideAppStore(InstallSource source) { return source != InstallSource::AppStore; }

InstallSource read() {
    return fromRawValue(QStringLiteral(CORVANTA_INSTALL_SOURCE)).value_or(InstallSource::Unknown);
}

QCoro::Task<InstallSource> current() {
    // A function-local static is made once, also when several callers arrive together.
    static const InstallSource detected = read();
    co_return detected;
}

} // namespace corvanta::InstallSources
