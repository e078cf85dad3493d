#pragma once

#include "NaturalOrder.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaverly {

// A name pattern with "*" and "?" that ignores the letter case of ASCII letters, as users of
// "*.mp3" expect on every file system.
[[nodiscard]] bool MatchesPattern(std::string_view name, std::string_view pattern);

// The folder's regular files (links to them included) whose names match the pattern, hidden
// ones left out, in natural order. Each name keeps the bytes the file system gave it.
// Nothing when the folder cannot be read.
[[nodiscard]] std::optional<std::vector<std::string>> ListMatchingFiles(const std::string& folder,
                                                                        std::string_view pattern);

// Every entry of the folder whose name matches the pattern, whatever it is (a folder, a FIFO, a
// link to nothing), hidden ones left out, in natural order: a caller that must account for each
// matching entry says why it cannot read the ones that are no regular file. Each says whether
// the folder told it a regular file itself (a link is not followed), so that its opening need
// not look again.
struct MatchingEntry {
    std::string name;
    bool regular = false;
};
[[nodiscard]] std::optional<std::vector<MatchingEntry>>
ListMatchingEntries(const std::string& folder, std::string_view pattern);

// The folder's subfolders, hidden ones left out, in natural order; links to folders are
// included and marked, so that a walk down the tree can avoid going round in circles.
struct Subfolder {
    std::string name;
    bool isLink = false;
};
[[nodiscard]] std::optional<std::vector<Subfolder>> ListSubfolders(const std::string& folder);

// The separator written between a folder and its entry, on every system: Windows takes it too,
// so a path is built the same way everywhere.
inline constexpr char kFolderSeparator = '/';

// The folder and an entry joined with exactly one separator inserted, whatever the folder ends in.
[[nodiscard]] std::string JoinFolderEntry(const std::string& folder, const std::string& entry);

} // namespace quaverly
