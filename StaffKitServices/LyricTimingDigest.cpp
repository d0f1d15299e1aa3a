/*
 * Folds a lyric line to one canonical text and hashes it. normalize decomposes, strips nonspacing
 * marks and lowercases through the shared Unicode helpers, then keeps only letters and numbers,
 * with single spaces between words. digest hashes that folded text with SHA-256 and keeps a short
 * hex prefix.
 */
#include "StaffKitServices/LyricTimingDigest.h"

#include "StaffKitServices/UnicodeText.h"

#include <QList>
#include <QCryptographicHash>

namespace staffkit {

QString LyricTimingDigest::normalize(const QString &text) {
    const QString folded = unicode::lowercased(
        unicode::withoutNonspacingMarks(unicode::normalized(text, unicode::Form::NFKD)));
    QString out;
    out.reserve(folded.size());
    // Any run of other characters only sets spaceDue, and the space is written just before the
    // next kept character and never at the start. So "  Hello,  world! " becomes "hello world".
    bool spaceDue = false;
    for (const char32_t scalar : folded.toUcs4()) {
        if (scalar == U'\u0027' || scalar == U'\u2019') {
            continue;
        }
        if (unicode::isLetterOrNumberForDigest(scalar)) {
            if (spaceDue && !out.isEmpty()) {
                out.append(u' ');
            }
            out.append(QString::fromUcs4(&scalar, 1));
            spaceDue = false;
        } else {
            spaceDue = true;
        }
    }
    return out;
}

QString LyricTimingDigest::digest(const QString &text) {
    const QByteArray hash = QCryptographicHash::hash(normalize(text).toUtf8(), QCryptographicHash::Sha256);
    // toHex gives lowercase digits; the first 16 of them are the first 8 bytes of the hash.
    return QString::fromLatin1(hash.toHex().left(16));
}

} // namespace staffkit
