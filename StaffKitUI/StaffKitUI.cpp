/*
 * Runs the kit's one-time setup: the view foundation first, then this module's QML types.
 */
#include "StaffKitUI.h"

#include "platform/ui/UiSetup.h"

extern void qml_register_types_Corvanta_StaffKitUI();

namespace staffkitui {

void initialize() {
    // Repeat calls return at once.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    platform::ui::initialize();
    qml_register_types_Corvanta_StaffKitUI();
}

} // namespace staffkitui
