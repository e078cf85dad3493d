#include "FolderListing.h"

#include "AsciiCase.h"
#include "SystemCalls.h"

#include <algorithm>
#include <utility>

namespace quaverly {
namespace {

// Calls visit(name, kind) for each entry of the folder whose name is not hidden (no leading
// dot); false when the folder cannot be listed to its end. A name that has no form in our bytes
// (on Windows, UTF-16 that is not valid) could not be opened again by name: it comes empty and
// is left out with the hidden ones.
template <typename Visit> bool ForEachVisibleEntry(const std::string& folder, Visit visit) {
    return system::VisitFolder(folder, [&](std::string_view name, system::EntryKind kind) {
        if (!name.empty() && name.front() != '.') {
            visit(name, kind);
        }
    });
}

// The kind of the file an entry leads to, its link followed; nothing when it leads nowhere.
std::optional<system::EntryKind> FollowedKind(const std::string& folder, std::string_view name,
                                              system::EntryKind kind) {
    if (kind != system::EntryKind::Link) {
        return kind;
    }
    return system::KindOfFile(JoinFolderEntry(folder, std::string(name)));
}

// The names of the visible entries that match the pattern and pass `keep`, in natural order.
template <typename Keep>
std::optional<std::vector<std::string>> ListMatching(const std::string& folder,
                                                     std::string_view pattern, Keep keep) {
    std::vector<std::string> names;
    const bool listed =
        ForEachVisibleEntry(folder, [&](std::string_view name, system::EntryKind kind) {
            if (MatchesPattern(name, pattern) && keep(name, kind)) {
                names.emplace_back(name);
            }
        });
    if (!listed) {
        return std::nullopt;
    }
    SortNaturally(names);
    return names;
}

// Entries with a name, in the natural order of their names.
template <typename Entry> std::vector<Entry> InNaturalOrder(std::vector<Entry> entries) {
    std::vector<std::string_view> names;
    names.reserve(entries.size());
    for (const Entry& entry : entries) {
        names.push_back(entry.name);
    }
    std::vector<Entry> sorted;
    sorted.reserve(entries.size());
    for (const std::size_t index : NaturalOrder(names)) {
        sorted.push_back(std::move(entries[index]));
    }
    return sorted;
}

} // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Iterative wildcard match with one backtrack point: linear for the patterns we use.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        // A "*" in the pattern is a wildcard first: compared as a letter it would match only a
        // "*" in the name and leave "*x.mp3" unmatched by "*.mp3".
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || FoldAsciiCase(pattern[p]) == FoldAsciiCase(name[n]))) {
            ++n;
            ++p;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

std::optional<std::vector<std::string>> ListMatchingFiles(const std::string& folder,
                                                          std::string_view pattern) {
    return ListMatching(folder, pattern, [&](std::string_view name, system::EntryKind kind) {
        return FollowedKind(folder, name, kind) == system::EntryKind::Regular;
    });
}

std::optional<std::vector<MatchingEntry>> ListMatchingEntries(const std::string& folder,
                                                              std::string_view pattern) {
    std::vector<MatchingEntry> found;
    const bool listed =
        ForEachVisibleEntry(folder, [&](std::string_view name, system::EntryKind kind) {
            if (MatchesPattern(name, pattern)) {
                found.push_back({std::string(name), kind == system::EntryKind::Regular});
            }
        });
    if (!listed) {
        return std::nullopt;
    }
    return InNaturalOrder(std::move(found));
}

std::optional<std::vector<Subfolder>> ListSubfolders(const std::string& folder) {
    std::vector<Subfolder> found;
    const bool listed =
        ForEachVisibleEntry(folder, [&](std::string_view name, system::EntryKind kind) {
            if (FollowedKind(folder, name, kind) == system::EntryKind::Folder) {
                found.push_back({std::string(name), kind == system::EntryKind::Link});
            }
        });
    if (!listed) {
        return std::nullopt;
    }
    return InNaturalOrder(std::move(found));
}

std::string JoinFolderEntry(const std::string& folder, const std::string& entry) {
    return folder + kFolderSeparator + entry;
}

} // namespace quaverly
