#pragma once

class QWidget;

namespace quaverly {

// Lets the window system move the window with the pointer while the left button is held.
// Alone in its file, so that a test can link its own recorder in its place.
void DragForm(QWidget* form);

} // namespace quaverly
