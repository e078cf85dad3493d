/*
 * Hands each span to the system's write and adds its size to the total only after the whole span
 * succeeded.
 */
#include "WriteSink.h"

namespace quaverly {

bool WriteSink::write(std::span<const std::uint8_t> bytes) {
    if (failure_) {
        return false;
    }
    if (const system::CallResult failed = system::WriteAll(handle_, bytes)) {
        failure_ = failed->words;
        return false;
    }
    written_ += static_cast<std::int64_t>(bytes.size());
    return true;
}

} // namespace quaverly
