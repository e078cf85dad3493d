#pragma once

#include <QRect>

class QWidget;

namespace quaverly {

// Moves a box that covers part of `uncovered` (in the screen's coordinates) to where it covers
// none of it and stays whole on its screen: beside the window it belongs to if there is room,
// else beside the part itself, else below or above it. Where no such place exists it stays.
void MoveOff(QWidget* box, const QRect& uncovered);

} // namespace quaverly
