#pragma once

#include <vector>

class QWindow;

namespace quaverly::testing {

// The windows DragForm was asked to move, in order. The tests link RecordedDrags.cpp, whose
// DragForm records instead of asking the window system: its object file comes before the
// libraries, so the linker never takes the shipped one, and a second definition would fail the
// link rather than pass unseen.
std::vector<QWindow*>& RecordedDrags();

} // namespace quaverly::testing
