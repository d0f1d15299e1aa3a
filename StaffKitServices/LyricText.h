#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Small text helpers shared by the LRC reader, the aligner and the shared timings. Plain functions,
// no coroutines: the LRC fuzzer compiles this file too.
namespace staffkit::lyrictext {

// A tab or a Unicode space separator (category Zs): what "horizontal white space" means for lyrics.
bool isHorizontalSpace(QChar c);

// Trims horizontal white space at both ends; line breaks are not trimmed.
QStringView trimHorizontal(QStringView text);

// Splits at every line break: LF, CR, CR LF (one break), VT, FF, U+0085, U+2028 and U+2029.
// Empty pieces are kept, so "a\n\nb" gives three pieces.
QList<QStringView> splitLines(QStringView text);

// Reads the whole text as a floating-point number in the C locale: no blank before or after, no
// locale separators. Infinity and NaN spelled out read as such; the caller range-checks.
std::optional<double> readDouble(QStringView text);

// Reads the whole text as a decimal whole number with an optional sign ("+1", "-3"); a value outside
// the signed 64-bit range does not read (it never wraps).
std::optional<qint64> readWholeNumber(QStringView text);

// Number of user-perceived characters (grapheme clusters).
qsizetype characterCount(QStringView text);

} // namespace staffkit::lyrictext
