/*
 * Decides which deployment a staff build talks to and keeps the choice in a settings store shared
 * through an app group. The build setting names a beta build's server, a stored value can override
 * it, and a non-beta build reads storage only once remember(true) has been saved. current() and
 * isBeta() are computed once per process, so choose() and remember() take effect only from the
 * next launch.
 */
#include "StaffBeta.h"

#include "BuildConfig.h"

namespace staffcore::StaffBeta {

QString rawValue(Server server) {
    return server == Server::Next ? QStringLiteral("next") : QStringLiteral("production");
}

std::optional<Server> serverFromRawValue(const QString &raw) {
    // Only "next" and "production" are recognised, case-sensitively; anything else gives none.
    for (const Server server : allServers()) {
        if (rawValue(server) == raw) {
            return server;
        }
    }
    return std::nullopt;
}

QString title(Server server) { return server == Server::Next ? QStringLiteral("Next") : QStringLiteral("Production"); }

corvanta::CorvantaEnvironment environment(Server server) {
    return server == Server::Next ? corvanta::CorvantaEnvironment::staging() : corvanta::CorvantaEnvironment::production();
}

QList<Server> allServers() { return {Server::Next, Server::Production}; }

QString appGroup() { return QStringLiteral("group.com.corvanta.shared"); }
QString switchAllowedKey() { return QStringLiteral("StaffServerSwitchAllowed"); }
QString defaultsKey() { return QStringLiteral("StaffAPIServer"); }

std::optional<Server> bundleServer(const std::optional<QString> &infoValue) {
    return infoValue ? serverFromRawValue(*infoValue) : std::nullopt;
}

std::optional<Server> bundleServer() {
    const QString value = QStringLiteral(CORVANTA_STAFF_BETA_SERVER);
    // An empty build setting counts as no setting, which makes the build non-beta.
    return bundleServer(value.isEmpty() ? std::nullopt : std::optional(value));
}

std::optional<Server> resolveServer(const std::optional<QString> &infoValue, const platform::SettingsStore *defaults) {
    const auto bundle = bundleServer(infoValue);
    // Traced cases: no bundle server and no switch permission gives none; a bundle server with no
    // store gives that server; otherwise a valid stored value wins, then the bundle server, then
    // Production. A non-beta build with switching allowed gives Next for stored "next" and
    // Production for stored "staging".
    if (!bundle) {
        if (!defaults || !defaults->boolean(switchAllowedKey()).value_or(false)) {
            return std::nullopt;
        }
    } else if (!defaults) {
        return bundle;
    }
    if (const auto stored = defaults->string(defaultsKey())) {
        if (const auto server = serverFromRawValue(*stored)) {
            return server;
        }
    }
    return bundle ? bundle : std::optional(Server::Production);
}

bool isBeta() {
    static const bool value = bundleServer().has_value();
    return value;
}

std::optional<Server> current() {
    static const std::optional<Server> value = [] {
        const QString info = QStringLiteral(CORVANTA_STAFF_BETA_SERVER);
        const auto defaults = sharedDefaults();
        return resolveServer(info.isEmpty() ? std::nullopt : std::optional(info), defaults.get());
    }();
    return value;
}

std::unique_ptr<platform::SettingsStore> sharedDefaults() {
    return std::make_unique<platform::SettingsStore>(appGroup());
}

void choose(Server server, platform::SettingsStore &defaults) { defaults.set(defaultsKey(), rawValue(server)); }

void choose(Server server) {
    if (auto defaults = sharedDefaults()) {
        choose(server, *defaults);
    }
}

void remember(bool canSwitchServer, platform::SettingsStore &defaults) { defaults.set(switchAllowedKey(), canSwitchServer); }

void remember(bool canSwitchServer) {
    if (auto defaults = sharedDefaults()) {
        remember(canSwitchServer, *defaults);
    }
}

// Next always gets its own icon; Production gets the beta icon only in a beta build and otherwise
// none.
std::optional<QString> alternateIconName(std::optional<Server> server, bool beta) {
    if (!server) {
        return std::nullopt;
    }
    if (*server == Server::Next) {
        return QStringLiteral("AppIconNext");
    }
    return beta ? std::optional(QStringLiteral("AppIconBeta")) : std::nullopt;
}

} // namespace staffcore::StaffBeta
