#pragma once

#include <functional>

class QWidget;
class QWindow;

namespace quaverly {

// Lets the window system move the window with the pointer while the left button is held.
void DragForm(QWidget* form);

// Replaces the window system's move, as QDesktopServices::setUrlHandler replaces the browser:
// for observing drags where no window system moves windows. An empty handler restores it.
using SystemMoveHandler = std::function<void(QWindow*)>;
void SetSystemMoveHandler(SystemMoveHandler handler);

} // namespace quaverly
