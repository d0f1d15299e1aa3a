/*
 * Checks that the locale text helpers format an instant by the locale's conventions after
 * converting it into the given time zone, not the machine's zone.
 */
#include "platform/ui/LocaleText.h"

#include <gtest/gtest.h>

using namespace platform::ui;

TEST(LocaleText, TimesAndDatesFollowTheLocaleInTheGivenZone) {
    // 2026-10-12 01:05 UTC is 21:05 the evening before in New York.
    const QDateTime instant(QDate(2026, 10, 12), QTime(1, 5), Qt::UTC);
    const QTimeZone newYork("America/New_York");
    struct Case {
        const char *locale;
        const char *shortTime;
        const char *hour;
        const char *dateTime;
    };
    // Each row gives one locale's expected short time, hour alone, and abbreviated date with time,
    // all for the same instant.
    const Case cases[] = {
        {"en_US", "9:05 PM", "9 PM", "Oct 11, 2026, 9:05 PM"},
        {"de_DE", "21:05", "21", "11. Okt. 2026, 21:05"},
    };
    for (const auto &c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(shortTime(instant, newYork, locale), QString::fromUtf8(c.shortTime)) << c.locale;
        EXPECT_EQ(hourTime(instant, newYork, locale), QString::fromUtf8(c.hour)) << c.locale;
        EXPECT_EQ(abbreviatedDateTime(instant, newYork, locale), QString::fromUtf8(c.dateTime)) << c.locale;
    }
}

TEST(LocaleText, TheZoneDecidesTheDayAndHour) {
    const QDateTime instant(QDate(2026, 10, 12), QTime(1, 5), Qt::UTC);
    const QLocale us(QStringLiteral("en_US"));
    EXPECT_EQ(abbreviatedDateTime(instant, QTimeZone::utc(), us), QStringLiteral("Oct 12, 2026, 1:05 AM"));
    // Kolkata is UTC plus five and a half hours, so 1:05 AM UTC becomes 6:35 AM.
    EXPECT_EQ(shortTime(instant, QTimeZone("Asia/Kolkata"), us), QStringLiteral("6:35 AM"));
}
