#include "FolderListing.h"

#include "SystemCalls.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quaverly {
namespace {

char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Compares two digit runs by value: fewer significant digits is smaller.
int CompareDigitRuns(std::string_view left, std::string_view right) {
    const auto significant = [](std::string_view run) {
        const std::size_t first = run.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view{} : run.substr(first);
    };
    const std::string_view a = significant(left);
    const std::string_view b = significant(right);
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return a.compare(b);
}

std::string_view DigitRun(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && IsDigit(text[end])) {
        ++end;
    }
    return text.substr(from, end - from);
}

int CompareNaturally(std::string_view left, std::string_view right) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < left.size() && j < right.size()) {
        if (IsDigit(left[i]) && IsDigit(right[j])) {
            const std::string_view a = DigitRun(left, i);
            const std::string_view b = DigitRun(right, j);
            if (const int order = CompareDigitRuns(a, b); order != 0) {
                return order;
            }
            i += a.size();
            j += b.size();
            continue;
        }
        const auto a = static_cast<unsigned char>(FoldCase(left[i]));
        const auto b = static_cast<unsigned char>(FoldCase(right[j]));
        if (a != b) {
            return a < b ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < left.size() || j < right.size()) {
        return i < left.size() ? 1 : -1;
    }
    return 0;
}

// A name that has no form in our bytes (on Windows, UTF-16 that is not valid) could not be opened
// again by name: it comes back empty and is left out with the hidden ones.
std::string EntryName(const std::filesystem::directory_entry& entry) {
    return system::NameFromPath(entry.path().filename()).value_or(std::string());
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
                   (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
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

bool NaturalLess(std::string_view left, std::string_view right) {
    if (const int order = CompareNaturally(left, right); order != 0) {
        return order < 0;
    }
    return left < right;
}

namespace {

// Calls visit(entry, name) for each entry of the folder whose name is not hidden (no leading
// dot); false when the folder cannot be listed to its end.
template <typename Visit> bool ForEachVisibleEntry(const std::string& folder, Visit visit) {
    namespace fs = std::filesystem;
    const std::optional<fs::path> path = system::PathFromName(folder);
    if (!path) {
        return false;
    }
    std::error_code error;
    fs::directory_iterator entries(*path, fs::directory_options::none, error);
    for (const fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
        std::string name = EntryName(*entries);
        if (!name.empty() && name.front() != '.') {
            visit(*entries, std::move(name));
        }
    }
    return !error;
}

} // namespace

namespace {

// The names of the visible entries that match the pattern and pass `keep`, in natural order.
template <typename Keep>
std::optional<std::vector<std::string>> ListMatching(const std::string& folder,
                                                     std::string_view pattern, Keep keep) {
    std::vector<std::string> names;
    const bool listed = ForEachVisibleEntry(
        folder, [&](const std::filesystem::directory_entry& entry, std::string name) {
            if (MatchesPattern(name, pattern) && keep(entry)) {
                names.push_back(std::move(name));
            }
        });
    if (!listed) {
        return std::nullopt;
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    return names;
}

} // namespace

std::optional<std::vector<std::string>> ListMatchingFiles(const std::string& folder,
                                                          std::string_view pattern) {
    return ListMatching(folder, pattern, [](const std::filesystem::directory_entry& entry) {
        std::error_code statusError;
        return entry.is_regular_file(statusError);
    });
}

std::optional<std::vector<std::string>> ListMatchingEntries(const std::string& folder,
                                                            std::string_view pattern) {
    return ListMatching(folder, pattern,
                        [](const std::filesystem::directory_entry&) { return true; });
}

std::optional<std::vector<Subfolder>> ListSubfolders(const std::string& folder) {
    std::vector<Subfolder> subfolders;
    const bool listed = ForEachVisibleEntry(
        folder, [&](const std::filesystem::directory_entry& entry, std::string name) {
            std::error_code statusError;
            if (entry.is_directory(statusError)) {
                subfolders.push_back({std::move(name), entry.is_symlink(statusError)});
            }
        });
    if (!listed) {
        return std::nullopt;
    }
    std::sort(subfolders.begin(), subfolders.end(),
              [](const Subfolder& a, const Subfolder& b) { return NaturalLess(a.name, b.name); });
    return subfolders;
}

std::string JoinFolderEntry(const std::string& folder, const std::string& entry) {
    return folder + kFolderSeparator + entry;
}

} // namespace quaverly
