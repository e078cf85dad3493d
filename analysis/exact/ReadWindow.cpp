#include "ReadWindow.h"

#include <algorithm>

namespace quaverly::exact {

Window::Window(BlockSource& file, std::vector<std::uint8_t>& storage, std::int64_t limit)
    : file_(file), storage_(storage), limit_(limit) {
    storage_.resize(kBlockSize);
}

Bytes Window::reach(std::int64_t offset, std::size_t wanted) {
    if (offset < 0 || offset >= limit_) {
        return {};
    }
    const std::int64_t windowEnd = start_ + static_cast<std::int64_t>(filled_);
    const bool outside = offset < start_ || offset >= windowEnd;
    const bool tooFew = windowEnd - offset < static_cast<std::int64_t>(wanted) && !endReached_;
    if (outside || tooFew) {
        // Never past the limit: bytes there would never be handed out. A look at a whole long
        // frame is served even while the reads are still small.
        const std::size_t read = std::min(std::max(nextRead_, wanted), storage_.size());
        const auto size = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(read), limit_ - offset));
        start_ = offset;
        filled_ = file_.readAt(offset, std::span(storage_).first(size));
        ++reads_;
        nextRead_ = std::min(nextRead_ * 2, storage_.size());
        endReached_ = filled_ < size || start_ + static_cast<std::int64_t>(filled_) >= limit_;
    }
    // A file that shrank since its length was taken fills less, maybe nothing: what it has.
    const auto skip = static_cast<std::size_t>(offset - start_);
    const auto available = std::min(filled_ - skip, static_cast<std::size_t>(limit_ - offset));
    return Bytes(storage_).subspan(skip, available);
}

void Window::limitTo(std::int64_t limit) {
    limit_ = std::min(limit_, limit);
    endReached_ = endReached_ || start_ + static_cast<std::int64_t>(filled_) >= limit_;
}

} // namespace quaverly::exact
