#pragma once

#include <string>
#include <vector>

namespace quaverly::cli {

struct UnreadableFolder {
    std::string folder;
    std::string reason; // the system's
};

struct FileCollection {
    std::vector<std::string> files; // names to hand to the analyser, in order
    std::vector<UnreadableFolder> unreadableFolders;
    std::vector<std::string> foldersWithoutFiles; // given folders that held no *.mp3 file
};

// A file path stands for itself; a folder for its *.mp3 entries as the file list shows them
// (and, when recursive, then those of its subfolders, links to folders not followed).
[[nodiscard]] FileCollection CollectFiles(const std::vector<std::string>& paths, bool recursive);

// A folder and an entry with a separator between them, added only when the folder does not
// already end in one: "music/" as shell completion types it gives "music/a.mp3".
[[nodiscard]] std::string JoinPath(const std::string& folder, const std::string& entry);

} // namespace quaverly::cli
