#pragma once

#include "SystemCalls.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace quaverly::cli {

// One entry of a list of paths.
struct ListedPath {
    std::string path; // every byte it has, a carriage return too; only its start when tooLong
    bool tooLong = false;

    bool operator==(const ListedPath&) const = default;
};

// Reads a list of paths ("-" for standard input) as it comes, each ended by a separator (the
// last one may lack it), so that the first paths are analysed while the list is still written.
// It holds one read block and one path at a time: an entry longer than the longest name the
// system opens is cut to its start and marked, and given as soon as it passes that length (its
// end may never come: a list read from /dev/zero has none); the rest of it is passed over.
class PathReader {
public:
    PathReader(const PathReader&) = delete;
    PathReader& operator=(const PathReader&) = delete;
    ~PathReader();

    // Opens the list; nothing, with the system's reason in `reason`, when it cannot be opened.
    [[nodiscard]] static std::optional<PathReader> open(const std::string& source, char separator,
                                                        std::string& reason);
    PathReader(PathReader&& other) noexcept;
    PathReader& operator=(PathReader&&) = delete;

    // The next entry, waiting for it; empty entries are skipped. Nothing at the end of the list,
    // and nothing with failed() true when a read failed (the reason in error()).
    [[nodiscard]] std::optional<ListedPath> next();
    [[nodiscard]] bool failed() const { return failed_; }
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    PathReader(system::FileHandle handle, char separator);
    [[nodiscard]] bool fill();
    // A line that ends in CRLF, where no name ends in CR, ends before the CR.
    void dropCarriageReturn(ListedPath& entry) const;

    system::FileHandle handle_;
    char separator_;
    bool ended_ = false;
    bool failed_ = false;
    bool passingOver_ = false; // the rest of an entry given as too long
    std::string error_;
    std::array<char, 64 * 1024> block_{};
    std::size_t blockStart_ = 0;
    std::size_t blockEnd_ = 0;
};

} // namespace quaverly::cli
