/*
 * Gathers the characters streamed to standard output in a growing memory buffer and hands them to
 * the system in one piece, at a record's end or on a flush. Both ways go through writeHeld, whose
 * first error is kept and stops later writes.
 */
#include "StandardOutput.h"

#include "SystemCalls.h"

#include <string_view>

namespace quaverly::cli {

StandardOutput::StandardOutput() : buffer_(kBlock) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

void StandardOutput::recordEnded(bool promptly) {
    if (promptly || held() >= kBlock) {
        writeHeld();
    }
}

// A record longer than what is held so far makes room for itself instead of going out in part.
StandardOutput::int_type StandardOutput::overflow(int_type character) {
    if (error_) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(character, traits_type::eof())) {
        // Counted before setp, which puts the write position back at the start; pbump then
        // restores it.
        const std::size_t count = held();
        buffer_.resize(buffer_.size() * 2);
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        pbump(static_cast<int>(count));
        *pptr() = traits_type::to_char_type(character);
        pbump(1);
    }
    return traits_type::not_eof(character);
}

int StandardOutput::sync() {
    return writeHeld() ? 0 : -1;
}

bool StandardOutput::writeHeld() {
    if (!error_ && held() > 0) {
        error_ = system::WriteToStandardOutput(std::string_view(pbase(), held()));
    }
    // Emptied even after a failure: what could not be written is dropped, not tried again.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return !error_;
}

} // namespace quaverly::cli
