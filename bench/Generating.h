#pragma once

// What the programs that write generated *.mp3 folders share: their numbers, their writes and
// their command line "PROGRAM FOLDER [COUNT]".

#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

// SplitMix64: tiny and fully specified, unlike the standard distributions, whose output may
// differ between standard libraries.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // A whole number from low to high, both included; the slight modulo bias does not matter here.
    std::uint32_t between(std::uint32_t low, std::uint32_t high) {
        return low + static_cast<std::uint32_t>(next() % (std::uint64_t{high} - low + 1));
    }

    bool coin() { return (next() & 1) != 0; }

private:
    std::uint64_t state_;
};

// The 10-byte header of an ID3v2.3 tag whose body (all after the header) is `body` bytes.
inline std::array<std::uint8_t, 10> Id3v2Header(std::size_t body) {
    // "ID3", version 3.0, no flags, the size in four bytes of seven bits each
    return {'I',
            'D',
            '3',
            3,
            0,
            0,
            static_cast<std::uint8_t>(body >> 21 & 0x7F),
            static_cast<std::uint8_t>(body >> 14 & 0x7F),
            static_cast<std::uint8_t>(body >> 7 & 0x7F),
            static_cast<std::uint8_t>(body & 0x7F)};
}

// Writes all the bytes, on through interruptions; false on the first failure.
inline bool WriteAll(int descriptor, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The folder to fill and how many files, from "PROGRAM FOLDER [COUNT]".
struct FolderAndCount {
    std::string folder;
    std::uint32_t count = 0;
};

// The folder, made when missing, and the count; otherwise the exit status the program ends with:
// 0 once --help printed the usage, 2 for a usage error (the usage on standard error), 1 when the
// folder cannot be made. Writes nothing into any folder before it returns the folder.
inline std::optional<FolderAndCount> ReadFolderAndCount(int argc, char** argv, const char* program,
                                                        const char* usage,
                                                        std::uint32_t defaultCount, int& status) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(usage, stdout);
        status = 0;
        return std::nullopt;
    }
    status = 2;
    // An option is never taken for a folder to fill; a folder named so is given as ./-name.
    const auto isOption = [](std::string_view argument) {
        return argument.size() > 1 && argument.front() == '-';
    };
    if (argc < 2 || argc > 3 || isOption(argv[1])) {
        std::fputs(usage, stderr);
        return std::nullopt;
    }
    FolderAndCount wanted{argv[1], defaultCount};
    if (argc == 3) {
        const std::string_view text = argv[2];
        const auto [end, error] =
            std::from_chars(text.data(), text.data() + text.size(), wanted.count);
        if (error != std::errc{} || end != text.data() + text.size() || wanted.count == 0) {
            std::fputs(usage, stderr);
            return std::nullopt;
        }
    }
    std::error_code error;
    std::filesystem::create_directories(wanted.folder, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot make %s: %s\n", program, wanted.folder.c_str(),
                     error.message().c_str());
        status = 1;
        return std::nullopt;
    }
    return wanted;
}
