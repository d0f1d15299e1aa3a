/*
 * Plain text helpers for lyric input. They trim tabs and space separators, split at every Unicode
 * line break, read numbers that must fill the whole text without locale effects or wrap-around,
 * and count grapheme clusters. Each function works on a QStringView and keeps no state of its own,
 * except the C locale for strtod_l, which is made on first use and kept for the rest of the
 * process.
 */
#include "StaffKitServices/LyricText.h"

#include <QTextBoundaryFinder>

#include <clocale>
#include <cstdlib>
#include <limits>

#include <locale.h>

namespace staffkit::lyrictext {

bool isHorizontalSpace(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimHorizontal(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && isHorizontalSpace(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin);
}

QList<QStringView> splitLines(QStringView text) {
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool isBreak = c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u'\u0085' ||
                             c == u'\u2028' || c == u'\u2029';
        if (!isBreak) {
            continue;
        }
        // The piece before the break is added even when empty, so two breaks in a row leave an
        // empty line between them.
        lines.append(text.mid(start, i - start));
        // A CR directly followed by LF is one break: skipping the LF keeps "a\r\nb" at two pieces
        // rather than three.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
        }
        start = i + 1;
    }
    // The piece after the last break is always added, so "" gives one empty piece and "a\n" gives
    // "a" and "".
    lines.append(text.mid(start));
    return lines;
}

namespace {
locale_t cLocale() {
    // A function-local static, so the C locale is created once and shared; with it "." is the
    // decimal point whatever locale the application has set.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}
} // namespace

std::optional<double> readDouble(QStringView text) {
    // Empty text and text longer than 4096 UTF-16 units are refused before anything is copied.
    if (text.isEmpty() || text.size() > 4096) {
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        // strtod would skip leading blanks; the number must fill the whole text.
        if (c.unicode() > 0x7f || c.isSpace() || c.unicode() == 0) {
            return std::nullopt;
        }
        bytes.append(static_cast<char>(c.unicode()));
    }
    const char *begin = bytes.constData();
    char *end = nullptr;
    const double value = strtod_l(begin, &end, cLocale());
    // strtod_l stops at the first character it cannot use, so anything left over, as in "1.5x",
    // fails the whole text.
    if (end != begin + bytes.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<qint64> readWholeNumber(QStringView text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    // Accumulate towards the negative side, whose range is one larger, so that INT64_MIN reads too.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const int digit = c - u'0';
        // Example: value -922337203685477580 with digit 8 gives (min + 8) / 10 =
        // -922337203685477580, which is not larger, so the value becomes min. With digit 9 the
        // bound truncates to -922337203685477579, and the read stops.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        // Only "-9223372036854775808" can reach min here; without the minus sign it has no
        // positive counterpart.
        if (value == std::numeric_limits<qint64>::min()) {
            return std::nullopt;
        }
        value = -value;
    }
    return value;
}

qsizetype characterCount(QStringView text) {
    bool simple = true;
    for (const QChar c : text) {
        // Below U+0300 no character combines with its neighbour, except CR LF.
        if (c.unicode() >= 0x300 || c == u'\r') {
            simple = false;
            break;
        }
    }
    if (simple) {
        return text.size();
    }
    // QTextBoundaryFinder needs a QString, so the view is copied. Each boundary after the start
    // closes one cluster, and -1 at the end stops the loop, so empty text counts zero.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}

} // namespace staffkit::lyrictext
