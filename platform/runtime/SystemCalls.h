#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

// The few calls that differ between operating systems, each written once per system in
// SystemCallsPosix.cpp or SystemCallsWindows.cpp; the build compiles the one for its system.
// Names are bytes everywhere else: the system's own on POSIX, UTF-8 on Windows.
namespace quaverly::system {

// An open file: a descriptor on POSIX, a HANDLE on Windows; both fit in a pointer-sized integer.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

struct OpenedFile {
    FileHandle handle = kNoFile;
    std::int64_t length = 0;
};

// Opens a regular file (or a link to one) for reading without waiting on it; nothing for any
// other kind of file, a name the system cannot take, and a file that cannot be opened.
[[nodiscard]] std::optional<OpenedFile> OpenRegularFileForReading(const std::string& name);

// One read from the offset on: how many bytes it read, 0 at the end of the file or on an error.
// An interrupted read is retried.
[[nodiscard]] std::size_t ReadSomeAt(FileHandle handle, std::int64_t offset,
                                     std::span<std::uint8_t> buffer);

void CloseFile(FileHandle handle);

// The path for a name, and a path's name, both in the bytes this program uses for names.
[[nodiscard]] std::optional<std::filesystem::path> PathFromName(const std::string& name);
[[nodiscard]] std::optional<std::string> NameFromPath(const std::filesystem::path& path);

[[nodiscard]] bool StandardErrorIsTerminal();

} // namespace quaverly::system
