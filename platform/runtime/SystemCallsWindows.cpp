#include "StopRequest.h"
#include "SystemCalls.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <io.h>
#include <iostream>
#include <limits>
#include <streambuf>
#include <windows.h>
// After windows.h, whose declarations it needs.
#include <shellapi.h>

namespace quaverly::system {
namespace {

// Strict in both directions: a name that is not valid UTF-8 (or UTF-16) names no file, rather
// than some other file whose name a replacement character happens to give.
std::optional<std::wstring> WideFromUtf8(const std::string& text) {
    // MultiByteToWideChar fails on a length of 0, which would make an empty name look like an
    // invalid one.
    if (text.empty()) {
        return std::wstring();
    }
    // The conversion takes its length as an int, so a longer text would be cut or turned negative
    // by the cast below.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    const int size = static_cast<int>(text.size());
    // The first call has no buffer and only counts UTF-16 units; 0 means the bytes are not valid
    // UTF-8. As the length is given, no ending NUL is counted: the two bytes C3 A9 give a size of
    // 1.
    const int wideSize =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (wideSize <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), wideSize);
    return wide;
}

// A name as the wide file calls take it. A path about as long as MAX_PATH or longer Windows finds
// only in its extended form, "\\?\" before the whole path (for a share "\\?\UNC\server\..."),
// which it takes as it is: the files of a deep folder are found that way. A shorter name goes as
// given.
std::optional<std::wstring> FileSystemName(const std::string& name) {
    std::optional<std::wstring> wide = WideFromUtf8(name);
    if (!wide || wide->empty() || wide->starts_with(LR"(\\?\)") || wide->starts_with(LR"(\\.\)")) {
        return wide;
    }
    // A folder's limit: MAX_PATH less room for an 8.3 name in it.
    constexpr DWORD kLongest = MAX_PATH - 12;
    const DWORD needed = ::GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
    if (needed <= kLongest) {
        return wide;
    }
    std::wstring full(needed, L'\0');
    const DWORD size = ::GetFullPathNameW(wide->c_str(), needed, full.data(), nullptr);
    if (size == 0 || size >= needed) {
        return wide;
    }
    full.resize(size);
    if (full.starts_with(LR"(\\)")) {
        return LR"(\\?\UNC\)" + full.substr(2);
    }
    return LR"(\\?\)" + full;
}

// The mirror of WideFromUtf8, with the same two passes. Windows file names may hold half a
// surrogate pair, which has no UTF-8 form: WC_ERR_INVALID_CHARS makes that a failure instead of a
// replacement character.
std::optional<std::string> Utf8FromWide(const std::wstring& wide) {
    if (wide.empty()) {
        return std::string();
    }
    if (wide.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    const int size = static_cast<int>(wide.size());
    const int textSize = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size,
                                               nullptr, 0, nullptr, nullptr);
    if (textSize <= 0) {
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(textSize), '\0');
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, text.data(), textSize,
                          nullptr, nullptr);
    return text;
}

std::error_code SystemError() {
    // Win32 error numbers belong to system_category here; generic_category would read them as
    // errno values.
    return {static_cast<int>(::GetLastError()), std::system_category()};
}

HANDLE AsHandle(FileHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

CallFailure LastFailure() {
    const DWORD error = ::GetLastError();
    CallFailure failure;
    failure.words = std::error_code(static_cast<int>(error), std::system_category()).message();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
        failure.kind = CallFailure::Kind::NameTaken;
    }
    // FAT has no hard links and says so in one of these ways.
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) {
        failure.kind = CallFailure::Kind::NotSupported;
    }
    return failure;
}

CallResult Done(BOOL result) {
    if (result) {
        return std::nullopt;
    }
    return LastFailure();
}

CallFailure BadName() {
    return {CallFailure::Kind::Other, std::make_error_code(std::errc::invalid_argument).message()};
}

// FILETIME counts 100 ns steps from 1601; the identity counts nanoseconds from 1970.
constexpr std::int64_t kFileTimeAt1970 = 116444736000000000;

std::int64_t NsOfFileTime(const FILETIME& time) {
    const std::uint64_t steps =
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (static_cast<std::int64_t>(steps) - kFileTimeAt1970) * 100;
}

LARGE_INTEGER FileTimeOfNs(std::int64_t ns) {
    LARGE_INTEGER time{};
    time.QuadPart = ns / 100 + kFileTimeAt1970;
    return time;
}

