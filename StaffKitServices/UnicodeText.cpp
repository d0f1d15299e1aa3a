/*
 * Wraps ICU for the text helpers: normalisation to NFC, NFD or NFKD, lowercasing, removal of
 * nonspacing marks, and category tests on single code points. normalized and lowercased share
 * transform, which sizes the output by retrying on overflow. ICU failures become
 * std::runtime_error.
 */
#include "StaffKitServices/UnicodeText.h"

#include <QList>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <stdexcept>

namespace staffkit::unicode {

namespace {

// QString stores UTF-16 in the same unit type as ICU's UChar, so its buffer is passed as is.
const UChar *units(const QString &text) {
    return reinterpret_cast<const UChar *>(text.utf16());
}

const UNormalizer2 *normalizer(Form form) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *result = nullptr;
    switch (form) {
    case Form::NFC: result = unorm2_getNFCInstance(&status); break;
    case Form::NFD: result = unorm2_getNFDInstance(&status); break;
    case Form::NFKD: result = unorm2_getNFKDInstance(&status); break;
    }
    if (U_FAILURE(status) || !result) {
        throw std::runtime_error("ICU normalizer data is missing");
    }
    return result;
}

// Runs an ICU string transform that reports the size it needs when the buffer is short.
template<typename Transform>
QString transform(const QString &text, Transform &&run) {
    // Empty input returns at once, so ICU is never given a zero-length buffer.
    if (text.isEmpty()) {
        return text;
    }
    // The buffer starts a little above the input size because normalisation can lengthen text. A
    // longer result reports the length it needs through U_BUFFER_OVERFLOW_ERROR, and the next
    // attempt resizes to that length.
    QString out(text.size() + 8, Qt::Uninitialized);
    for (int attempt = 0; attempt < 3; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = run(reinterpret_cast<UChar *>(out.data()), int32_t(out.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(length);
            continue;
        }
        if (U_FAILURE(status)) {
            throw std::runtime_error(u_errorName(status));
        }
        out.resize(length);
        return out;
    }
    throw std::runtime_error("ICU transform did not settle on a size");
}

} // namespace

QString normalized(const QString &text, Form form) {
    const UNormalizer2 *norm = normalizer(form);
    return transform(text, [&](UChar *dest, int32_t capacity, UErrorCode *status) {
        return unorm2_normalize(norm, units(text), int32_t(text.size()), dest, capacity, status);
    });
}

QString lowercased(const QString &text) {
    return transform(text, [&](UChar *dest, int32_t capacity, UErrorCode *status) {
        return u_strToLower(dest, capacity, units(text), int32_t(text.size()), "", status);
    });
}

QString withoutNonspacingMarks(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const char32_t scalar : text.toUcs4()) {
        if (u_charType(UChar32(scalar)) != U_NON_SPACING_MARK) {
            out.append(QString::fromUcs4(&scalar, 1));
        }
    }
    return out;
}

// Example: under NFD, "é" splits into "e" plus a combining acute, which is a nonspacing mark and
// is dropped; NFC then recomposes what remains, leaving "e".
QString foldingDiacritics(const QString &text) {
    return normalized(withoutNonspacingMarks(normalized(text, Form::NFD)), Form::NFC);
}

bool isLetterMarkOrNumber(char32_t scalar) {
    const auto mask = U_MASK(u_charType(UChar32(scalar)));
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// Unlike isLetterMarkOrNumber, this excludes marks. Nd, Nl and No together cover every number
// category.
bool isLetterOrNumberForDigest(char32_t scalar) {
    const auto mask = U_MASK(u_charType(UChar32(scalar)));
    return (mask & (U_GC_L_MASK | U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) != 0;
}

} // namespace staffkit::unicode
