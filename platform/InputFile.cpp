/*
 * Opens regular files and reads them at given offsets through pread, so that no file position is
 * kept between calls. open() must succeed before anything can be read; a negative descriptor marks
 * the closed state, in which reads give nothing and the length is unknown.
 */
#include "InputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quaverly {

InputFile::~InputFile() {
    close();
}

bool InputFile::open(const std::string& path) {
    close();
    // A NUL byte would end the name early and open some other file.
    if (path.empty() || path.find('\0') != std::string::npos) {
        return false;
    }
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait forever.
    // It does not change reads of a regular file.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat status {};
    // The open descriptor is asked, not the path, so the answer holds for the very file that will
    // be read. A folder or a FIFO is turned away here.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return false;
    }
    descriptor_ = descriptor;
    // The size at the moment of opening; later growth does not show in length().
    length_ = static_cast<std::int64_t>(status.st_size);
    return true;
}

bool InputFile::readExactly(std::span<std::uint8_t> buffer) {
    if (descriptor_ < 0) {
        return false;
    }
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t got = ::pread(descriptor_, buffer.data() + filled, buffer.size() - filled,
                                    static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the end of the file: one shorter than the buffer fails, with the bytes read
        // so far left in the buffer.
        if (got <= 0) {
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

std::size_t InputFile::readAt(std::int64_t offset, std::span<std::uint8_t> buffer) {
    if (descriptor_ < 0 || offset < 0) {
        return 0;
    }
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t got = ::pread(descriptor_, buffer.data() + filled, buffer.size() - filled,
                                    static_cast<off_t>(offset + static_cast<std::int64_t>(filled)));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // An error ends the read just as the end of the file does, so the caller sees only a short
        // count: at offset 100 of a 110-byte file, a buffer of 50 gets 10.
        if (got <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

std::optional<std::int64_t> InputFile::length() const {
    if (descriptor_ < 0) {
        return std::nullopt;
    }
    return length_;
}

void InputFile::close() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

bool CanOpenForReading(const std::string& path) {
    InputFile file;
    return file.open(path);
}

} // namespace quaverly
