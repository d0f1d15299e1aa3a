/*
 * Reads and writes money as a {"cents", "currency"} JSON object, formats cents as dollar text, and
 * hashes an amount over the same two fields.
 */
#include "StaffKitServices/Money.h"

namespace staffkit {

Money Money::fromJson(const json::Value &value) {
    const auto object = value.object();
    return Money(object.get<qint64>(QStringLiteral("cents")), object.get<QString>(QStringLiteral("currency")));
}

QJsonObject Money::toJson() const {
    return QJsonObject{{QStringLiteral("cents"), cents}, {QStringLiteral("currency"), currency}};
}

QString Money::dollarText(qint64 cents) {
    // The magnitude in unsigned arithmetic, so that the most negative amount has one too.
    const quint64 magnitude = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const quint64 dollars = magnitude / 100;
    const quint64 rest = magnitude % 100;
    if (rest == 0) {
        return sign + u'$' + QString::number(dollars);
    }
    // The cents are padded to two digits, so 705 reads "$7.05".
    return sign + u'$' + QString::number(dollars) + u'.' + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
}

size_t qHash(const Money &money, size_t seed) noexcept {
    return qHashMulti(seed, money.cents, money.currency);
}

} // namespace staffkit
