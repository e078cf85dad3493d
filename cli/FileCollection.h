#pragma once

#include <string>
#include <vector>

namespace quaverly::cli {

// One step of a run, in the order of the paths: a file to analyse, or what to say of a path
// that stands for no file.
struct WorkItem {
    enum class Kind {
        File,        // `name` is analysed
        Notice,      // `name` and `text` are said; the run goes on as a success
        Failure,     // the same, and the exit status says that something was not analysed
        ListFailure, // the list of paths could not be read to its end: the run stops
        End,         // no more paths
    };
    Kind kind = Kind::End;
    std::string name; // raw bytes; shown escaped when said
    std::string text;
    bool listedRegular = false; // a File that its folder's listing found a regular file
};

// What a path given by the user stands for: a file (or anything that is no folder) for itself, a
// folder for every *.mp3 entry as the file list orders them, of whatever kind (one that is no
// regular file fails with its reason, as when it is named), then, when recursive, those of its
// subfolders (links to folders not followed). An unreadable folder and a folder without such an
// entry get their items where they stand.
[[nodiscard]] std::vector<WorkItem> ExpandPath(const std::string& path, bool recursive);

// A folder and an entry with a separator between them, added only when the folder does not
// already end in one: "music/" as shell completion types it gives "music/a.mp3".
[[nodiscard]] std::string JoinPath(const std::string& folder, const std::string& entry);

} // namespace quaverly::cli
