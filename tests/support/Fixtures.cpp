/*
 * Gives tests throwaway folders, files of exact bytes and size, and a view of what is left on disk
 * or open. A TempFolder hands out plain strings joined with "/", and the helpers that write, read
 * and list turn such names into paths through PathOf. WriteFileStartingWith goes through Hex and
 * then WriteFile, which does the writing.
 */
#include "Fixtures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace quaverly::testing {

TempFolder::TempFolder() {
    // The system's temporary folder ($TMPDIR or /tmp on POSIX, %TEMP% on Windows) and a name
    // that no other test process picks: made only when it did not exist yet.
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 names(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder =
            base / ("quaverly-test-" + std::to_string(names() % 1000000000000U));
        std::error_code error;
        // An existing folder gives false without an exception, and the loop goes on to another
        // name. Only a folder made by this very call is kept, as the destructor deletes it whole.
        if (std::filesystem::create_directory(folder, error)) {
            path_ = folder.generic_string();
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code error;
    // Tests may take permissions away; give them back so everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Done before the increment, which is what opens a subfolder: one still without
        // permissions would be skipped. A symlink is not followed, so a target outside the folder
        // keeps its mode.
        std::filesystem::permissions(
            it->path(), std::filesystem::perms::owner_all,
            std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, error);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
}

std::string TempFolder::operator/(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

std::vector<std::uint8_t> Hex(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    std::string digits;
    for (const char c : text) {
        if (c != ' ') {
            digits += c;
        }
        // "FF FB" gives FF at the second digit and FB at the fourth; the space between them is not
        // collected.
        if (digits.size() == 2) {
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits, nullptr, 16)));
            digits.clear();
        }
    }
    return bytes;
}

void WriteFile(const std::string& path, std::int64_t size, const std::vector<Placed>& placed) {
    {
        std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
        for (const Placed& piece : placed) {
            out.seekp(piece.offset);
            out.write(reinterpret_cast<const char*>(piece.bytes.data()),
                      static_cast<std::streamsize>(piece.bytes.size()));
        }
        if (!out) {
            throw std::runtime_error("cannot write " + path);
        }
    }
    // The block above has closed the stream, so its buffered bytes are in the file before the size
    // is set. With size 10 and two bytes at offset 4, the stream leaves 6 bytes and this adds 4
    // zeros.
    std::filesystem::resize_file(PathOf(path), static_cast<std::uintmax_t>(size));
}

void WriteFileStartingWith(const std::string& path, std::string_view hexBytes, std::int64_t size) {
    WriteFile(path, size, {{0, Hex(hexBytes)}});
}

std::filesystem::path PathOf(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

int OpenDescriptorCount() {
#ifdef _WIN32
    DWORD count = 0;
    if (!::GetProcessHandleCount(::GetCurrentProcess(), &count)) {
        throw std::runtime_error("cannot count the open handles");
    }
    return static_cast<int>(count);
#else
    int count = 0;
    // The descriptor that the iterator itself holds is counted too, in each call alike, so counts
    // are for comparing with one another.
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
#endif
}

bool MakeFifo(const std::string& path) {
#ifdef _WIN32
    static_cast<void>(path);
    return false;
#else
    return ::mkfifo(path.c_str(), 0644) == 0;
#endif
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(PathOf(folder))) {
        // UTF-8 where the system's names are wide, as the program's names are.
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace quaverly::testing
