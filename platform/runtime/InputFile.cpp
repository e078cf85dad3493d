/*
 * Reads a regular file by offset, partly from a block of its first bytes held in memory and
 * otherwise from the system. A file comes in through open() or adopt(), both of which first close
 * the previous one and reset the counts and errors. The handle decides whether the object is open:
 * without one, reads give nothing and length() has no value.
 */
#include "InputFile.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace quaverly {

InputFile::~InputFile() {
    close();
}

bool InputFile::open(const std::string& path, bool listedRegular) {
    close();
    reads_ = {};
    readError_.reset();
    openError_.clear();
    // A NUL byte would end the name early and open some other file.
    if (path.empty() || path.find('\0') != std::string::npos) {
        openError_ = std::make_error_code(std::errc::invalid_argument).message();
        return false;
    }
    const std::optional<system::OpenedFile> opened =
        system::OpenRegularFileForReading(path, openError_, listedRegular);
    if (!opened) {
        return false;
    }
    handle_ = opened->handle;
    length_ = opened->length;
    return true;
}

bool InputFile::readExactly(std::span<std::uint8_t> buffer) {
    return handle_ != system::kNoFile && readAt(0, buffer) == buffer.size();
}

std::size_t InputFile::readAt(std::int64_t offset, std::span<std::uint8_t> buffer) {
    if (handle_ == system::kNoFile || offset < 0) {
        return 0;
    }
    const auto at = static_cast<std::uint64_t>(offset);
    const std::uint64_t kept = start_.size();
    // A start kept as long as the file holds all of it: the system has nothing more to give.
    const bool wholeFileKept = kept >= static_cast<std::uint64_t>(length_);
    // Memory serves a request only if it holds all of it: with 4096 bytes kept of a 10,000-byte
    // file, 96 bytes at 4000 come from memory, but 100 go to the system entirely.
    if (at + buffer.size() <= kept || wholeFileKept) {
        if (at >= kept) {
            return 0;
        }
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), kept - at));
        std::copy_n(start_.begin() + offset, count, buffer.begin());
        return count;
    }
    std::size_t filled = 0;
    // A read may give less than asked, so only an error, zero bytes or a full buffer ends the
    // loop.
    while (filled < buffer.size()) {
        std::string reason;
        const std::optional<std::size_t> got = system::ReadSomeAt(
            handle_, offset + static_cast<std::int64_t>(filled), buffer.subspan(filled), reason);
        ++reads_.requests;
        if (!got) {
            if (!readError_) {
                readError_ = reason;
            }
            break;
        }
        reads_.bytes += *got;
        if (*got == 0) {
            break;
        }
        filled += *got;
    }
    return filled;
}

void InputFile::keepStart(std::size_t count) {
    // No more than the file holds: asking past its end would cost a request that finds nothing.
    const auto wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(count, static_cast<std::uint64_t>(length_)));
    if (handle_ == system::kNoFile || start_.size() >= wanted) {
        return;
    }
    std::vector<std::uint8_t> start(wanted);
    // Reaches the system, as fewer than `wanted` bytes are kept; a short read shrinks the block to
    // what really arrived.
    start.resize(readAt(0, start));
    start_ = std::move(start);
}

std::optional<std::int64_t> InputFile::length() const {
    if (handle_ == system::kNoFile) {
        return std::nullopt;
    }
    return length_;
}

void InputFile::adopt(OpenedAhead ahead) {
    close();
    reads_ = {};
    readError_.reset();
    openError_.clear();
    length_ = ahead.file.length;
    // Leaves `ahead` without a handle, or its destructor would close the file now held here.
    handle_ = std::exchange(ahead.file.handle, system::kNoFile);
    start_ = std::move(ahead.start);
}

OpenedAhead InputFile::handOver() {
    OpenedAhead ahead({std::exchange(handle_, system::kNoFile), length_}, std::move(start_));
    start_.clear(); // a moved-from vector is only valid, not empty
    return ahead;
}

void InputFile::close() {
    if (handle_ != system::kNoFile) {
        system::CloseFile(handle_);
        handle_ = system::kNoFile;
    }
    start_.clear();
}

} // namespace quaverly
