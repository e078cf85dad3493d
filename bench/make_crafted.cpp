// Writes one file for the exact analysis's bounded-work benchmark (bench/exact_run.sh): files
// that hold no audio at all, and files crafted to make a careless search slow.
//
//   quaverly-make-crafted KIND SIZE PATH
//     zeros          SIZE zero bytes, as a hole: no sync anywhere
//     ff             SIZE bytes of 0xFF: a sync at every byte, no valid header
//     sync-pairs     FF FB repeated: a sync every two bytes, no valid header
//     free-3         FF FB 00 repeated: a free-format header every three bytes
//     free-reach     a free-format header in every four bytes, of 27 streams, laid so that no
//                    header is confirmed by a second and a third at the same distance: a search
//                    that measures each candidate afresh looks at every header within reach
//     footers        20 frames, then ID3v2 tags of 20 bytes (header and footer) to SIZE
// SIZE is in bytes. Deterministic: the same bytes on every machine.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kSlot = 4;
// The old free-format search looked 8192 bytes ahead: that many slots must stay free of
// three-term progressions of one stream.
constexpr std::size_t kReachSlots = 8192 / kSlot;
constexpr std::size_t kStreams = 27;

using Bytes = std::vector<std::uint8_t>;

Bytes Repeated(std::initializer_list<std::uint8_t> unit, std::size_t size) {
    Bytes bytes(size);
    const std::vector<std::uint8_t> pattern(unit);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = pattern[i % pattern.size()];
    }
    return bytes;
}

// Free-format header of one of 27 streams: version (1, 2, 2.5) x layer (I-III) x rate index.
std::array<std::uint8_t, kSlot> FreeFormatHeader(std::size_t stream) {
    constexpr std::array<std::uint8_t, 3> kVersions{3, 2, 0};
    const std::uint8_t version = kVersions[stream / 9];
    const auto layer = static_cast<std::uint8_t>(stream / 3 % 3 + 1);
    const auto rate = static_cast<std::uint8_t>(stream % 3);
    return {0xFF, static_cast<std::uint8_t>(0xE1 | version << 3 | layer << 1),
            static_cast<std::uint8_t>(rate << 2), 0x00};
}

// Greedy: each slot takes the first stream that closes no progression i, j, k of one stream
// with k - j = j - i within reach; a slot no stream fits stays zero.
Bytes FreeReach(std::size_t size) {
    const std::size_t slots = size / kSlot;
    constexpr std::uint8_t kEmpty = 0xFF;
    std::vector<std::uint8_t> streamOf(slots, kEmpty);
    Bytes bytes(size, 0);
    std::size_t next = 0;
    for (std::size_t k = 0; k < slots; ++k) {
        std::array<bool, kStreams> closes{};
        const std::size_t nearest = k > kReachSlots ? k - kReachSlots : 0;
        for (std::size_t j = (k + 1) / 2 > nearest ? (k + 1) / 2 : nearest; j < k; ++j) {
            const std::uint8_t stream = streamOf[j];
            if (stream != kEmpty && streamOf[2 * j - k] == stream) {
                closes[stream] = true;
            }
        }
        for (std::size_t tried = 0; tried < kStreams; ++tried) {
            const std::size_t stream = (next + tried) % kStreams;
            if (!closes[stream]) {
                streamOf[k] = static_cast<std::uint8_t>(stream);
                const auto header = FreeFormatHeader(stream);
                std::copy(header.begin(), header.end(),
                          bytes.begin() + static_cast<long>(k * kSlot));
                next = stream + 1;
                break;
            }
        }
    }
    return bytes;
}

Bytes Footers(std::size_t size) {
    Bytes bytes;
    for (int frame = 0; frame < 20; ++frame) {
        const std::array<std::uint8_t, 4> header{0xFF, 0xFB, 0x90, 0x64};
        bytes.insert(bytes.end(), header.begin(), header.end());
        bytes.resize(bytes.size() + 413, 0);
    }
    const std::array<std::uint8_t, 20> tag{'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 0,
                                           '3', 'D', 'I', 4, 0, 0x10, 0, 0, 0, 0};
    while (bytes.size() + tag.size() <= size) {
        bytes.insert(bytes.end(), tag.begin(), tag.end());
    }
    return bytes;
}

int Usage() {
    std::fputs("usage: quaverly-make-crafted zeros|ff|sync-pairs|free-3|free-reach|footers "
               "SIZE PATH\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        return Usage();
    }
    const std::string_view kind = argv[1];
    const auto size = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    if (kind == "zeros") {
        out.seekp(static_cast<std::streamoff>(size) - 1).put('\0');
    } else {
        Bytes bytes;
        if (kind == "ff") {
            bytes = Repeated({0xFF}, size);
        } else if (kind == "sync-pairs") {
            bytes = Repeated({0xFF, 0xFB}, size);
        } else if (kind == "free-3") {
            bytes = Repeated({0xFF, 0xFB, 0x00}, size);
        } else if (kind == "free-reach") {
            bytes = FreeReach(size);
        } else if (kind == "footers") {
            bytes = Footers(size);
        } else {
            return Usage();
        }
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    if (!out) {
        std::fprintf(stderr, "quaverly-make-crafted: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
