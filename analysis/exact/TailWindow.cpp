/*
 * Serves spans that end at a given position, filling the buffer so that it ends there too;
 * requests moving toward the file's start then reuse it.
 */
#include "TailWindow.h"

#include <algorithm>

namespace quaverly::exact {

TailWindow::TailWindow(BlockSource& file, std::vector<std::uint8_t>& storage)
    : file_(file), storage_(storage) {
    storage_.resize(kBlockSize);
}

Bytes TailWindow::before(std::int64_t end, std::size_t count) {
    const auto wanted = static_cast<std::int64_t>(count);
    if (end < wanted || count > storage_.size()) {
        return {};
    }
    const std::int64_t filledEnd = start_ + static_cast<std::int64_t>(filled_);
    if (end - wanted < start_ || end > filledEnd) {
        const std::size_t size = std::max(nextRead_, count);
        // With end 10000 and size 4096 the window starts at 5904; with end 1000 it starts at 0 and
        // spans 1000 bytes.
        start_ = std::max<std::int64_t>(end - static_cast<std::int64_t>(size), 0);
        const auto span = std::span(storage_).first(static_cast<std::size_t>(end - start_));
        filled_ = file_.readAt(start_, span);
        nextRead_ = std::min(nextRead_ * 2, storage_.size());
        if (filled_ < span.size()) {
            // Empties the window, so that the next non-empty request reads again.
            filled_ = 0; // the file shrank since its length was taken
            return {};
        }
    }
    return Bytes(storage_).subspan(static_cast<std::size_t>(end - wanted - start_), count);
}

} // namespace quaverly::exact
