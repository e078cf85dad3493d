#pragma once

#include "FileIdentity.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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
// other kind of file, a name the system cannot take, and a file that cannot be opened, with the
// system's words for why in `reason`. Any other kind of file is found out before it is opened:
// opening a FIFO releases its writer, opening a device can rewind a tape or reset a board.
// `listedRegular` says that the listing of its folder found it out already, a regular file and
// no link, and spares the look that would cost as much as the open itself; a file of another
// kind put in its place since is opened without waiting, and refused unread.
[[nodiscard]] std::optional<OpenedFile>
OpenRegularFileForReading(const std::string& name, std::string& reason, bool listedRegular = false);

// One read from the offset on: how many bytes it read, 0 at the end of the file; nothing on an
// error (a bad sector, a share that went away), with the system's words in `reason`. An
// interrupted read is retried.
[[nodiscard]] std::optional<std::size_t> ReadSomeAt(FileHandle handle, std::int64_t offset,
                                                    std::span<std::uint8_t> buffer,
                                                    std::string& reason);

void CloseFile(FileHandle handle);

// What an entry of a folder is, as the folder tells it: a link is not followed.
enum class EntryKind { Regular, Folder, Link, Other };

// Calls `visit` with the name and the kind of each entry of the folder but "." and "..", in the
// order the system gives them; false when the folder cannot be read to its end. A name with no
// form in this program's bytes (on Windows, UTF-16 that is not valid) comes empty.
[[nodiscard]] bool
VisitFolder(const std::string& folder,
            const std::function<void(std::string_view name, EntryKind kind)>& visit);

// The kind of the file a name leads to, through links; nothing when it leads to no file.
[[nodiscard]] std::optional<EntryKind> KindOfFile(const std::string& name);

// The path for a name, and a path's name, both in the bytes this program uses for names.
[[nodiscard]] std::optional<std::filesystem::path> PathFromName(const std::string& name);
[[nodiscard]] std::optional<std::string> NameFromPath(const std::filesystem::path& path);

[[nodiscard]] bool StandardErrorIsTerminal();
[[nodiscard]] bool StandardOutputIsTerminal();

// The longest name, in this program's bytes, that the system can open.
[[nodiscard]] std::size_t LongestName();

// Whether a name may end in a carriage return: on Windows none does, and a line of a list that
// ends in one ends in CRLF.
[[nodiscard]] bool NamesMayEndInCarriageReturn();

// Opens the named file, or takes standard input when `name` is nothing, to be read in order
// whatever it is (a pipe or a FIFO too: this open may wait for a writer); nothing on a failure,
// with the system's words in `reason`.
[[nodiscard]] std::optional<FileHandle> OpenStream(const std::optional<std::string>& name,
                                                   std::string& reason);

// Reads what the stream has, waiting for at least one byte: how many bytes it read, 0 at its
// end, and 0 once a stop was asked (see CatchStopSignals): a list that a writer holds open takes
// no new name then. Nothing on a failure, with the system's words in `reason`. An interrupted
// read is retried.
[[nodiscard]] std::optional<std::size_t> ReadStream(FileHandle handle, std::span<char> buffer,
                                                    std::string& reason);

// Closes a stream that OpenStream opened; standard input stays open.
void CloseStream(FileHandle handle);

// Writes all of `bytes` to standard output; the system's error when it could not.
[[nodiscard]] std::error_code WriteToStandardOutput(std::string_view bytes);

// From now on, the first SIGINT, SIGTERM or SIGHUP (on Windows: Ctrl+C, Ctrl+Break) asks the
// program to stop instead of ending it: StopRequested() turns true and StopSignal() tells which
// signal it was. A second one ends the program as the system would.
void CatchStopSignals();
[[nodiscard]] const std::atomic<bool>& StopRequested();
// The signal that asked to stop; 0 while none did.
[[nodiscard]] int StopSignal();

// Lets a console show the UTF-8 that the program writes to standard output and to std::cerr: on
// Windows a console is written in UTF-16, a pipe or a file still gets the bytes; a POSIX terminal
// takes the bytes as they are.
void ShowUtf8OnConsoles();

