#pragma once

#include "StaffKitUI/StaffKitUI.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/ViewClock.h"
#include "platform/ui/testsupport/QmlHarness.h"

#include <QColor>

#include <gtest/gtest.h>

namespace kittest {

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
