#include "StaffKitServices/VenueDateText.h"

#include "StaffKitServices/CivilDate.h"

#include <unicode/udat.h>
#include <unicode/udatpg.h>

namespace staffkit {

namespace {

const UChar *units(const QString &text) {
    return reinterpret_cast<const UChar *>(text.utf16());
}

// The locale's own pattern for a skeleton: which fields come first, their punctuation and spacing,
// and whether the clock has twelve hours.
QString bestPattern(const QByteArray &locale, const QString &skeleton) {
    UErrorCode status = U_ZERO_ERROR;
    UDateTimePatternGenerator *generator = udatpg_open(locale.constData(), &status);
    if (U_FAILURE(status)) {
        return skeleton;
    }
    UChar buffer[128];
    const int32_t length =
        udatpg_getBestPattern(generator, units(skeleton), int32_t(skeleton.size()), buffer, 128, &status);
    udatpg_close(generator);
    return U_FAILURE(status) ? skeleton : QString(reinterpret_cast<const QChar *>(buffer), length);
}

QString formatted(const QDateTime &instant, const QString &skeleton, const QTimeZone &zone, const QLocale &locale) {
    if (!instant.isValid()) {
        return {};
    }
    const QByteArray localeId = locale.name().toLatin1();
    const QString pattern = bestPattern(localeId, skeleton);
    const QString zoneId = zone.isValid() ? QString::fromLatin1(zone.id()) : QStringLiteral("UTC");
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat *format = udat_open(UDAT_PATTERN, UDAT_PATTERN, localeId.constData(), units(zoneId),
                                    int32_t(zoneId.size()), units(pattern), int32_t(pattern.size()), &status);
    if (U_FAILURE(status) || !format) {
        if (format) {
            udat_close(format);
        }
        return {};
    }
    UChar buffer[256];
    const int32_t length = udat_format(format, UDate(instant.toMSecsSinceEpoch()), buffer, 256, nullptr, &status);
    udat_close(format);
    if (U_FAILURE(status)) {
        return {};
    }
    return QString(reinterpret_cast<const QChar *>(buffer), length);
}

} // namespace

std::optional<QDateTime> venueEventStart(const VenueEvent &event) {
    return CivilDate::iso8601Date(event.startAt);
}

QString venueDate(const std::optional<QString> &start, const QTimeZone &zone, const QLocale &locale) {
    if (!start) {
        return QStringLiteral("Time to be announced");
    }
    const auto instant = CivilDate::iso8601Date(start);
    if (!instant) {
        return *start;
    }
    return formatted(*instant, QStringLiteral("EEEMMMd"), zone, locale) + QStringLiteral(" \u00B7 ") +
           venueTime(*instant, zone, locale);
}

QString venueTime(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale) {
    return formatted(instant, QStringLiteral("jmm"), zone, locale);
}

} // namespace staffkit
