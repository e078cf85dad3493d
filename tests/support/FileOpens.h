#pragma once

#ifndef _WIN32

#include <map>
#include <string>

namespace quaverly::testing {

// The opens and closes of a file, or of the files in a folder, from now on, by any process, as
// the kernel tells them. The kernel folds an event into the one before it when the two are
// alike: reads are watched too, so that two opens of one file with reads between stand apart.
class FileOpens {
public:
    explicit FileOpens(const std::string& fileOrFolder);
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;
    ~FileOpens();

    [[nodiscard]] bool watching() const { return watching_; }

    struct Seen {
        std::map<std::string, int> opens; // by name in the folder; "" for a file watched itself
        int mostOpenAtOnce = 0;
    };
    // What happened since the last call; the events are all queued once the calls have returned.
    [[nodiscard]] Seen take();

private:
    int descriptor_;
    bool watching_ = false;
};

} // namespace quaverly::testing

#endif
