#pragma once

#include "SystemCalls.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace quaverly {

// Where a repair writes the new content, one span after another. The first failure stops it:
// later writes do nothing, so that a writer may check once at its end.
class WriteSink {
public:
    explicit WriteSink(system::FileHandle handle) : handle_(handle) {}

    // False once any write failed.
    bool write(std::span<const std::uint8_t> bytes);

    [[nodiscard]] std::int64_t written() const { return written_; }

    // The system's words for the write that failed.
    [[nodiscard]] const std::optional<std::string>& failure() const { return failure_; }

private:
    system::FileHandle handle_;
    std::int64_t written_ = 0;
    std::optional<std::string> failure_;
};

// Writes the new content whole into the sink; false when it could not make it (a read of the
// original failed, say) or the sink failed.
using WriteFunction = std::function<bool(WriteSink&)>;

} // namespace quaverly
