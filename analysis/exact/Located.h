#pragma once

#include "FrameHeader.h"

#include <cstdint>

namespace quaverly::exact {

// A frame that passed the test of the next header.
struct Located {
    std::int64_t offset = 0;
    FrameHeader frame;
    std::int64_t length = 0;
    std::int64_t freeFormatLength = 0; // unpadded, for a free-format stream
};

} // namespace quaverly::exact
