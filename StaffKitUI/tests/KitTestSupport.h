#pragma once

#include "StaffKitUI/StaffKitUI.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/ViewClock.h"
#include "platform/ui/testsupport/QmlHarness.h"

#include <QColor>

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

namespace kittest {

// The locale and zone the kit's texts are pinned to in tests.
inline const QLocale us(QStringLiteral("en_US"));
inline const QTimeZone newYork("America/New_York");

inline QColor rgb(quint32 value) { return platform::ui::rgb(value); }

// A test with the kit registered, a light appearance and the real clock restored afterwards.
struct KitTest : ::testing::Test {
    void SetUp() override {
        staffkitui::initialize();
        platform::ui::Appearance::instance()->force(platform::ui::ColorScheme::Light);
    }
    void TearDown() override {
        platform::ui::Appearance::instance()->force(std::nullopt);
        platform::ui::setViewClock(nullptr);
    }
    static void setDark(bool dark) {
        platform::ui::Appearance::instance()->force(dark ? platform::ui::ColorScheme::Dark : platform::ui::ColorScheme::Light);
    }
};

} // namespace kittest