// Opens the file a name leads to, through links, to ask about it; a folder too. On a failure,
// INVALID_HANDLE_VALUE and the reason.
HANDLE OpenToAsk(const std::string& name, std::string& reason) {
    const std::optional<std::wstring> wideName = FileSystemName(name);
    if (!wideName || wideName->empty()) {
        reason = BadName().words;
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle =
        ::CreateFileW(wideName->c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = SystemError().message();
    }
    return handle;
}

// The attributes a new file may take over; read-only would keep it from being renamed or
// removed, and the kind of file is not the file's to choose.
constexpr DWORD kCopiedAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                    FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

} // namespace

// Windows opens no other kind of file by its name here, listed or not: nothing to look at first.
std::optional<OpenedFile> OpenRegularFileForReading(const std::string& name, std::string& reason,
                                                    bool /*listedRegular*/) {
    const std::optional<std::wstring> wideName = FileSystemName(name);
    if (!wideName || wideName->empty()) {
        reason = std::make_error_code(std::errc::invalid_argument).message();
        return std::nullopt;
    }
    // Shared for every use, so that reading never keeps another program from its file.
    const HANDLE handle = ::CreateFileW(wideName->c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = SystemError().message();
        return std::nullopt;
    }
    // A pipe or a device (CON, NUL, COM1) is no disk file; a folder does not open without
    // FILE_FLAG_BACKUP_SEMANTICS.
    LARGE_INTEGER size{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileSizeEx(handle, &size)) {
        ::CloseHandle(handle);
        reason = "not a regular file";
        return std::nullopt;
    }
    return OpenedFile{reinterpret_cast<FileHandle>(handle),
                      static_cast<std::int64_t>(size.QuadPart)};
}

std::optional<std::size_t> ReadSomeAt(FileHandle handle, std::int64_t offset,
                                      std::span<std::uint8_t> buffer, std::string& reason) {
    // One ReadFile reads at most a DWORD's worth; the callers loop for the rest.
    const DWORD wanted =
        static_cast<DWORD>(std::min<std::size_t>(buffer.size(), std::numeric_limits<DWORD>::max()));
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    DWORD got = 0;
    if (!::ReadFile(AsHandle(handle), buffer.data(), wanted, &got, &at)) {
        // A read that starts at or past the end fails with this code: it is the end, no error.
        if (::GetLastError() == ERROR_HANDLE_EOF) {
            return 0;
        }
        reason = SystemError().message();
        return std::nullopt;
    }
    return std::size_t{got};
}

void CloseFile(FileHandle handle) {
    ::CloseHandle(AsHandle(handle));
}

namespace {

// A reparse point that is a link or a junction leads elsewhere; any other is the file itself.
EntryKind KindOfAttributes(DWORD attributes, DWORD reparseTag) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        (reparseTag == IO_REPARSE_TAG_SYMLINK || reparseTag == IO_REPARSE_TAG_MOUNT_POINT)) {
        return EntryKind::Link;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return EntryKind::Folder;
    }
    return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? EntryKind::Other : EntryKind::Regular;
}

} // namespace

bool VisitFolder(const std::string& folder,
                 const std::function<void(std::string_view name, EntryKind kind)>& visit) {
    if (folder.empty()) {
        return false;
    }
    // "C:" is the drive's current folder, and "C:\" its root: neither takes another separator.
    const char last = folder.back();
    const std::optional<std::wstring> pattern =
        FileSystemName(folder + (last == '\\' || last == '/' || last == ':' ? "*" : "\\*"));
    if (!pattern) {
        return false;
    }
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        ::FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        return ::GetLastError() == ERROR_FILE_NOT_FOUND; // a drive's empty root has no "." even
    }
    do {
        const std::wstring_view name(found.cFileName);
        if (name != L"." && name != L"..") {
            visit(Utf8FromWide(std::wstring(name)).value_or(std::string()),
                  KindOfAttributes(found.dwFileAttributes, found.dwReserved0));
        }
    } while (::FindNextFileW(search, &found));
    const bool ended = ::GetLastError() == ERROR_NO_MORE_FILES;
    ::FindClose(search);
    return ended;
}

std::optional<EntryKind> KindOfFile(const std::string& name) {
    std::string reason;
    const HANDLE handle = OpenToAsk(name, reason); // through links
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool asked = ::GetFileInformationByHandle(handle, &information) != 0;
    const DWORD type = ::GetFileType(handle);
    ::CloseHandle(handle);
    if (!asked) {
        return std::nullopt;
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return EntryKind::Folder;
    }
    return type == FILE_TYPE_DISK ? EntryKind::Regular : EntryKind::Other;
}

