#pragma once

class QWidget;

// Sizes `window`, about to open for the first time, to the available area of `main`'s screen
// and places it beside `main` (see besideMainWindow). On Wayland only the size is set: the
// compositor places windows and tells no client where the main window is.
void placeBesideMainWindow(const QWidget &main, QWidget &window);
