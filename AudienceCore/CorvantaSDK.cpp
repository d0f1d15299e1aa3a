/*
 * Gives the SDK's fixed identity texts and its build-time default origin, and compares dotted
 * version strings part by part as integers.
 */
#include "CorvantaSDK.h"

#include "BuildConfig.h"

#include <QStringList>

#include <cstdlib>

namespace corvanta {

namespace CorvantaSDK {

QString version() { return QStringLiteral("0.82.0"); }
QString apiVersion() { return QStringLiteral("2026-10-11"); }
QString apiVersionHeader() { return QStringLiteral("X-Corvanta-API-Version"); }
QString clientHeader() { return QStringLiteral("X-Corvanta-Client"); }
QString clientHeaderValue() { return QStringLiteral("corvanta-qt/0.82.0"); }

// The function-local static is built once, on first call, and is thread-safe under C++ rules. A
// build whose setting is not a valid https URL with a host aborts the process on that first call,
// so no request ever goes to a bad default origin.
const QUrl &defaultBaseURL() {
    static const QUrl url = [] {
        QUrl parsed(QStringLiteral(CORVANTA_DEFAULT_BASE_URL), QUrl::StrictMode);
        if (!parsed.isValid() || parsed.scheme() != QLatin1String("https") || parsed.host().isEmpty()) {
            qFatal("CORVANTA_DEFAULT_BASE_URL must be an https origin");
        }
        return parsed;
    }();
    return url;
}

} // namespace CorvantaSDK

namespace {

std::vector<qint64> parts(const QString &text) {
    std::vector<qint64> out;
    // Empty pieces are skipped, so "1..2" gives [1, 2] and an empty text gives no parts, which
    // compares like "0".
    for (const QString &piece : text.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        // A whole decimal integer with an optional sign; anything else (letters, spaces, a lone
        // sign, out of range) counts as 0.
        bool ok = false;
        qint64 value = 0;
        bool plain = !piece.isEmpty();
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const QChar c = piece.at(i);
            // A sign is accepted only as the first character: "-3" reads as -3, "3-" as 0. A lone
            // "+" passes this check but fails toLongLong, so it also reads as 0.
            const bool sign = i == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-'));
            if (!sign && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
                plain = false;
                break;
            }
        }
        if (plain) {
            value = piece.toLongLong(&ok);
        }
        out.push_back(plain && ok ? value : 0);
    }
    return out;
}

} // namespace

// Walks to the longer length, padding the shorter list with 0, and the first unequal part decides.
// For example, "1.10" against "1.9" gives 10 > 9, so true. "1.0" against "1" never differs, so
// equal versions return false.
bool dottedVersionExceeds(const QString &a, const QString &b) {
    const auto x = parts(a);
    const auto y = parts(b);
    const size_t length = std::max(x.size(), y.size());
    for (size_t i = 0; i < length; ++i) {
        const qint64 left = i < x.size() ? x[i] : 0;
        const qint64 right = i < y.size() ? y[i] : 0;
        if (left != right) {
            return left > right;
        }
    }
    return false;
}

} // namespace corvanta
