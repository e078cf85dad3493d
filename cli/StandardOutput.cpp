/*
 * Gathers output in a buffer and hands it to the system when it is full or flushed; nothing is
 * written on destruction, so the owner must flush first.
 */
#include "StandardOutput.h"

#include "SystemCalls.h"

#include <string_view>

namespace quaverly::cli {

StandardOutput::StandardOutput() {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

StandardOutput::int_type StandardOutput::overflow(int_type character) {
    if (!flushBuffer()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(character, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(character);
        pbump(1);
    }
    return traits_type::not_eof(character);
}

int StandardOutput::sync() {
    return flushBuffer() ? 0 : -1;
}

bool StandardOutput::flushBuffer() {
    if (!error_ && pptr() > pbase()) {
        error_ = system::WriteToStandardOutput(
            std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
    }
    // The buffer is emptied after a failure too: its bytes are lost, and error_ keeps later ones
    // from being written.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return !error_;
}

} // namespace quaverly::cli
