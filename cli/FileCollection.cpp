#include "FileCollection.h"

#include "FolderListing.h"

#include <filesystem>
#include <system_error>

namespace quaverly::cli {
namespace {

constexpr std::string_view kPattern = "*.mp3";

void CollectFolder(const std::string& folder, bool recursive, FileCollection& collection) {
    const auto entries = ListMatchingFiles(folder, kPattern);
    if (!entries) {
        collection.unreadableFolders.push_back(folder);
        return;
    }
    for (const std::string& entry : *entries) {
        collection.files.push_back(JoinFolderEntry(folder, entry));
    }
    if (!recursive) {
        return;
    }
    const auto subfolders = ListSubfolders(folder);
    if (!subfolders) {
        collection.unreadableFolders.push_back(folder);
        return;
    }
    for (const Subfolder& subfolder : *subfolders) {
        if (!subfolder.isLink) {
            CollectFolder(JoinFolderEntry(folder, subfolder.name), recursive, collection);
        }
    }
}

} // namespace

FileCollection CollectFiles(const std::vector<std::string>& paths, bool recursive) {
    FileCollection collection;
    for (const std::string& path : paths) {
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            CollectFolder(path, recursive, collection);
        } else {
            collection.files.push_back(path);
        }
    }
    return collection;
}

} // namespace quaverly::cli
