/*
 * Turns a path into the ordered work items of a run. A path that is no folder becomes one file
 * item; a folder is listed, its own matching entries first and then, when recursive, its
 * subfolders, depth first. A folder that cannot be listed adds a failure item in its place, and
 * the walk goes on with its siblings.
 */
#include "FileCollection.h"

#include "FolderListing.h"
#include "PathNames.h"

#include <filesystem>
#include <system_error>

namespace quaverly::cli {
namespace {

constexpr std::string_view kPattern = "*.mp3";

// The listing says only that it failed; asking again gives the system's reason.
std::string ListingError(const std::string& folder) {
    // The probe is opened only for its error. It may succeed this time, hence the fixed text.
    std::error_code error;
    std::filesystem::directory_iterator probe(PathOfName(folder), error);
    return error ? error.message() : std::string("the folder cannot be listed");
}

WorkItem UnreadableFolder(const std::string& folder) {
    return {WorkItem::Kind::Failure, folder, "cannot read the folder: " + ListingError(folder)};
}

void CollectFolder(const std::string& folder, bool recursive, std::vector<WorkItem>& items) {
    const auto entries = ListMatchingEntries(folder, kPattern);
    if (!entries) {
        items.push_back(UnreadableFolder(folder));
        return;
    }
    for (const MatchingEntry& entry : *entries) {
        items.push_back({WorkItem::Kind::File, JoinPath(folder, entry.name), {}, entry.regular});
    }
    if (!recursive) {
        return;
    }
    const auto subfolders = ListSubfolders(folder);
    if (!subfolders) {
        // The files already found stay in the list, and the failure follows them.
        items.push_back(UnreadableFolder(folder));
        return;
    }
    for (const Subfolder& subfolder : *subfolders) {
        // Skipping links keeps a link to a parent folder from sending the recursion round in
        // circles.
        if (!subfolder.isLink) {
            CollectFolder(JoinPath(folder, subfolder.name), recursive, items);
        }
    }
}

} // namespace

std::vector<WorkItem> ExpandPath(const std::string& path, bool recursive) {
    std::error_code error;
    // An error here also gives false, so a missing path becomes a file item.
    if (!std::filesystem::is_directory(PathOfName(path), error)) {
        return {{WorkItem::Kind::File, path, {}}};
    }
    std::vector<WorkItem> items;
    CollectFolder(path, recursive, items);
    // Failures count as items too, so an unreadable folder is not also said to have no files. Only
    // the given path gets this notice, not an empty subfolder.
    if (items.empty()) {
        items.push_back({WorkItem::Kind::Notice, path,
                         recursive ? "no *.mp3 files in the folder or its subfolders"
                                   : "no *.mp3 files in the folder"});
    }
    return items;
}

std::string JoinPath(const std::string& folder, const std::string& entry) {
    if (!folder.empty() && folder.back() == kFolderSeparator) {
        return folder + entry;
    }
    return folder + kFolderSeparator + entry;
}

} // namespace quaverly::cli
