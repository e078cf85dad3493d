#pragma once

#include "SystemCalls.h"

#include <cstdint>
#include <vector>

namespace quaverly {

// A file opened ahead of its reader, with the bytes read from its start at the time, for an
// InputFile to adopt. It owns the file: the file is closed when this goes, unless a reader took
// it over (its handle is then kNoFile).
struct OpenedAhead {
    OpenedAhead(system::OpenedFile opened, std::vector<std::uint8_t> bytes);
    OpenedAhead(OpenedAhead&& other) noexcept;
    OpenedAhead& operator=(OpenedAhead&& other) noexcept;
    ~OpenedAhead();

    system::OpenedFile file;
    std::vector<std::uint8_t> start;
};

} // namespace quaverly
