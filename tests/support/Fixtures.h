#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quaverly::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::string operator/(std::string_view name) const;

private:
    std::string path_;
};

// Bytes from hexadecimal text such as "FF FB 90 64".
[[nodiscard]] std::vector<std::uint8_t> Hex(std::string_view text);

// Writes the bytes at the given offsets of a file of exactly `size` bytes, zeros elsewhere.
// Large sizes stay sparse, so a file of several GiB costs no disk space.
struct Placed {
    std::int64_t offset = 0;
    std::vector<std::uint8_t> bytes;
};
void WriteFile(const std::string& path, std::int64_t size, const std::vector<Placed>& placed = {});

// A file of `size` bytes that starts with the given bytes.
void WriteFileStartingWith(const std::string& path, std::string_view hexBytes, std::int64_t size);

// The path for a name in the bytes the program uses: the same bytes on POSIX, UTF-8 on Windows.
[[nodiscard]] std::filesystem::path PathOf(const std::string& name);

// A file's bytes, all of them.
[[nodiscard]] std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// The names in a folder, sorted: to see that nothing is left beside a file.
[[nodiscard]] std::vector<std::string> FolderNames(const std::string& folder);

// The number of file descriptors (handles, on Windows) this process holds open now.
[[nodiscard]] int OpenDescriptorCount();

// Makes a FIFO of that name; false where it cannot, and always on Windows, which has none: the
// tests that need one are left out there (windows-apart.txt).
[[nodiscard]] bool MakeFifo(const std::string& path);

} // namespace quaverly::testing
