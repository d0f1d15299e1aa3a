/*
 * Checks that LogCapture records Qt log messages with their category, text and type while it is
 * alive, and that captures nest.
 */
#include "platform/Logging.h"

#include <gtest/gtest.h>

Q_LOGGING_CATEGORY(lcTestArea, "test.area")

TEST(LogCapture, CapturesCategoryAndTextAndNests) {
    // Nesting check: inner records only "second", and outer, filtered by category, records only
    // "first" and "third".
    platform::LogCapture outer;
    qCWarning(lcTestArea) << "first";
    {
        platform::LogCapture inner;
        qCWarning(lcTestArea) << "second";
        EXPECT_EQ(inner.records().size(), 1);
        EXPECT_TRUE(inner.contains(QStringLiteral("second")));
    }
    qCWarning(lcTestArea) << "third";
    const auto records = outer.records(QStringLiteral("test.area"));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].message, QStringLiteral("first"));
    EXPECT_EQ(records[1].message, QStringLiteral("third"));
    EXPECT_EQ(records[1].type, QtWarningMsg);
}
