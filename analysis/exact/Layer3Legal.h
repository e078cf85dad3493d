#pragma once

#include "FrameHeader.h"
#include "Layer3Fault.h"
#include "Layer3SideInfo.h"

namespace quaverly::exact {

// The first field of the side information that no encoder may write, granule by granule and
// channel by channel; None when all are legal.
[[nodiscard]] Layer3Fault SideInfoFault(const FrameHeader& frame, const Layer3SideInfo& info);

} // namespace quaverly::exact
