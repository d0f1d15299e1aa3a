#pragma once

class QQmlEngine;

namespace platform::ui {

// Registers the view foundation's QML module and its bundled fonts. Call once after the
// QGuiApplication exists, before the first engine loads anything.
void initialize();

// Makes an engine ready for the project's QML modules: their import path, and a network access
// manager that refuses every remote fetch, so that pictures come only through ImageLoader
// (RemoteImage) and nothing in QML reaches the network on its own.
void prepareEngine(QQmlEngine &engine);

// Renders every Qt Quick window in software: the board is captured offscreen and tests run
// without a GPU. Call before the first window is made.
void useSoftwareRendering();

} // namespace platform::ui
