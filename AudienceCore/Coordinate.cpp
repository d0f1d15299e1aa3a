/*
 * Converts a coordinate between WKT point text, GraphQL input values and a JSON object. Both
 * parsing and writing put the longitude before the latitude, and the shortest helper writes
 * numbers that read back as decimals.
 */
#include "Coordinate.h"

#include <QLocale>

#include <cmath>

namespace corvanta {

namespace {

// Writes the shortest text that reads back as the same double, and adds ".0" to whole finite
// numbers: 51 gives "51.0" and 51.5 stays "51.5"; infinities and NaN are left as written.
QString shortest(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

} // namespace

std::optional<Coordinate> Coordinate::fromWKT(const QString &text) {
    // The numbers lie between the first "(" and the last ")", so anything after the last ")" is
    // ignored.
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = text.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < 0 || close <= open) {
        return std::nullopt;
    }
    if (!text.left(open).toUpper().contains(QLatin1String("POINT"))) {
        return std::nullopt;
    }
    std::vector<double> numbers;
    QString piece;
    const QString inside = text.mid(open + 1, close - open - 1);
    auto flush = [&]() {
        if (!piece.isEmpty()) {
            bool ok = false;
            const double value = piece.toDouble(&ok);
            if (ok) {
                numbers.push_back(value);
            }
            piece.clear();
        }
    };
    // Splits on whitespace only. A piece that does not read as a double, such as "1,2", is
    // dropped, and numbers after the first two are ignored.
    for (const QChar c : inside) {
        if (c.isSpace()) {
            flush();
        } else {
            piece += c;
        }
    }
    flush();
    if (numbers.size() < 2) {
        return std::nullopt;
    }
    const double longitude = numbers[0];
    const double latitude = numbers[1];
    // The comparisons are negated so that NaN, which fails every comparison, is rejected. For
    // "point(-0.1 51.5)" the prefix upper-cases to POINT, the longitude is -0.1 and the latitude
    // is 51.5, both in range.
    if (!(latitude >= -90 && latitude <= 90) || !(std::fabs(longitude) <= 180)) {
        return std::nullopt;
    }
    return Coordinate{latitude, longitude};
}

QString Coordinate::wkt() const {
    return QStringLiteral("POINT (%1 %2)").arg(shortest(longitude), shortest(latitude));
}

GraphQLValue Coordinate::graphQLValue() const {
    return GraphQLValue::object({{QStringLiteral("latitude"), latitude}, {QStringLiteral("longitude"), longitude}});
}

GraphQLValue Coordinate::nearbyInput(std::optional<qint64> beaconMajor, std::optional<qint64> beaconMinor) const {
    GraphQLValue::Object out = graphQLValue().toObject();
    if (beaconMajor && *beaconMajor != 0) {
        out.insert_or_assign(QStringLiteral("beaconMajor"), GraphQLValue(static_cast<long long>(*beaconMajor)));
    }
    if (beaconMinor && *beaconMinor != 0) {
        out.insert_or_assign(QStringLiteral("beaconMinor"), GraphQLValue(static_cast<long long>(*beaconMinor)));
    }
    return GraphQLValue(std::move(out));
}

Coordinate Coordinate::fromJson(const json::Value &value) {
    const auto object = value.object();
    return Coordinate{object.get<double>(QStringLiteral("latitude")), object.get<double>(QStringLiteral("longitude"))};
}

QJsonObject Coordinate::toJson() const {
    return QJsonObject{{QStringLiteral("latitude"), latitude}, {QStringLiteral("longitude"), longitude}};
}

} // namespace corvanta