std::optional<std::filesystem::path> PathFromName(const std::string& name) {
    const std::optional<std::wstring> wide = WideFromUtf8(name);
    if (!wide) {
        return std::nullopt;
    }
    // An empty name passes the conversion and gives an empty path; only invalid UTF-8 or an
    // oversized name gives nothing.
    return std::filesystem::path(*wide);
}

std::optional<std::string> NameFromPath(const std::filesystem::path& path) {
    return Utf8FromWide(path.native());
}

bool StandardErrorIsTerminal() {
    // _isatty promises only a nonzero value for a character device, so the test is against 0, not
    // for 1.
    return ::_isatty(::_fileno(stderr)) != 0;
}

bool StandardOutputIsTerminal() {
    return ::_isatty(::_fileno(stdout)) != 0;
}

// The longest path the wide calls take, each UTF-16 unit at most three bytes of UTF-8.
std::size_t LongestName() {
    // Three bytes a unit is enough for every character: one outside the basic plane takes four
    // bytes but uses two units. The product is 98301.
    return 32767 * 3;
}

std::optional<FileHandle> OpenStream(const std::optional<std::string>& name, std::string& reason) {
    HANDLE handle = ::GetStdHandle(STD_INPUT_HANDLE);
    if (name) {
        const std::optional<std::wstring> wideName = FileSystemName(*name);
        if (!wideName || wideName->empty()) {
            reason = std::make_error_code(std::errc::invalid_argument).message();
            return std::nullopt;
        }
        handle = ::CreateFileW(wideName->c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        reason = SystemError().message();
        return std::nullopt;
    }
    return reinterpret_cast<FileHandle>(handle);
}

std::optional<std::size_t> ReadStream(FileHandle handle, std::span<char> buffer,
                                      std::string& reason) {
    if (StopRequested()) {
        return 0;
    }
    DWORD count = 0;
    const DWORD wanted =
        static_cast<DWORD>(std::min<std::size_t>(buffer.size(), std::numeric_limits<DWORD>::max()));
    if (!::ReadFile(AsHandle(handle), buffer.data(), wanted, &count, nullptr)) {
        // A pipe whose writer has finished ends this way.
        if (::GetLastError() == ERROR_BROKEN_PIPE) {
            return 0;
        }
        reason = SystemError().message();
        return std::nullopt;
    }
    return count;
}

void CloseStream(FileHandle handle) {
    // Standard input is recognised by comparing with the current standard handle, so that handle
    // must not be replaced between OpenStream and CloseStream.
    if (AsHandle(handle) != ::GetStdHandle(STD_INPUT_HANDLE)) {
        ::CloseHandle(AsHandle(handle));
    }
}

namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

// How many of the bytes make whole UTF-8 characters: the rest waits for the next write.
std::size_t WholeCharacters(std::string_view bytes) {
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(size, 4); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80) {
            continue; // a continuation byte: its lead is further back
        }
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

// A console shows the bytes written to it in its own code page, whatever they are: the UTF-8 the
// program writes goes to it as UTF-16. `pending` keeps a character cut between two writes.
std::error_code WriteToConsole(HANDLE handle, std::string_view bytes, std::string& pending) {
    pending.append(bytes);
    const std::size_t whole = WholeCharacters(pending);
    const int size = static_cast<int>(
        std::min<std::size_t>(whole, static_cast<std::size_t>(std::numeric_limits<int>::max())));
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    // A byte that is not UTF-8 shows as U+FFFD.
    const int wideSize =
        size == 0 ? 0 : ::MultiByteToWideChar(CP_UTF8, 0, pending.data(), size, wide.data(), size);
    pending.erase(0, static_cast<std::size_t>(size));
    for (int done = 0; done < wideSize;) {
        DWORD written = 0;
        if (!::WriteConsoleW(handle, wide.data() + done, static_cast<DWORD>(wideSize - done),
                             &written, nullptr)) {
            return SystemError();
        }
        if (written == 0) {
            return std::make_error_code(std::errc::io_error);
        }
        done += static_cast<int>(written);
    }
    return {};
}

// Standard error, when it is a console: what std::cerr writes goes to it as UTF-16.
class ConsoleErrorBuffer : public std::streambuf {
protected:
    int_type overflow(int_type character) override {
        if (traits_type::eq_int_type(character, traits_type::eof())) {
            return traits_type::not_eof(character);
        }
        const char c = traits_type::to_char_type(character);
        return xsputn(&c, 1) == 1 ? character : traits_type::eof();
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        const std::string_view bytes(text, static_cast<std::size_t>(count));
        return WriteToConsole(::GetStdHandle(STD_ERROR_HANDLE), bytes, pending_) ? 0 : count;
    }

private:
    std::string pending_;
};

} // namespace

