#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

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

// One read from the offset on: how many bytes it read, 0 at the end of the file; nothing on an
// error (a bad sector, a share that went away), with the system's words in `reason`. An
// interrupted read is retried.
[[nodiscard]] std::optional<std::size_t> ReadSomeAt(FileHandle handle, std::int64_t offset,
                                                    std::span<std::uint8_t> buffer,
                                                    std::string& reason);

void CloseFile(FileHandle handle);

// The path for a name, and a path's name, both in the bytes this program uses for names.
[[nodiscard]] std::optional<std::filesystem::path> PathFromName(const std::string& name);
[[nodiscard]] std::optional<std::string> NameFromPath(const std::filesystem::path& path);

[[nodiscard]] bool StandardErrorIsTerminal();
[[nodiscard]] bool StandardOutputIsTerminal();

// The longest name, in this program's bytes, that the system can open.
[[nodiscard]] std::size_t LongestName();

// Why the named file cannot be opened for reading, in the system's words; nothing when it can
// (it is closed again at once). Opens as OpenRegularFileForReading does, so it never waits.
[[nodiscard]] std::optional<std::string> OpenRefusal(const std::string& name);

// Opens the named file, or takes standard input when `name` is nothing, to be read in order
// whatever it is (a pipe or a FIFO too: this open may wait for a writer); nothing on a failure,
// with the system's words in `reason`.
[[nodiscard]] std::optional<FileHandle> OpenStream(const std::optional<std::string>& name,
                                                   std::string& reason);

// Reads what the stream has, waiting for at least one byte: how many bytes it read, 0 at its
// end; nothing on a failure, with the system's words in `reason`. An interrupted read is retried.
[[nodiscard]] std::optional<std::size_t> ReadStream(FileHandle handle, std::span<char> buffer,
                                                    std::string& reason);

// Closes a stream that OpenStream opened; standard input stays open.
void CloseStream(FileHandle handle);

// Writes all of `bytes` to standard output; the system's error when it could not.
[[nodiscard]] std::error_code WriteToStandardOutput(std::string_view bytes);

// Gives each closed standard stream (input, output, error) a harmless stand-in that cannot be
// written, so that no file the program opens takes its place and a write to a closed standard
// output fails as it should instead of going nowhere.
void OccupyClosedStandardStreams();

} // namespace quaverly::system
