#pragma once

#include "InputFile.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quaverly::exact {

// The size of one read of the file, and of each read window.
constexpr std::size_t kBlockSize = 64 * 1024;

// The file as the read windows see it: one call per block, and none once the caller has asked
// the analysis to stop, so that a stop takes effect within one block of any file.
class BlockSource {
public:
    BlockSource(InputFile& file, const std::atomic<bool>* stop) : file_(file), stop_(stop) {}

    // As InputFile::readAt; reads nothing once a stop was asked for.
    [[nodiscard]] std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) {
        if (stopped()) {
            return 0;
        }
        return file_.readAt(offset, buffer);
    }

    [[nodiscard]] bool stopped() const {
        return stop_ != nullptr && stop_->load(std::memory_order_relaxed);
    }

private:
    InputFile& file_;
    const std::atomic<bool>* stop_;
};

} // namespace quaverly::exact
