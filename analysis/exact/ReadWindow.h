#pragma once

#include "BlockSource.h"
#include "ByteFields.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quaverly::exact {

// A forward window over the file through one buffer: asking for bytes outside it reads a new
// window from that offset on. Never hands out bytes past the limit.
class Window {
public:
    Window(BlockSource& file, std::vector<std::uint8_t>& storage, std::int64_t limit);

    // All `count` bytes at the offset, or an empty span when they do not all exist.
    Bytes at(std::int64_t offset, std::size_t count) {
        const Bytes bytes = from(offset);
        return bytes.size() >= count ? bytes.first(count) : Bytes{};
    }

    // The bytes from the offset to the end of the window (never past the limit).
    Bytes from(std::int64_t offset);

    // Narrows the range: bytes past the new limit are no longer handed out.
    void limitTo(std::int64_t limit);

    // Counts the reads: bytes handed out before stay valid while it does not change.
    [[nodiscard]] std::uint64_t reads() const { return reads_; }

private:
    // Enough for the longest single read (a frame's tag fields), so that a read near the end
    // of the window moves the window rather than coming back short.
    static constexpr std::int64_t kMinimumAhead = 512;

    BlockSource& file_;
    std::vector<std::uint8_t>& storage_;
    std::int64_t limit_;
    std::int64_t start_ = 0;
    std::size_t filled_ = 0;
    bool endReached_ = false; // the window reaches the limit or the file's end
    std::uint64_t reads_ = 0;
};

} // namespace quaverly::exact
