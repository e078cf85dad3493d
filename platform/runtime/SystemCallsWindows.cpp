#include "SystemCalls.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <io.h>
#include <limits>
#include <windows.h>

namespace quaverly::system {
namespace {

// Strict in both directions: a name that is not valid UTF-8 (or UTF-16) names no file, rather
// than some other file whose name a replacement character happens to give.
std::optional<std::wstring> WideFromUtf8(const std::string& text) {
    if (text.empty()) {
        return std::wstring();
    }
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    const int size = static_cast<int>(text.size());
    const int wideSize =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (wideSize <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), wideSize);
    return wide;
}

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
    return {static_cast<int>(::GetLastError()), std::system_category()};
}

HANDLE AsHandle(FileHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

std::optional<OpenedFile> OpenRegularFileForReading(const std::string& name) {
    const std::optional<std::wstring> wideName = WideFromUtf8(name);
    if (!wideName || wideName->empty()) {
        return std::nullopt;
    }
    // Shared for every use, so that reading never keeps another program from its file.
    const HANDLE handle = ::CreateFileW(wideName->c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    // A pipe or a device (CON, NUL, COM1) is no disk file; a folder does not open without
    // FILE_FLAG_BACKUP_SEMANTICS.
    LARGE_INTEGER size{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileSizeEx(handle, &size)) {
        ::CloseHandle(handle);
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

std::optional<std::filesystem::path> PathFromName(const std::string& name) {
    const std::optional<std::wstring> wide = WideFromUtf8(name);
    if (!wide) {
        return std::nullopt;
    }
    return std::filesystem::path(*wide);
}

std::optional<std::string> NameFromPath(const std::filesystem::path& path) {
    return Utf8FromWide(path.native());
}

bool StandardErrorIsTerminal() {
    return ::_isatty(::_fileno(stderr)) != 0;
}

bool StandardOutputIsTerminal() {
    return ::_isatty(::_fileno(stdout)) != 0;
}

// The longest path the wide calls take, each UTF-16 unit at most three bytes of UTF-8.
std::size_t LongestName() {
    return 32767 * 3;
}

std::optional<std::string> OpenRefusal(const std::string& name) {
    const std::optional<std::wstring> wideName = WideFromUtf8(name);
    if (!wideName || wideName->empty()) {
        return std::make_error_code(std::errc::invalid_argument).message();
    }
    const HANDLE handle = ::CreateFileW(wideName->c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return SystemError().message();
    }
    ::CloseHandle(handle);
    return std::nullopt;
}

std::optional<FileHandle> OpenStream(const std::optional<std::string>& name, std::string& reason) {
    HANDLE handle = ::GetStdHandle(STD_INPUT_HANDLE);
    if (name) {
        const std::optional<std::wstring> wideName = WideFromUtf8(*name);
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
    if (AsHandle(handle) != ::GetStdHandle(STD_INPUT_HANDLE)) {
        ::CloseHandle(AsHandle(handle));
    }
}

std::error_code WriteToStandardOutput(std::string_view bytes) {
    const HANDLE handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        return std::make_error_code(std::errc::bad_file_descriptor);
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

// A closed standard stream has no handle here, and no file the program opens can take its
// place: writing to it fails by itself.
void OccupyClosedStandardStreams() {}

} // namespace quaverly::system
