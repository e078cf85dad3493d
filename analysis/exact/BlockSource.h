#pragma once

#include "InputFile.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quaverly::exact {

// The size of the largest read of the file, and of each read window.
constexpr std::size_t kBlockSize = 64 * 1024;
// The first read at either end of the file: a request for it costs a disk or a share hardly more
// than one for a byte, and it holds the tags' headers and the first frames of most files.
constexpr std::size_t kFirstReadSize = 4096;

// The file as the read windows see it: one call per block, and none once the caller has asked
// the analysis to stop, so that a stop takes effect within one block of any file. The bytes read
// are counted into `bytesRead`, where given, for a caller on another thread to show.
class BlockSource {
public:
    BlockSource(InputFile& file, const std::atomic<bool>* stop,
                std::atomic<std::int64_t>* bytesRead = nullptr)
        : file_(file), stop_(stop), bytesRead_(bytesRead) {}

    // As InputFile::readAt; reads nothing once a stop was asked for.
    [[nodiscard]] std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) {
        if (stopped()) {
            return 0;
        }
        const std::size_t got = file_.readAt(offset, buffer);
        if (bytesRead_ != nullptr) {
            bytesRead_->fetch_add(static_cast<std::int64_t>(got), std::memory_order_relaxed);
        }
        return got;
    }

    // A read failed in the middle of the file: what it returned short is no end of the file.
    [[nodiscard]] const std::optional<std::string>& readError() const { return file_.readError(); }

    [[nodiscard]] bool stopped() const {
        return stop_ != nullptr && stop_->load(std::memory_order_relaxed);
    }

private:
    InputFile& file_;
    const std::atomic<bool>* stop_;
    std::atomic<std::int64_t>* bytesRead_;
};

} // namespace quaverly::exact
