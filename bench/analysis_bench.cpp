// Times the analyser against the floor of the input and output it needs.
//
// (a) one re-used clsMP3time, FileName and refresh per file, as the totals run uses it;
// (b) the floor: only the system calls one analysis cannot do without, straight POSIX: open and
//     close for the probe, then open, read 4096 bytes, length and close.
// The folder is listed once before; the listing is timed apart and counts in neither.
// Each measurement runs once to warm the page cache, then several times alternating a and b;
// the best run of each counts, since noise from other work on the machine only adds time.

#include "FolderListing.h"
#include "clsMP3time.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What a pass leaves behind: printed, so that no pass can be optimised away.
struct PassResult {
    double seconds = 0.0;
    std::uint64_t checksum = 0;
    std::uint64_t hits = 0;
};

PassResult AnalyserPass(const std::vector<std::string>& paths) {
    PassResult result;
    quaverly::clsMP3time analyser;
    const auto start = Clock::now();
    for (const std::string& path : paths) {
        analyser.FileName(path);
        if (analyser.refresh()) {
            ++result.hits;
        }
        result.checksum += static_cast<std::uint64_t>(analyser.seconds()) +
                           static_cast<std::uint64_t>(analyser.FileSize());
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

PassResult FloorPass(const std::vector<std::string>& paths) {
    PassResult result;
    std::array<std::uint8_t, quaverly::clsMP3time::kHeadSize> head{};
    const auto start = Clock::now();
    for (const std::string& path : paths) {
        int descriptor = ::open(path.c_str(), O_RDONLY);
        if (descriptor < 0) {
            continue;
        }
        ::close(descriptor);
        descriptor = ::open(path.c_str(), O_RDONLY);
        if (descriptor < 0) {
            continue;
        }
        const ssize_t got = ::read(descriptor, head.data(), head.size());
        struct stat status {};
        if (::fstat(descriptor, &status) == 0) {
            result.checksum += static_cast<std::uint64_t>(status.st_size);
        }
        ::close(descriptor);
        if (got == static_cast<ssize_t>(head.size())) {
            ++result.hits;
            result.checksum += head[0] + head[head.size() - 1];
        }
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

int Usage() {
    std::fputs("usage: quaverly-analysis-bench [--runs N] FOLDER\n"
               "Times clsMP3time (a) and the bare input and output floor (b) over the *.mp3\n"
               "files of FOLDER, best of N runs each (default 5) after one warm-up run.\n",
               stderr);
    return 2;
}

double FilesPerSecond(std::size_t files, double seconds) {
    return seconds > 0.0 ? static_cast<double>(files) / seconds : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--runs" && i + 1 < argc) {
            const std::string_view text = argv[++i];
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), runs);
            if (error != std::errc{} || end != text.data() + text.size() || runs < 1) {
                return Usage();
            }
        } else if (folder.empty() && !argument.starts_with("-")) {
            folder = argument;
        } else {
            return Usage();
        }
    }
    if (folder.empty()) {
        return Usage();
    }

    const auto listingStart = Clock::now();
    const auto entries = quaverly::ListMatchingFiles(folder, "*.mp3");
    if (!entries || entries->empty()) {
        std::fprintf(stderr, "quaverly-analysis-bench: no *.mp3 files in %s\n", folder.c_str());
        return 1;
    }
    std::vector<std::string> paths;
    paths.reserve(entries->size());
    for (const std::string& entry : *entries) {
        paths.push_back(quaverly::JoinFolderEntry(folder, entry));
    }
    const double listingSeconds =
        std::chrono::duration<double>(Clock::now() - listingStart).count();

    // Warm-up: fills the page cache and the dentry cache for both loops alike.
    PassResult bestAnalyser = AnalyserPass(paths);
    PassResult bestFloor = FloorPass(paths);
    bestAnalyser.seconds = bestFloor.seconds = 1e300;
    for (int run = 0; run < runs; ++run) {
        const PassResult analyser = AnalyserPass(paths);
        const PassResult floor = FloorPass(paths);
        if (analyser.seconds < bestAnalyser.seconds) {
            bestAnalyser = analyser;
        }
        if (floor.seconds < bestFloor.seconds) {
            bestFloor = floor;
        }
    }

    const std::size_t files = paths.size();
    const double ratio = bestAnalyser.seconds / bestFloor.seconds;
    std::printf("files: %zu (listing and joining, not timed below: %.4f s)\n", files,
                listingSeconds);
    std::printf("(a) clsMP3time, one re-used: %10.0f files/s  best of %d: %.4f s  "
                "(verdict True: %llu, checksum %llu)\n",
                FilesPerSecond(files, bestAnalyser.seconds), runs, bestAnalyser.seconds,
                static_cast<unsigned long long>(bestAnalyser.hits),
                static_cast<unsigned long long>(bestAnalyser.checksum));
    std::printf("(b) input/output floor:      %10.0f files/s  best of %d: %.4f s  "
                "(full heads: %llu, checksum %llu)\n",
                FilesPerSecond(files, bestFloor.seconds), runs, bestFloor.seconds,
                static_cast<unsigned long long>(bestFloor.hits),
                static_cast<unsigned long long>(bestFloor.checksum));
    std::printf("a/b (time per file): %.3f  goal at most 1.3: %s\n", ratio,
                ratio <= 1.3 ? "met" : "NOT met");
    // One line for scripts.
    std::printf("RESULT files=%zu a_seconds=%.6f b_seconds=%.6f listing_seconds=%.6f\n", files,
                bestAnalyser.seconds, bestFloor.seconds, listingSeconds);
    return 0;
}