std::error_code WriteToStandardOutput(std::string_view bytes) {
    const HANDLE handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        return std::make_error_code(std::errc::bad_file_descriptor);
    }
    if (IsConsole(handle)) {
        static std::string pending;
        return WriteToConsole(handle, bytes, pending);
    }
    while (!bytes.empty()) {
        const DWORD wanted = static_cast<DWORD>(
            std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max()));
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), wanted, &written, nullptr)) {
            return SystemError();
        }
        if (written == 0) {
            return std::make_error_code(std::errc::io_error);
        }
        bytes.remove_prefix(written);
    }
    return {};
}

void ShowUtf8OnConsoles() {
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    if (error != INVALID_HANDLE_VALUE && error != nullptr && IsConsole(error)) {
        static ConsoleErrorBuffer buffer;
        std::cerr.rdbuf(&buffer);
    }
}

std::optional<FileIdentity> IdentityOfFile(const std::string& name, std::string& reason) {
    const HANDLE handle = OpenToAsk(name, reason);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
    const DWORD type = ::GetFileType(handle);
    if (!known) {
        reason = SystemError().message();
    }
    ::CloseHandle(handle);
    if (!known) {
        return std::nullopt;
    }
    if (type != FILE_TYPE_DISK || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        reason = "not a regular file";
        return std::nullopt;
    }
    FileIdentity identity;
    identity.size = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow);
    identity.modifiedNs = NsOfFileTime(information.ftLastWriteTime);
    identity.device = information.dwVolumeSerialNumber;
    identity.fileIndex =
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    identity.links = information.nNumberOfLinks;
    identity.mode = information.dwFileAttributes;
    return identity;
}

bool IsSymbolicLink(const std::string& name) {
    const std::optional<std::wstring> wideName = FileSystemName(name);
    if (!wideName || wideName->empty()) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(wideName->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::optional<std::string> LinkTarget(const std::string& name, std::string& reason) {
    const HANDLE handle = OpenToAsk(name, reason);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::wstring target(32768, L'\0');
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle, target.data(), static_cast<DWORD>(target.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= target.size()) {
        reason = SystemError().message();
        ::CloseHandle(handle);
        return std::nullopt;
    }
    ::CloseHandle(handle);
    target.resize(length);
    // The name comes as \\?\C:\... or \\?\UNC\server\...: the same without the prefix is
    // the name a user knows.
    if (target.starts_with(L"\\\\?\\UNC\\")) {
        target = L"\\\\" + target.substr(8);
    } else if (target.starts_with(L"\\\\?\\")) {
        target = target.substr(4);
    }
    std::optional<std::string> targetName = Utf8FromWide(target);
    if (!targetName) {
        reason = BadName().words;
    }
    return targetName;
}

CallResult CheckWritable(const std::string& name) {
    const std::optional<std::wstring> wideName = FileSystemName(name);
    if (!wideName || wideName->empty()) {
        return BadName();
    }
    // The attribute alone: the original is never opened for writing. An access list that
    // refuses the change stops the rename over it later, which leaves the original as it is.
    const DWORD attributes = ::GetFileAttributesW(wideName->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return LastFailure();
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return LastFailure();
    }
    return std::nullopt;
}

std::optional<FileHandle> CreateNewFile(const std::string& name, CallFailure& failure) {
    const std::optional<std::wstring> wideName = FileSystemName(name);
    if (!wideName || wideName->empty()) {
        failure = BadName();
        return std::nullopt;
    }
    // Hidden until it takes the original's attributes.
    const HANDLE handle = ::CreateFileW(wideName->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failure = LastFailure();
        return std::nullopt;
    }
    return reinterpret_cast<FileHandle>(handle);
}

CallResult WriteAll(FileHandle handle, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const DWORD wanted = static_cast<DWORD>(
            std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max()));
        DWORD written = 0;
        if (!::WriteFile(AsHandle(handle), bytes.data(), wanted, &written, nullptr)) {
            return LastFailure();
        }
        if (written == 0) {
            return CallFailure{CallFailure::Kind::Other,
                               std::make_error_code(std::errc::io_error).message()};
        }
        bytes = bytes.subspan(written);
    }
    return std::nullopt;
}

// Owner and access list: a new file in the folder has the ones the folder gives, as the
// original had unless someone set them apart.
CallResult GiveAttributesOf(FileHandle handle, const FileIdentity& original, bool modifiedToo) {
    FILE_BASIC_INFO information{};
    if (!::GetFileInformationByHandleEx(AsHandle(handle), FileBasicInfo, &information,
                                        sizeof information)) {
        return LastFailure();
    }
    const DWORD attributes = original.mode & kCopiedAttributes;
    information.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    if (modifiedToo) {
        information.LastWriteTime = FileTimeOfNs(original.modifiedNs);
    }
    return Done(::SetFileInformationByHandle(AsHandle(handle), FileBasicInfo, &information,
                                             sizeof information));
}

