#pragma once

#include "BlockSource.h"
#include "ByteFields.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quaverly::exact {

// A forward window over the file through one buffer: asking for bytes outside it reads a new
// window from that offset on. Never hands out bytes past the limit.
//
// The first read is small, and each one after it twice the last, up to a block: most files are
// answered from their first few kilobytes (the tags' headers, the first frames), and a walk over
// every frame soon reads whole blocks.
class Window {
public:
    Window(BlockSource& file, std::vector<std::uint8_t>& storage, std::int64_t limit);

    // All `count` bytes at the offset, or an empty span when they do not all exist.
    Bytes at(std::int64_t offset, std::size_t count) {
        const Bytes bytes = reach(offset, count);
        return bytes.size() >= count ? bytes.first(count) : Bytes{};
    }

    // The bytes from the offset to the end of the window (never past the limit): at least
    // kMinimumAhead of them where the file has that many.
    Bytes from(std::int64_t offset) { return reach(offset, kMinimumAhead); }

    // Narrows the range: bytes past the new limit are no longer handed out.
    void limitTo(std::int64_t limit);

    // Counts the reads: bytes handed out before stay valid while it does not change.
    [[nodiscard]] std::uint64_t reads() const { return reads_; }

private:
    // Enough for the longest single look at a frame (its tag fields, its protected bits), so
    // that a look near the end of the window moves the window rather than coming back short.
    static constexpr std::size_t kMinimumAhead = 512;

    // The bytes from the offset to the end of the window, which is moved there when it holds
    // fewer than `wanted` of them and does not reach the end.
    Bytes reach(std::int64_t offset, std::size_t wanted);

    BlockSource& file_;
    std::vector<std::uint8_t>& storage_;
    std::int64_t limit_;
    std::int64_t start_ = 0;
    std::size_t filled_ = 0;
    bool endReached_ = false; // the window reaches the limit or the file's end
    std::size_t nextRead_ = kFirstReadSize;
    std::uint64_t reads_ = 0;
};

} // namespace quaverly::exact
