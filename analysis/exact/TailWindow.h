#pragma once

#include "BlockSource.h"
#include "ByteFields.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quaverly::exact {

// A backward window over the end of the file, for the tags that end it: one read serves many
// tags, however small, and each read is larger than the last, so that a file ending in few
// tags reads little and one ending in millions reads them in a few thousand calls.
class TailWindow {
public:
    TailWindow(BlockSource& file, std::vector<std::uint8_t>& storage);

    // The `count` bytes that end at `end`, or an empty span when they cannot all be read.
    Bytes before(std::int64_t end, std::size_t count);

private:
    BlockSource& file_;
    std::vector<std::uint8_t>& storage_;
    std::int64_t start_ = 0;
    std::size_t filled_ = 0;
    std::size_t nextRead_ = kFirstReadSize;
};

} // namespace quaverly::exact
