#pragma once

#include "OpenedAhead.h"
#include "SystemCalls.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quaverly {

// A file opened for reading, closed by its destructor on every path.
// Only regular files (or links to them) open: a FIFO, socket or device would
// block a reader or have side effects, and a folder cannot be read as a file.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Fails for an empty or missing name, a non-regular file and an unreadable file, which
    // openError() then tells; a file of any other kind is not opened at all. `listedRegular`:
    // the listing of its folder found it a regular file (see OpenRegularFileForReading).
    [[nodiscard]] bool open(const std::string& path, bool listedRegular = false);

    // Takes over a file opened ahead (see ReadAhead), and reads what was read of its start then
    // from memory.
    void adopt(OpenedAhead ahead);

    // Fills the whole buffer from the start of the file, or fails when fewer bytes exist.
    [[nodiscard]] bool readExactly(std::span<std::uint8_t> buffer);

    // Reads up to buffer.size() bytes from the offset on and returns how many it read: fewer at
    // the end of the file or on a read error (which readError() then tells), 0 at or past the
    // end and for a negative offset.
    // Bytes kept of the start come from memory, and so does all of a file kept whole.
    [[nodiscard]] std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer);

    // Reads the first `count` bytes in one request, unless they are kept already, and keeps
    // them: each reader of the file after this one finds them in memory, so that two analyses
    // of one file cost one read of its start.
    void keepStart(std::size_t count);

    // The whole file's length in bytes, taken with the check made when it was opened: a
    // second status call per file would cost as much as the open itself.
    [[nodiscard]] std::optional<std::int64_t> length() const;

    void close();

    // Gives up the open file with the bytes kept of its start, for another InputFile to adopt:
    // it reads the file as this one left it. This is left closed.
    [[nodiscard]] OpenedAhead handOver();

    // What was asked of the system since the file was opened here.
    struct ReadCount {
        std::uint64_t requests = 0;
        std::uint64_t bytes = 0;
    };
    [[nodiscard]] ReadCount reads() const { return reads_; }

    // The system's words for the first read that failed since the file was opened: a short read
    // is then no end of the file.
    [[nodiscard]] const std::optional<std::string>& readError() const { return readError_; }

    // The system's words for why the last open failed.
    [[nodiscard]] const std::string& openError() const { return openError_; }

private:
    system::FileHandle handle_ = system::kNoFile;
    std::int64_t length_ = 0;
    std::vector<std::uint8_t> start_; // the first bytes, when they were read ahead or kept
    ReadCount reads_;
    std::optional<std::string> readError_;
    std::string openError_;
};

} // namespace quaverly
