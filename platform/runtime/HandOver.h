#pragma once

#include "SystemCalls.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quaverly {

// A file opened ahead of its reader, with the bytes read from its start at the time. It owns the
// file: the file is closed when this goes, unless a reader took it over (its handle is then
// kNoFile).
struct OpenedAhead {
    OpenedAhead(system::OpenedFile opened, std::vector<std::uint8_t> bytes);
    OpenedAhead(OpenedAhead&& other) noexcept;
    OpenedAhead& operator=(OpenedAhead&& other) noexcept;
    ~OpenedAhead();

    system::OpenedFile file;
    std::vector<std::uint8_t> start;
};

// A file opened and read on another thread for a reader on this one. While a HandOver lives, the
// next InputFile that this thread opens by exactly its name takes the open file and the bytes read
// from its start over instead of opening the name again: a file read ahead is opened and read
// once, and the reader needs no change. A file not taken goes, and is closed, with the HandOver.
// Lives on the stack of the thread it serves.
class HandOver {
public:
    // Nothing to hand over when `file` is nothing: opening then goes on as usual.
    HandOver(std::string name, std::optional<OpenedAhead> file);
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;
    ~HandOver();

    // The file handed over to this thread for `name`, once; nothing for any other name.
    [[nodiscard]] static std::optional<OpenedAhead> Take(const std::string& name);

private:
    std::string name_;
    std::optional<OpenedAhead> file_;
    HandOver* outer_; // the one this hides, back in place when this goes
};

} // namespace quaverly
