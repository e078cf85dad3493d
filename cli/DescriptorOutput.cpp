/*
 * Gathers characters in a 64 KiB buffer and passes them to write(2) when it fills or the stream is
 * flushed. Both ways go through flushBuffer, which keeps the first errno and makes later flushes
 * fail without another system call. Buffered characters leave only by a flush, so flush before
 * asking for error().
 */
#include "DescriptorOutput.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quaverly::cli {

DescriptorOutput::DescriptorOutput(int descriptor) : descriptor_(descriptor) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type character) {
    if (!flushBuffer()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(character, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(character);
        pbump(1);
    }
    return traits_type::not_eof(character);
}

int DescriptorOutput::sync() {
    return flushBuffer() ? 0 : -1;
}

bool DescriptorOutput::flushBuffer() {
    const char* next = pbase();
    while (error_ == 0 && next < pptr()) {
        // A write may take only a part: with 4096 of 65536 bytes taken, the next turn asks for the
        // remaining 61440.
        const ssize_t written = ::write(descriptor_, next, static_cast<std::size_t>(pptr() - next));
        if (written < 0) {
            if (errno != EINTR) {
                error_ = errno;
            }
            continue;
        }
        if (written == 0) {
            error_ = EIO; // nothing taken and no reason given: it would never end
        }
        next += written;
    }
    // Emptied after a failure too: the unsent rest is dropped.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

void OccupyClosedStandardDescriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // open gives the lowest free number, normally this one, as the loop goes upwards.
        const int opened = ::open("/dev/null", O_RDONLY);
        if (opened >= 0 && opened != descriptor) {
            ::dup2(opened, descriptor);
            ::close(opened);
        }
    }
}

} // namespace quaverly::cli