CallResult FlushToDisk(FileHandle handle) {
    return Done(::FlushFileBuffers(AsHandle(handle)));
}

CallResult CloseWritten(FileHandle handle) {
    return Done(::CloseHandle(AsHandle(handle)));
}

CallResult LinkFile(const std::string& name, const std::string& newName) {
    const std::optional<std::wstring> wideName = FileSystemName(name);
    const std::optional<std::wstring> wideNewName = FileSystemName(newName);
    if (!wideName || !wideNewName || wideName->empty() || wideNewName->empty()) {
        return BadName();
    }
    return Done(::CreateHardLinkW(wideNewName->c_str(), wideName->c_str(), nullptr));
}

// MoveFileExW and not ReplaceFileW: one of ReplaceFileW's failures leaves the original's name
// empty, with the new file still under its own.
CallResult RenameOver(const std::string& from, const std::string& to) {
    const std::optional<std::wstring> wideFrom = FileSystemName(from);
    const std::optional<std::wstring> wideTo = FileSystemName(to);
    if (!wideFrom || !wideTo || wideFrom->empty() || wideTo->empty()) {
        return BadName();
    }
    return Done(::MoveFileExW(wideFrom->c_str(), wideTo->c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

CallResult RenameToFreeName(const std::string& from, const std::string& to) {
    const std::optional<std::wstring> wideFrom = FileSystemName(from);
    const std::optional<std::wstring> wideTo = FileSystemName(to);
    if (!wideFrom || !wideTo || wideFrom->empty() || wideTo->empty()) {
        return BadName();
    }
    return Done(::MoveFileExW(wideFrom->c_str(), wideTo->c_str(), MOVEFILE_WRITE_THROUGH));
}

CallResult RemoveFile(const std::string& name) {
    const std::optional<std::wstring> wideName = FileSystemName(name);
    if (!wideName || wideName->empty()) {
        return BadName();
    }
    return Done(::DeleteFileW(wideName->c_str()));
}

// The renames write through to the disk, folder entry and all.
CallResult FlushFolderOf(const std::string&) {
    return std::nullopt;
}

// The C runtime puts the system's handling back before it calls the handler: a second signal
// ends the program.
void CatchStopSignals() {
    for (const int signal : {SIGINT, SIGTERM, SIGBREAK}) {
        std::signal(signal, QuaverlyNoteStopSignal);
    }
}

// A closed standard stream has no handle here, and no file the program opens can take its
// place: writing to it fails by itself.
void OccupyClosedStandardStreams() {}

bool NamesMayEndInCarriageReturn() {
    return false;
}

std::vector<std::string> CommandLineArguments(int, char**) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        // A lone surrogate cannot be a name of ours: it is carried as U+FFFD.
        const int size =
            ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<std::size_t>(std::max(size, 1)), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), size, nullptr, nullptr);
        argument.resize(argument.size() - 1);
        arguments.push_back(std::move(argument));
    }
    ::LocalFree(wide);
    return arguments;
}

namespace {

std::string LocaleText(LCTYPE item) {
    std::array<wchar_t, 80> text{};
    const int size = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, text.data(),
                                       static_cast<int>(text.size()));
    if (size <= 1) {
        return {};
    }
    return Utf8FromWide(std::wstring(text.data(), static_cast<std::size_t>(size - 1)))
        .value_or(std::string());
}

// What stands between the hours (h or H) and the minutes (m) of a Windows time format, its
// quotes taken out: "HH:mm" gives ":", "H.mm" gives ".".
std::string TimeSeparatorOf(const std::string& format) {
    std::size_t hours = format.find_first_of("hH");
    if (hours == std::string::npos) {
        return {};
    }
    const std::size_t start = format.find_first_not_of("hH", hours);
    const std::size_t end = format.find('m', start);
    if (start == std::string::npos || end == std::string::npos) {
        return {};
    }
    std::string separator = format.substr(start, end - start);
    std::erase(separator, '\'');
    return separator;
}

} // namespace

LocaleMarks UserLocaleMarks() {
    LocaleMarks marks;
    marks.thousands = LocaleText(LOCALE_STHOUSAND);
    marks.decimal = LocaleText(LOCALE_SDECIMAL);
    marks.time = TimeSeparatorOf(LocaleText(LOCALE_SSHORTTIME));
    return marks;
}

} // namespace quaverly::system
