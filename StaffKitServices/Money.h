#pragma once

#include "platform/Json.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

namespace staffkit {

// An amount of money in the currency's smallest unit.
struct Money {
    qint64 cents = 0;
    QString currency = QStringLiteral("usd");

    Money() = default;
    explicit Money(qint64 cents, QString currency = QStringLiteral("usd")) : cents(cents), currency(std::move(currency)) {}

    static Money fromJson(const json::Value &value); // both keys required
    QJsonObject toJson() const;
    // As a GraphQL input object value: {"cents": integer, "currency": string}.
    QJsonObject graphQLValue() const { return toJson(); }

    // Dollar text: "$15" for whole dollars, "$7.50" otherwise; a negative amount reads "-$7.50".
    static QString dollarText(qint64 cents);

    friend bool operator==(const Money &, const Money &) = default;
};

size_t qHash(const Money &money, size_t seed = 0) noexcept;

} // namespace staffkit
