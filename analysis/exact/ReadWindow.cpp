/*
 * Serves spans from one shared buffer, refilling it from the requested offset when too little lies
 * ahead; a refill overwrites the bytes that earlier spans point to.
 */
#include "ReadWindow.h"

#include <algorithm>

namespace quaverly::exact {

Window::Window(BlockSource& file, std::vector<std::uint8_t>& storage, std::int64_t limit)
    : file_(file), storage_(storage), limit_(limit) {
    storage_.resize(kBlockSize);
}

Bytes Window::from(std::int64_t offset) {
    if (offset < 0 || offset >= limit_) {
        return {};
    }
    const std::int64_t windowEnd = start_ + static_cast<std::int64_t>(filled_);
    const bool outside = offset < start_ || offset >= windowEnd;
    // With 100 bytes ahead, 100 < 512 forces a refill, unless the window already reaches the end
    // and rereading could add nothing.
    const bool nearEnd = windowEnd - offset < kMinimumAhead && !endReached_;
    if (outside || nearEnd) {
        start_ = offset;
        filled_ = file_.readAt(offset, storage_);
        ++reads_;
        endReached_ =
            filled_ < storage_.size() || start_ + static_cast<std::int64_t>(filled_) >= limit_;
    }
    // A file that shrank since its length was taken fills less, maybe nothing: what it has.
    const auto skip = static_cast<std::size_t>(offset - start_);
    // Cannot underflow: a refill makes skip 0, otherwise the offset lies below windowEnd.
    const auto available = std::min(filled_ - skip, static_cast<std::size_t>(limit_ - offset));
    return Bytes(storage_).subspan(skip, available);
}

void Window::limitTo(std::int64_t limit) {
    limit_ = std::min(limit_, limit);
    endReached_ = endReached_ || start_ + static_cast<std::int64_t>(filled_) >= limit_;
}

} // namespace quaverly::exact
