// Writes a folder of generated *.mp3 files for the analysis benchmark.
//
// The mix is deterministic (same count, same bytes on every machine): frame headers of several
// versions, layers and rates at offset 0; the same behind an ID3-like text tag of some hundred
// bytes; heads with no sync at all, which make the scan walk all 4096 bytes; and a few files
// shorter than the head. Only the head holds real bytes: the rest of a file is a hole, since the
// analysis reads the first 4096 bytes and the length only.

#include "Generating.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kHeadSize = 4096;
constexpr std::uint64_t kSeed = 0x5175617665726c79ULL;
constexpr std::int64_t kLargestSize = 384 * 1024;
// One file in this many is shorter than the head.
constexpr std::uint32_t kShortEvery = 500;

enum class Kind { HeaderAtStart, TagThenHeader, NoHeader };

using Head = std::array<std::uint8_t, kHeadSize>;

// A frame header that the analyser's candidate test accepts: MPEG-1, 2 or 2.5, layer I to III,
// bit-rate index 1 to 14, sampling-rate index 0 to 2, the other fields at random.
std::array<std::uint8_t, 4> MakeHeader(Random& random) {
    constexpr std::array<std::uint8_t, 3> kVersions{3, 2, 0};
    constexpr std::array<std::uint8_t, 3> kEmphases{0, 1, 3};
    const std::uint8_t version = kVersions[random.between(0, 2)];
    const auto layer = static_cast<std::uint8_t>(random.between(1, 3));
    const auto noCrc = static_cast<std::uint8_t>(random.coin());
    const auto bitRateIndex = static_cast<std::uint8_t>(random.between(1, 14));
    const auto rateIndex = static_cast<std::uint8_t>(random.between(0, 2));
    const auto padding = static_cast<std::uint8_t>(random.coin());
    const auto privateBit = static_cast<std::uint8_t>(random.coin());
    const auto channelMode = static_cast<std::uint8_t>(random.between(0, 3));
    const auto modeExtension = static_cast<std::uint8_t>(random.between(0, 3));
    const auto copyright = static_cast<std::uint8_t>(random.coin());
    const auto original = static_cast<std::uint8_t>(random.coin());
    const std::uint8_t emphasis = kEmphases[random.between(0, 2)];
    return {
        0xFF, static_cast<std::uint8_t>(0xE0 | version << 3 | layer << 1 | noCrc),
        static_cast<std::uint8_t>(bitRateIndex << 4 | rateIndex << 2 | padding << 1 | privateBit),
        static_cast<std::uint8_t>(channelMode << 6 | modeExtension << 4 | copyright << 3 |
                                  original << 2 | emphasis)};
}

// An ID3v2-like tag of printable text and zero padding: no 255 byte, so no sync inside it.
std::size_t WriteTag(Random& random, std::uint32_t index, Head& head) {
    const std::size_t length = random.between(100, 900);
    std::fill_n(head.begin(), length, std::uint8_t{0});
    const std::size_t body = length - 10;
    const std::array<std::uint8_t, 10> tagHeader = Id3v2Header(body);
    std::copy(tagHeader.begin(), tagHeader.end(), head.begin());
    const std::string title = "TIT2 Generated track " + std::to_string(index) +
                              " / TPE1 Quaverly bench / TALB Synthetic sounds? No_sound.";
    std::copy_n(title.begin(), std::min(title.size(), body), head.begin() + 10);
    return length;
}

void FillFrameData(Random& random, Head& head, std::size_t from) {
    for (std::size_t i = from; i < head.size(); ++i) {
        head[i] = static_cast<std::uint8_t>(random.next());
    }
}

// Noise without 254 and 255: neither the aligned nor the shifted sync test can ever hit.
void FillWithoutSync(Random& random, Head& head) {
    for (std::uint8_t& byte : head) {
        byte = static_cast<std::uint8_t>(random.next() % 254);
    }
}

bool MakeFile(const std::string& path, const Head& head, std::int64_t size) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return false;
    }
    const auto headBytes = static_cast<std::size_t>(std::min<std::int64_t>(size, kHeadSize));
    bool ok = WriteAll(descriptor, head.data(), headBytes);
    // The tail is a hole: never read by the analysis, it costs no disk space.
    ok = ok && ::ftruncate(descriptor, static_cast<off_t>(size)) == 0;
    return ::close(descriptor) == 0 && ok;
}

constexpr const char* kUsage = "usage: quaverly-make-corpus FOLDER [COUNT]\n"
                               "Writes COUNT (default 10000) generated *.mp3 files into FOLDER.\n";

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    const auto wanted =
        ReadFolderAndCount(argc, argv, "quaverly-make-corpus", kUsage, 10000, status);
    if (!wanted) {
        return status;
    }
    const std::string& folder = wanted->folder;
    const std::uint32_t count = wanted->count;

    Random random(kSeed);
    std::array<std::uint32_t, 3> kinds{};
    std::uint32_t shortFiles = 0;
    Head head{};
    for (std::uint32_t index = 1; index <= count; ++index) {
        const std::uint32_t roll = random.between(0, 99);
        const Kind kind = roll < 50   ? Kind::HeaderAtStart
                          : roll < 80 ? Kind::TagThenHeader
                                      : Kind::NoHeader;
        ++kinds[static_cast<std::size_t>(kind)];
        switch (kind) {
        case Kind::HeaderAtStart: {
            const auto header = MakeHeader(random);
            std::copy(header.begin(), header.end(), head.begin());
            FillFrameData(random, head, header.size());
            break;
        }
        case Kind::TagThenHeader: {
            const std::size_t at = WriteTag(random, index, head);
            const auto header = MakeHeader(random);
            std::copy(header.begin(), header.end(), head.begin() + static_cast<std::ptrdiff_t>(at));
            FillFrameData(random, head, at + header.size());
            break;
        }
        case Kind::NoHeader:
            FillWithoutSync(random, head);
            break;
        }
        std::int64_t size = random.between(kHeadSize, kLargestSize);
        if (index % kShortEvery == 0) {
            size = random.between(0, kHeadSize - 1);
            ++shortFiles;
        }
        // Some upper-case extensions: the listing must match "*.mp3" in any letter case.
        const char* extension = index % 7 == 0 ? ".MP3" : ".mp3";
        const std::string path = folder + "/Track " + std::to_string(index) + extension;
        if (!MakeFile(path, head, size)) {
            std::fprintf(stderr, "quaverly-make-corpus: cannot write %s: %s\n", path.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    std::printf("corpus: %u files in %s (header at offset 0: %u, tag then header: %u, "
                "no header: %u; shorter than %zu bytes: %u)\n",
                count, folder.c_str(), kinds[0], kinds[1], kinds[2], kHeadSize, shortFiles);
    return 0;
}
