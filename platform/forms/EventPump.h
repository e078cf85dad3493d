#pragma once

namespace quaverly {

// Runs every pending window event, then returns; lets a long loop on the GUI thread keep the
// windows painted and responsive.
void PumpEvents();

} // namespace quaverly
