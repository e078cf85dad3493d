#include "FileCollection.h"

#include "FolderListing.h"

#include <filesystem>
#include <system_error>

namespace quaverly::cli {
namespace {

constexpr std::string_view kPattern = "*.mp3";

// The listing says only that it failed; asking again gives the system's reason.
std::string ListingError(const std::string& folder) {
    std::error_code error;
    std::filesystem::directory_iterator probe(folder, error);
    return error ? error.message() : std::string("the folder cannot be listed");
}

void CollectFolder(const std::string& folder, bool recursive, FileCollection& collection) {
    const auto entries = ListMatchingFiles(folder, kPattern);
    if (!entries) {
        collection.unreadableFolders.push_back({folder, ListingError(folder)});
        return;
    }
    for (const std::string& entry : *entries) {
        collection.files.push_back(JoinPath(folder, entry));
    }
    if (!recursive) {
        return;
    }
    const auto subfolders = ListSubfolders(folder);
    if (!subfolders) {
        collection.unreadableFolders.push_back({folder, ListingError(folder)});
        return;
    }
    for (const Subfolder& subfolder : *subfolders) {
        if (!subfolder.isLink) {
            CollectFolder(JoinPath(folder, subfolder.name), recursive, collection);
        }
    }
}

} // namespace

FileCollection CollectFiles(const std::vector<std::string>& paths, bool recursive) {
    FileCollection collection;
    for (const std::string& path : paths) {
        std::error_code error;
        if (!std::filesystem::is_directory(path, error)) {
            collection.files.push_back(path);
            continue;
        }
        const std::size_t filesBefore = collection.files.size();
        const std::size_t problemsBefore = collection.unreadableFolders.size();
        CollectFolder(path, recursive, collection);
        if (collection.files.size() == filesBefore &&
            collection.unreadableFolders.size() == problemsBefore) {
            collection.foldersWithoutFiles.push_back(path);
        }
    }
    return collection;
}

std::string JoinPath(const std::string& folder, const std::string& entry) {
    if (!folder.empty() && folder.back() == kFolderSeparator) {
        return folder + entry;
    }
    return folder + kFolderSeparator + entry;
}

} // namespace quaverly::cli
