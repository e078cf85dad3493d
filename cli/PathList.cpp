/*
 * Splits a stream into paths, one for each call of next(). open() gets the handle, next() scans
 * the unread part of the block for the separator, and fill() reads another block once that part is
 * used up. An entry may span several blocks, so next() gathers it piece by piece, and passingOver_
 * carries the unread rest of an overlong entry from one call to the following one.
 */
#include "PathList.h"

#include <algorithm>
#include <utility>

namespace quaverly::cli {
namespace {

// Enough of a name that is too long for a person to find it in the list.
constexpr std::size_t kKeptOfTooLong = 64;

} // namespace

PathReader::PathReader(system::FileHandle handle, char separator)
    : handle_(handle), separator_(separator) {}

PathReader::PathReader(PathReader&& other) noexcept
    : handle_(std::exchange(other.handle_, system::kNoFile)), separator_(other.separator_),
      ended_(other.ended_), failed_(other.failed_), passingOver_(other.passingOver_),
      error_(std::move(other.error_)), block_(other.block_), blockStart_(other.blockStart_),
      blockEnd_(other.blockEnd_) {}

PathReader::~PathReader() {
    if (handle_ != system::kNoFile) {
        system::CloseStream(handle_);
    }
}

std::optional<PathReader> PathReader::open(const std::string& source, char separator,
                                           std::string& reason) {
    const std::optional<system::FileHandle> handle =
        system::OpenStream(source == "-" ? std::nullopt : std::optional(source), reason);
    if (!handle) {
        return std::nullopt;
    }
    return PathReader(*handle, separator);
}

bool PathReader::fill() {
    if (ended_) {
        return false;
    }
    const std::optional<std::size_t> count = system::ReadStream(handle_, block_, error_);
    blockStart_ = 0;
    blockEnd_ = count.value_or(0);
    // No bytes means the end of the list, and no count at all means a failed read. Either sets
    // ended_, so the stream is not read again.
    if (blockEnd_ == 0) {
        ended_ = true;
        failed_ = !count;
        return false;
    }
    return true;
}

std::optional<ListedPath> PathReader::next() {
    const std::size_t longest = system::LongestName();
    ListedPath entry;
    while (blockStart_ < blockEnd_ || fill()) {
        const auto start = block_.begin() + static_cast<std::ptrdiff_t>(blockStart_);
        const auto stop = block_.begin() + static_cast<std::ptrdiff_t>(blockEnd_);
        const auto separator = std::find(start, stop, separator_);
        const bool ends = separator != stop;
        const auto pastEntry =
            static_cast<std::size_t>(separator - block_.begin()) + (ends ? 1 : 0);
        // Drops bytes up to and including the separator, and goes on doing so in the next block
        // when this one holds no separator.
        if (passingOver_) {
            blockStart_ = pastEntry;
            passingOver_ = !ends;
            continue;
        }
        // One byte more than the longest name is enough to prove an entry too long. With a limit
        // of 10 and 8 bytes gathered, room for 3 is left; the gathered part never exceeds the
        // limit here, so the room is at least 1.
        const std::size_t room = longest + 1 - entry.path.size();
        entry.path.append(start, start + std::min<std::ptrdiff_t>(
                                             separator - start, static_cast<std::ptrdiff_t>(room)));
        if (entry.path.size() > longest) {
            entry.tooLong = true;
            entry.path.resize(kKeptOfTooLong);
            blockStart_ = pastEntry;
            passingOver_ = !ends;
            return entry;
        }
        blockStart_ = pastEntry;
        if (!ends) {
            continue;
        }
        // This waits for the whole entry, so a CR and LF split between two blocks are still seen
        // together, and a line holding just a CR may become empty and be skipped.
        dropCarriageReturn(entry);
        if (!entry.path.empty()) {
            return entry;
        }
    }
    // Reached at the end of the stream with an entry that has no separator. After a failed read
    // the piece is dropped, since it may be the start of a longer path.
    dropCarriageReturn(entry);
    if (failed_ || entry.path.empty()) {
        return std::nullopt;
    }
    return entry;
}

void PathReader::dropCarriageReturn(ListedPath& entry) const {
    if (separator_ == '\n' && !entry.tooLong && !entry.path.empty() && entry.path.back() == '\r' &&
        !system::NamesMayEndInCarriageReturn()) {
        entry.path.pop_back();
    }
}

} // namespace quaverly::cli
