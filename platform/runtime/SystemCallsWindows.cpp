#include "SystemCalls.h"

#include <algorithm>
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

std::size_t ReadSomeAt(FileHandle handle, std::int64_t offset, std::span<std::uint8_t> buffer) {
    // One ReadFile reads at most a DWORD's worth; the callers loop for the rest.
    const DWORD wanted =
        static_cast<DWORD>(std::min<std::size_t>(buffer.size(), std::numeric_limits<DWORD>::max()));
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    DWORD got = 0;
    if (!::ReadFile(AsHandle(handle), buffer.data(), wanted, &got, &at)) {
        return 0;
    }
    return got;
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

} // namespace quaverly::system
