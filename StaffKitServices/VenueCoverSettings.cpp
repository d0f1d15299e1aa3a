/*
 * Gives a cover charge its GraphQL selection text, reads a reply object into a Charge, and hashes
 * a Charge for Qt hash containers. The selection, fromJson and qHash must all cover the same seven
 * fields. Amount, total and payable are required; the other four are optional.
 */
#include "StaffKitServices/VenueCoverSettings.h"

#include "StaffKitServices/VenueRecordReading.h"

namespace staffkit {

const QString &VenueCoverSettings::Charge::selection() {
    // Built once; every read after the first gets the same text.
    static const QString text = QStringLiteral("amount { ") + QStringLiteral("cents currency") +
                                QStringLiteral(" } total { ") + QStringLiteral("cents currency") +
                                QStringLiteral(" } payable night from until override");
    return text;
}

VenueCoverSettings::Charge VenueCoverSettings::Charge::fromJson(const json::Value &value) {
    const auto object = value.object();
    Charge charge;
    // amount, total and payable are read with get, so they must be present; the four fields after
    // them may be missing or null.
    charge.amount = object.get<Money>(QStringLiteral("amount"));
    charge.total = object.get<Money>(QStringLiteral("total"));
    charge.payable = object.get<bool>(QStringLiteral("payable"));
    charge.night = object.getOptional<QString>(QStringLiteral("night"));
    charge.from = object.getOptional<QString>(QStringLiteral("from"));
    charge.until = object.getOptional<QString>(QStringLiteral("until"));
    charge.override = object.getOptional<bool>(QStringLiteral("override"));
    return charge;
}

size_t qHash(const VenueCoverSettings::Charge &charge, size_t seed) noexcept {
    // This folds in the same seven fields that fromJson fills, passing each optional through
    // hashOptional, so charges with equal fields get equal hashes.
    seed = qHashMulti(seed, charge.amount, charge.total, charge.payable);
    seed = venuejson::hashOptional(seed, charge.night);
    seed = venuejson::hashOptional(seed, charge.from);
    seed = venuejson::hashOptional(seed, charge.until);
    return venuejson::hashOptional(seed, charge.override);
}

} // namespace staffkit
