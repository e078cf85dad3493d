#pragma once

class QWidget;

namespace quaverly {

// Moves the window with the pointer while the left button is held: the window system moves it
// where it can; where it refuses (X11 without a window manager), the window follows the pointer.
// Alone in its file, so that a test can link its own recorder in its place.
void DragForm(QWidget* form);

} // namespace quaverly
