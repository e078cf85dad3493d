#pragma once

#include <string>
#include <vector>

namespace quaverly::cli {

struct FileCollection {
    std::vector<std::string> files; // names to hand to the analyser, in order
    std::vector<std::string> unreadableFolders;
};

// A file path stands for itself; a folder for its *.mp3 entries as the file list shows them
// (and, when recursive, then those of its subfolders, links to folders not followed).
[[nodiscard]] FileCollection CollectFiles(const std::vector<std::string>& paths, bool recursive);

} // namespace quaverly::cli
