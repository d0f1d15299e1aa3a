/*
 * Produces the list of social links a staff editor submits. merge combines the untouched current
 * links with the trimmed edited texts, then drops duplicates. graphQLValue writes one link as a
 * GraphQL object, and qHash hashes both of its fields.
 */
#include "StaffKitServices/SocialLinkInput.h"

#include <algorithm>

namespace staffkit {

corvanta::GraphQLValue SocialLinkInput::graphQLValue() const {
    return corvanta::GraphQLValue::object({{QStringLiteral("provider"), provider}, {QStringLiteral("handle"), handle}});
}

std::vector<SocialLinkInput> SocialLinkInput::merge(const std::vector<SocialLinkInput> &current,
                                                    const std::map<QString, QStringList> &edits) {
    std::vector<SocialLinkInput> combined;
    for (const auto &link : current) {
        if (!edits.contains(link.provider)) {
            combined.push_back(link);
        }
    }
    // std::map walks its keys in ascending order.
    for (const auto &[provider, texts] : edits) {
        for (const auto &text : texts) {
            const QString handle = text.trimmed();
            if (!handle.isEmpty()) {
                combined.push_back(SocialLinkInput{provider, handle});
            }
        }
    }
    std::vector<SocialLinkInput> merged;
    for (auto &link : combined) {
        // Duplicates compare both fields exactly, so "Foo" and "foo" both stay, and the first
        // occurrence keeps its place. Example: current [{x,b},{instagram,a}] with edits
        // {instagram: [" c ", "", "c"]} gives [{x,b},{instagram,c}].
        if (std::find(merged.begin(), merged.end(), link) == merged.end()) {
            merged.push_back(std::move(link));
        }
    }
    return merged;
}

size_t qHash(const SocialLinkInput &link, size_t seed) noexcept {
    return qHashMulti(seed, link.provider, link.handle);
}

} // namespace staffkit