// Gives each closed standard stream (input, output, error) a harmless stand-in that cannot be
// written, so that no file the program opens takes its place and a write to a closed standard
// output fails as it should instead of going nowhere.
void OccupyClosedStandardStreams();

// The calls that replace a file safely (SafeReplace.h); each that changes a file reports what
// went wrong, or nothing when it was done.
struct CallFailure {
    enum class Kind {
        Other,
        NameTaken,    // a file of that name exists already
        NotSupported, // the file system cannot do it (a hard link on FAT, say)
    };
    Kind kind = Kind::Other;
    std::string words; // the system's
};
using CallResult = std::optional<CallFailure>;

// The identity of the file a name leads to, through symbolic links; nothing for a name that
// leads to no file, with the system's words in `reason`.
[[nodiscard]] std::optional<FileIdentity> IdentityOfFile(const std::string& name,
                                                         std::string& reason);

// Whether the name itself is a symbolic link (a reparse point on Windows).
[[nodiscard]] bool IsSymbolicLink(const std::string& name);

// The name of the file a symbolic link finally leads to, as a full name; nothing when it leads
// nowhere, with the system's words in `reason`.
[[nodiscard]] std::optional<std::string> LinkTarget(const std::string& name, std::string& reason);

// Whether this process may write into the file, as its user: the system's words when not.
[[nodiscard]] CallResult CheckWritable(const std::string& name);

// Creates a file of that name only if there is none, for writing and readable by its owner only
// while it is written (hidden too, on Windows). It never opens a file that exists: the program's
// one way to write is a repair's fresh temporary (RepairTemporary), renamed over the original
// only once it has been flushed and checked.
[[nodiscard]] std::optional<FileHandle> CreateNewFile(const std::string& name,
                                                      CallFailure& failure);

// Writes all of `bytes` at the end of what was written; an interrupted write is retried.
[[nodiscard]] CallResult WriteAll(FileHandle handle, std::span<const std::uint8_t> bytes);

// Gives a file being written what the original had: its permission bits and, where the system
// allows this process, its owner and group (attributes but read-only, on Windows); and its
// modification time when `modifiedToo`.
[[nodiscard]] CallResult GiveAttributesOf(FileHandle handle, const FileIdentity& original,
                                          bool modifiedToo);

// Waits until what was written to the file is on the disk.
[[nodiscard]] CallResult FlushToDisk(FileHandle handle);

// Closes a written file: some file systems (NFS) tell a failed write only here.
[[nodiscard]] CallResult CloseWritten(FileHandle handle);

// Makes `newName` a second hard link to the file `name` names.
[[nodiscard]] CallResult LinkFile(const std::string& name, const std::string& newName);

// Renames `from` to `to` in the same folder, replacing the file `to` named in one step: at every
// moment the name `to` holds either file whole.
[[nodiscard]] CallResult RenameOver(const std::string& from, const std::string& to);

// Renames `from` to `to` only if there is no file `to` (NameTaken otherwise).
[[nodiscard]] CallResult RenameToFreeName(const std::string& from, const std::string& to);

[[nodiscard]] CallResult RemoveFile(const std::string& name);

// Waits until the folder that holds the name has its changed entries on the disk, so that a
// rename survives a power cut: a POSIX system keeps them apart from the files' contents.
[[nodiscard]] CallResult FlushFolderOf(const std::string& name);

// The arguments after the program's name, in this program's bytes: argv itself on POSIX; on
// Windows the command line the process was given in UTF-16 (argv holds only what the code page
// can), split as the C runtime splits it, in UTF-8.
[[nodiscard]] std::vector<std::string> CommandLineArguments(int argc, char** argv);

// What the user's locale writes, in UTF-8, as the environment names it on POSIX (LC_ALL, then
// LC_NUMERIC or LC_TIME, then LANG) and as the user's settings say on Windows: the thousands
// separator, the decimal point, and what stands between the hours and the minutes of its time
// format. Each is empty where the locale has none or cannot be loaded.
struct LocaleMarks {
    std::string thousands;
    std::string decimal;
    std::string time;
};
[[nodiscard]] LocaleMarks UserLocaleMarks();

} // namespace quaverly::system
