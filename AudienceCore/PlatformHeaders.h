#pragma once

#include "CorvantaConfiguration.h"

#include <QNetworkRequest>
#include <QString>

#include <optional>

namespace corvanta {

// Sets the platform headers every request to the platform carries (REST, GraphQL and the cable's
// connection request): the client, the API version, the environment when it is not production, and
// the bearer token when one is given. Each replaces an earlier value of the same header.
void applyPlatformHeaders(const CorvantaEnvironment &environment, const std::optional<QString> &token,
                          QNetworkRequest &request);

} // namespace corvanta
