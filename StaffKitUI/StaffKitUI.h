#pragma once

namespace staffkitui {

// Registers the staff design kit's QML module (Corvanta.StaffKitUI) and the view foundation it
// builds on. Call once after the QGuiApplication exists, before an engine loads a kit view.
void initialize();

} // namespace staffkitui
