/*
 * Splits URL query text into ordered, percent-decoded name and value pairs, looks names up in
 * them, and reads a URL's scheme without changing its letter case.
 */
#include "UrlQueryItems.h"

#include <QUrl>

namespace staffcore::UrlQuery {

UrlQueryItems parse(const QString &encoded) {
    UrlQueryItems items;
    if (encoded.isEmpty()) {
        return items;
    }
    const auto decode = [](QStringView text) { return QUrl::fromPercentEncoding(text.toUtf8()); };
    // Empty pieces are kept, so "a&&b=" gives (a, none), ("", none), (b, ""). Only the first "="
    // splits, so "x=1=2" gives (x, "1=2").
    for (const QStringView piece : QStringView(encoded).split(QLatin1Char('&'))) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        if (equals < 0) {
            items.append({decode(piece), std::nullopt});
        } else {
            items.append({decode(piece.left(equals)), decode(piece.mid(equals + 1))});
        }
    }
    return items;
}

std::optional<QString> itemValue(const QString &name, const UrlQueryItems &items) {
    for (const auto &[key, value] : items) {
        // Only the first match decides: with "a=&a=1" the result is none.
        if (key == name) {
            if (value && !value->isEmpty()) {
                return value;
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

int count(const QString &name, const UrlQueryItems &items) {
    int n = 0;
    for (const auto &item : items) {
        n += item.first == name ? 1 : 0;
    }
    return n;
}

std::optional<QString> rawScheme(const QString &url) {
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    if (colon <= 0) {
        return std::nullopt;
    }
    const QString scheme = url.left(colon);
    for (qsizetype i = 0; i < scheme.size(); ++i) {
        const QChar c = scheme.at(i);
        const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        const bool other = c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.');
        if (c.unicode() > 127 || !(letter || (i > 0 && other))) {
            return std::nullopt;
        }
    }
    return scheme;
}

} // namespace staffcore::UrlQuery
