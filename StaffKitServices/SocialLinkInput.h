#pragma once

#include "AudienceCore/GraphQLValue.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace staffkit {

// A social profile link as a staff editor sends it: a provider key ("instagram", "tiktok", …) and
// the text entered for it.
struct SocialLinkInput {
    QString provider;
    QString handle;

    // {"provider": string, "handle": string}
    corvanta::GraphQLValue graphQLValue() const;

    // The existing links of providers that were not edited, in their order; then, provider by
    // provider in ascending key order, each entered text trimmed (empty ones dropped, so a provider
    // edited to nothing loses its links); repeated links are kept once.
    static std::vector<SocialLinkInput> merge(const std::vector<SocialLinkInput> &current,
                                              const std::map<QString, QStringList> &edits);

    friend bool operator==(const SocialLinkInput &, const SocialLinkInput &) = default;
};

size_t qHash(const SocialLinkInput &link, size_t seed = 0) noexcept;

} // namespace staffkit
