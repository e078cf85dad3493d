/*
 * Moves the duty to close an open file between objects, so that a moved-from one holds only a
 * default OpenedFile.
 */
#include "OpenedAhead.h"

#include <utility>

namespace quaverly {
OpenedAhead::OpenedAhead(system::OpenedFile opened, std::vector<std::uint8_t> bytes)
    : file(opened), start(std::move(bytes)) {}

OpenedAhead::OpenedAhead(OpenedAhead&& other) noexcept
    : file(std::exchange(other.file, system::OpenedFile{})), start(std::move(other.start)) {}

OpenedAhead& OpenedAhead::operator=(OpenedAhead&& other) noexcept {
    // Without this check, moving onto itself would close the file it keeps.
    if (this != &other) {
        if (file.handle != system::kNoFile) {
            system::CloseFile(file.handle);
        }
        // Overwrites the old handle, hence the close before it.
        file = std::exchange(other.file, system::OpenedFile{});
        start = std::move(other.start);
    }
    return *this;
}

OpenedAhead::~OpenedAhead() {
    if (file.handle != system::kNoFile) {
        system::CloseFile(file.handle);
    }
}

} // namespace quaverly
