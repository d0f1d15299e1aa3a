#include "StaffKitServices/CivilDate.h"

#include <gtest/gtest.h>

// The kit reads every wire date (lineup times, ban dates, a special's end, an event's start) with
// the staff services' reader; these are the texts its views rely on.
using staffkit::CivilDate;

TEST(IsoDate, ReadsInternetDatesWithOrWithoutFractions) {
    const QDateTime expected(QDate(2026, 10, 11), QTime(19, 0), Qt::UTC);
    struct Case {
        const char *text;
        std::optional<QDateTime> instant;
    };
    const Case cases[] = {
        {"2026-10-11T19:00:00Z", expected},
        {"2026-10-11T19:00:00.000Z", expected},
        {"2026-10-11T19:00:00.250Z", expected.addMSecs(250)},
        {"2026-10-11T21:00:00+02:00", expected},
        {"2026-10-11T14:30:00-04:30", expected},
        {"2026-10-11T19:00:00", std::nullopt},
        {"2026-10-11 19:00:00Z", std::nullopt},
        {"2026-13-11T19:00:00Z", std::nullopt},
        {"2026-10-11T25:00:00Z", std::nullopt},
        {"2026-10-11", std::nullopt},
        {"tonight", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CivilDate::iso8601Date(QString::fromLatin1(c.text)), c.instant) << c.text;
    }
    EXPECT_EQ(CivilDate::iso8601Date(std::nullopt), std::nullopt);
}
