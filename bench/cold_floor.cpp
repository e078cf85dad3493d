// The floor of a cold totals run: what the storage allows, straight POSIX.
//
// Lists a folder's *.mp3 files and, on N threads, opens each, takes its status, reads its first
// 4096 bytes and closes it: the least one analysis of a file needs. With --drop-caches the page
// cache is dropped first (root on Linux only), so that every directory block, status and head
// comes from the storage. The listing and the reads are timed together, as a run over a folder
// must do both; the threads take the files in list order, one at a time.
//
// With --tail each file's last 4096 bytes are read too, on the same descriptor after the head:
// the least an exact analysis needs, which finds the tags at the end of a file before it trusts
// a Xing or Info frame's count. With --whole each file is read from start to end instead, in
// reads of 64 KiB: the least a check of every frame needs.
//
// Usage: quaverly-cold-floor [--threads N] [--tail | --whole] [--drop-caches] FOLDER
// Prints one line "RESULT files=... threads=... reads=head|head+tail|whole seconds=...
// listing_seconds=... bytes=... full_reads=..."; seconds holds the listing, which
// listing_seconds tells apart, bytes counts what the reads gave and full_reads the files whose
// every read was whole (with --whole: that gave as many bytes as the file's status says).

#include "DropCaches.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kBlockSize = 4096;
// As large as the analysis's reads. Larger ones gain nothing from a disk, which the kernel reads
// ahead anyway, and lose on a warm cache, where a buffer past the processor's cache slows each
// copy.
constexpr std::size_t kWholeReadSize = 64 * 1024;

enum class Reads { Head, HeadAndTail, Whole };

constexpr const char* ReadsName(Reads reads) {
    switch (reads) {
    case Reads::Head:
        return "head";
    case Reads::HeadAndTail:
        return "head+tail";
    case Reads::Whole:
        return "whole";
    }
    return "";
}

int Usage() {
    std::fputs(
        "usage: quaverly-cold-floor [--threads N] [--tail | --whole] [--drop-caches] FOLDER\n",
        stderr);
    return 2;
}

bool IsMp3Name(std::string_view name) {
    if (name.size() < 4 || name.front() == '.') {
        return false;
    }
    std::string suffix(name.substr(name.size() - 4));
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix == ".mp3";
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> paths;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        return paths;
    }
    while (const dirent* entry = ::readdir(directory)) {
        if (IsMp3Name(entry->d_name)) {
            paths.push_back(folder + "/" + entry->d_name);
        }
    }
    ::closedir(directory);
    return paths;
}

struct FileRead {
    bool full = false;      // every read wanted was whole
    std::int64_t bytes = 0; // that the reads gave
};

// Reads on from where the descriptor stands to the end of the file.
void ReadToEnd(int descriptor, off_t size, std::vector<unsigned char>& buffer, FileRead& read) {
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
        if (got <= 0) {
            read.full = got == 0 && read.bytes == size;
            return;
        }
        read.bytes += got;
    }
}

// Reads the head, and with HeadAndTail the tail, or with Whole every byte. `buffer` holds a
// whole read's bytes.
FileRead ReadFile(const std::string& path, Reads reads, std::vector<unsigned char>& buffer) {
    FileRead read;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return read;
    }
    struct stat status {};
    const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (regular && reads == Reads::Whole) {
        ReadToEnd(descriptor, status.st_size, buffer, read);
    } else if (regular) {
        const ssize_t head = ::read(descriptor, buffer.data(), kBlockSize);
        read.bytes = std::max<ssize_t>(head, 0);
        read.full = head == static_cast<ssize_t>(kBlockSize);
        if (read.full && reads == Reads::HeadAndTail) {
            const off_t at = std::max<off_t>(status.st_size - static_cast<off_t>(kBlockSize), 0);
            const ssize_t tail = ::pread(descriptor, buffer.data(), kBlockSize, at);
            read.bytes += std::max<ssize_t>(tail, 0);
            read.full = tail == static_cast<ssize_t>(kBlockSize);
        }
    }
    ::close(descriptor);
    return read;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t threads = 1;
    bool drop = false;
    std::optional<Reads> reads;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--threads" && i + 1 < argc) {
            const std::string_view text = argv[++i];
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), threads);
            if (error != std::errc{} || end != text.data() + text.size() || threads < 1) {
                return Usage();
            }
        } else if ((argument == "--tail" || argument == "--whole") && !reads) {
            reads = argument == "--tail" ? Reads::HeadAndTail : Reads::Whole;
        } else if (argument == "--drop-caches") {
            drop = true;
        } else if (folder.empty() && !argument.starts_with("-")) {
            folder = argument;
        } else {
            return Usage();
        }
    }
    if (folder.empty()) {
        return Usage();
    }
    if (drop && !DropCaches()) {
        std::fputs("quaverly-cold-floor: cannot drop the page cache (needs root on Linux)\n",
                   stderr);
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> paths = ListFolder(folder);
    const double listingSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> fullReads{0};
    std::atomic<std::int64_t> bytesRead{0};
    const Reads wanted = reads.value_or(Reads::Head);
    const auto work = [&] {
        std::vector<unsigned char> buffer(wanted == Reads::Whole ? kWholeReadSize : kBlockSize);
        for (std::size_t i = next++; i < paths.size(); i = next++) {
            const FileRead read = ReadFile(paths[i], wanted, buffer);
            bytesRead += read.bytes;
            if (read.full) {
                ++fullReads;
            }
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t i = 1; i < threads; ++i) {
        pool.emplace_back(work);
    }
    work();
    for (std::thread& thread : pool) {
        thread.join();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (paths.empty()) {
        std::fprintf(stderr, "quaverly-cold-floor: no *.mp3 files in %s\n", folder.c_str());
        return 1;
    }
    std::printf("RESULT files=%zu threads=%zu reads=%s seconds=%.6f listing_seconds=%.6f "
                "bytes=%" PRId64 " full_reads=%zu\n",
                paths.size(), threads, ReadsName(wanted), seconds, listingSeconds, bytesRead.load(),
                fullReads.load());
    return 0;
}
