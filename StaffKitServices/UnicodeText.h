#pragma once

#include <QString>

// Unicode operations through ICU, so that texts fold exactly as on every other client of the
// platform (Qt's own tables lag ICU's and have no context-sensitive lowercasing such as final sigma).
namespace staffkit::unicode {

enum class Form { NFC, NFD, NFKD };

QString normalized(const QString &text, Form form);
// Full Unicode lowercase mapping, no locale (the root locale).
QString lowercased(const QString &text);
// Drops every scalar of general category Mn (nonspacing mark).
QString withoutNonspacingMarks(const QString &text);
// Diacritic-insensitive folding without a locale: decompose, drop nonspacing marks, recompose.
QString foldingDiacritics(const QString &text);

// General categories of one scalar.
bool isLetterMarkOrNumber(char32_t scalar);         // L*, M*, N*
bool isLetterOrNumberForDigest(char32_t scalar);    // Lu Ll Lt Lm Lo Nd Nl No

} // namespace staffkit::unicode
