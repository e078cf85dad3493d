#pragma once

#include "SystemCalls.h"

#include <optional>
#include <string>

namespace quaverly {

// A file opened on another thread for a reader on this one. While a HandOver lives, the next
// InputFile that this thread opens by exactly its name takes the open file over instead of
// opening the name again: a file read ahead is opened once, and the reader needs no change.
// A file not taken is closed when the HandOver goes. Lives on the stack of the thread it serves.
class HandOver {
public:
    // Nothing to hand over when `file` is nothing: opening then goes on as usual.
    HandOver(std::string name, std::optional<system::OpenedFile> file);
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;
    ~HandOver();

    // The file handed over to this thread for `name`, once; nothing for any other name.
    [[nodiscard]] static std::optional<system::OpenedFile> Take(const std::string& name);

private:
    std::string name_;
    std::optional<system::OpenedFile> file_;
    HandOver* outer_; // the one this hides, back in place when this goes
};

} // namespace quaverly
