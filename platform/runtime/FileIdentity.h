#pragma once

#include <cstdint>

namespace quaverly {

// What tells a file's content as it was read from a later one: the same name may come to hold
// another file (a rename over it) or other bytes (a write into it) while a repair is planned.
struct FileIdentity {
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0; // since 1970, UTC
    std::uint64_t device = 0;    // the volume's serial number on Windows
    std::uint64_t fileIndex = 0; // the inode on POSIX
    std::uint64_t links = 0;     // hard links to the file
    std::uint32_t mode = 0;      // permission bits on POSIX, the file's attributes on Windows
    std::uint32_t owner = 0;     // user and group on POSIX; nothing on Windows
    std::uint32_t group = 0;
};

// The same file with the same content, as far as the system can tell without reading it: a
// change of mode, owner or link count alone leaves the bytes as they were.
[[nodiscard]] inline bool SameContent(const FileIdentity& a, const FileIdentity& b) {
    return a.size == b.size && a.modifiedNs == b.modifiedNs && a.device == b.device &&
           a.fileIndex == b.fileIndex;
}

} // namespace quaverly
