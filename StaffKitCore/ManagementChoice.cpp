#include "ManagementChoice.h"

namespace staffcore {

// kind and allowed are read with get, while audience, listing and demo are read with getOptional
// and may stay empty.
ManagementChoice ManagementChoice::fromJson(const json::Value &value) {
    const auto o = value.object();
    ManagementChoice choice;
    choice.kind = o.get<QString>(QStringLiteral("kind"));
    choice.allowed = o.get<bool>(QStringLiteral("allowed"));
    choice.audience = o.getOptional<ManagedAudience>(QStringLiteral("audience"));
    choice.listing = o.getOptional<QStringList>(QStringLiteral("listing"));
    choice.demo = o.getOptional<bool>(QStringLiteral("demo"));
    return choice;
}

} // namespace staffcore
