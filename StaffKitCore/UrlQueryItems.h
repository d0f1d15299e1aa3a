#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace staffcore {

// The query items of a URL as written: names and values percent-decoded, a value absent when the
// item has no "=" (and empty when it has one with nothing after it), "+" left as it is, order and
// repeats kept.
using UrlQueryItem = std::pair<QString, std::optional<QString>>;
using UrlQueryItems = QList<UrlQueryItem>;

namespace UrlQuery {

// Items of an encoded query or fragment text; none for an empty text.
UrlQueryItems parse(const QString &encoded);
// The value of the first item named `name` when it is present and not empty; none otherwise, also
// when a later item of that name has a value.
std::optional<QString> itemValue(const QString &name, const UrlQueryItems &items);
// How many items carry that name.
int count(const QString &name, const UrlQueryItems &items);

// The scheme exactly as written (before the first ":"), since a parsed URL folds it to lower case;
// none when the text has no valid scheme.
std::optional<QString> rawScheme(const QString &url);

} // namespace UrlQuery

} // namespace staffcore
