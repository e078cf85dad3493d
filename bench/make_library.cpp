// Writes a folder of generated songs for the cold-cache benchmark over a tagged library.
//
// Each song is what an encoder and a tag editor leave behind: an ID3v2.3 tag of 512 bytes, four
// minutes of MPEG-1 Layer III at 44.1 kHz and an ID3v1 tag. Even songs have a constant bit rate
// behind an Info frame, odd ones a variable bit rate behind a Xing frame; the counts of either
// frame are right, so that the exact analysis may trust them. Every byte is written, unlike the
// analysis benchmark's holes: the exact analysis reads each file's tail, which must come from the
// storage, far from its head. The payload holds no 255 byte, so no sync but the frames' own. The
// output is the same on every machine.
//
// Usage: quaverly-make-library FOLDER [COUNT]
// Prints a line about the library, then "RESULT files=... bytes=... milliseconds=...", where
// milliseconds is the exact total the library must give.

#include "Generating.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint64_t kSeed = 0x6c69627261727921ULL;
constexpr std::int64_t kSampleRate = 44100;
constexpr std::int64_t kSamplesPerFrame = 1152;
// 9188 frames of 1152 samples: 240.007 seconds.
constexpr std::int64_t kAudioFrames = 9188;
constexpr std::size_t kId3v2Size = 512;
constexpr std::size_t kId3v1Size = 128;
constexpr std::size_t kHeaderSize = 4;
// MPEG-1 with two channels: the side information takes 32 bytes, the Xing or Info id follows.
constexpr std::size_t kXingOffset = kHeaderSize + 32;
constexpr std::uint32_t kXingFlags = 0x1 | 0x2 | 0x4; // frames, bytes, table of contents
constexpr std::size_t kTocSize = 100;

// MPEG-1 Layer III bit-rate indices: 9 is 128 kbit/s.
constexpr std::array<std::int64_t, 15> kKilobits{0,   32,  40,  48,  56,  64,  80, 96,
                                                 112, 128, 160, 192, 224, 256, 320};
constexpr std::uint8_t kConstantIndex = 9;
// The variable songs' mix: 112 to 256 kbit/s, about 162 on average, so that the library holds
// about 1.3 GB.
constexpr std::array<std::uint8_t, 7> kVariableIndices{8, 9, 9, 10, 10, 11, 13};

struct Frame {
    std::uint8_t bitRateIndex;
    bool padded;
};

std::int64_t FrameLength(const Frame& frame) {
    return 144 * kKilobits[frame.bitRateIndex] * 1000 / kSampleRate + (frame.padded ? 1 : 0);
}

// Pads a frame whenever the bit rate's fractions of a byte add up to one, as an encoder does:
// the frames then average the nominal bit rate.
class Padding {
public:
    Frame next(std::uint8_t bitRateIndex) {
        rest_ += 144 * kKilobits[bitRateIndex] * 1000 % kSampleRate;
        const bool padded = rest_ >= kSampleRate;
        if (padded) {
            rest_ -= kSampleRate;
        }
        return {bitRateIndex, padded};
    }

private:
    std::int64_t rest_ = 0;
};

// The tag frame first, then the audio frames.
std::vector<Frame> PlanFrames(bool variable, Random& random) {
    std::vector<Frame> frames;
    frames.reserve(kAudioFrames + 1);
    Padding padding;
    frames.push_back(padding.next(kConstantIndex));
    for (std::int64_t i = 0; i < kAudioFrames; ++i) {
        frames.push_back(padding.next(
            variable ? kVariableIndices[random.next() % kVariableIndices.size()] : kConstantIndex));
    }
    return frames;
}

void PutBigEndian32(std::uint8_t* at, std::uint64_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

void PutText(std::vector<std::uint8_t>& bytes, std::size_t at, std::string_view text,
             std::size_t room) {
    std::copy_n(text.begin(), std::min(text.size(), room),
                bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// A 512-byte ID3v2.3 tag, its 10-byte header included: text frames, then zero padding.
void AppendId3v2(std::vector<std::uint8_t>& bytes, std::uint32_t song, std::uint32_t count) {
    const std::size_t start = bytes.size();
    bytes.resize(start + kId3v2Size, 0);
    const std::size_t body = kId3v2Size - 10;
    const std::array<std::uint8_t, 10> header = Id3v2Header(body);
    std::copy(header.begin(), header.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start));
    std::size_t at = start + header.size();
    const auto frame = [&](std::string_view id, const std::string& text) {
        PutText(bytes, at, id, 4);
        PutBigEndian32(&bytes[at + 4], text.size() + 1); // the encoding byte, then the text
        at += 10 + 1;                                    // header, flags, ISO-8859-1
        PutText(bytes, at, text, text.size());
        at += text.size();
    };
    frame("TIT2", "Song " + std::to_string(song));
    frame("TPE1", "Quaverly bench");
    frame("TALB", "Generated library");
    frame("TRCK", std::to_string(song) + "/" + std::to_string(count));
}

void AppendId3v1(std::vector<std::uint8_t>& bytes, std::uint32_t song) {
    const std::size_t start = bytes.size();
    bytes.resize(start + kId3v1Size, 0);
    PutText(bytes, start, "TAG", 3);
    PutText(bytes, start + 3, "Song " + std::to_string(song), 30);
    PutText(bytes, start + 33, "Quaverly bench", 30);
    PutText(bytes, start + 63, "Generated library", 30);
    PutText(bytes, start + 93, "2026", 4);
    bytes[start + 126] = static_cast<std::uint8_t>(song <= 254 ? song : 0); // ID3v1.1 track
    bytes[start + 127] = 12;                                                // genre "Other"
}

void PutFrameHeader(std::uint8_t* at, const Frame& frame) {
    at[0] = 0xFF;
    at[1] = 0xFB; // MPEG-1, Layer III, no CRC
    at[2] = static_cast<std::uint8_t>(frame.bitRateIndex << 4 | (frame.padded ? 0x02 : 0));
    at[3] = 0x44; // joint stereo, original
}

// The Info or Xing frame: the audio frames after it, the bytes of every frame with it, and where
// each hundredth of the play time starts, in 256ths of those bytes.
void PutTagFrame(std::uint8_t* at, const std::vector<Frame>& frames, bool variable) {
    std::int64_t total = 0;
    std::vector<std::int64_t> starts; // of each audio frame, from the tag frame's start
    starts.reserve(frames.size());
    for (const Frame& frame : frames) {
        total += FrameLength(frame);
        starts.push_back(total);
    }
    std::uint8_t* field = at + kXingOffset;
    std::memcpy(field, variable ? "Xing" : "Info", 4);
    PutBigEndian32(field + 4, kXingFlags);
    PutBigEndian32(field + 8, static_cast<std::uint64_t>(kAudioFrames));
    PutBigEndian32(field + 12, static_cast<std::uint64_t>(total));
    for (std::size_t i = 0; i < kTocSize; ++i) {
        const std::int64_t start = starts[i * kAudioFrames / kTocSize];
        field[16 + i] = static_cast<std::uint8_t>(std::min<std::int64_t>(start * 256 / total, 255));
    }
}

// Pseudo-random bytes as audio data, 255 taken down to 254 so that no sync can appear.
void FillPayload(std::uint8_t* at, std::int64_t size, Random& random) {
    for (std::int64_t i = 0; i < size; i += 8) {
        std::uint64_t value = random.next();
        for (std::int64_t j = i; j < std::min(i + 8, size); ++j, value >>= 8) {
            at[j] = std::min(static_cast<std::uint8_t>(value), std::uint8_t{0xFE});
        }
    }
}

std::vector<std::uint8_t> MakeSong(std::uint32_t song, std::uint32_t count) {
    const bool variable = song % 2 != 0;
    Random random(kSeed ^ song);
    const std::vector<Frame> frames = PlanFrames(variable, random);
    std::vector<std::uint8_t> bytes;
    AppendId3v2(bytes, song, count);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::size_t at = bytes.size();
        const std::int64_t length = FrameLength(frames[i]);
        bytes.resize(at + static_cast<std::size_t>(length), 0);
        PutFrameHeader(&bytes[at], frames[i]);
        if (i == 0) {
            PutTagFrame(&bytes[at], frames, variable);
        } else {
            FillPayload(&bytes[at + kHeaderSize], length - static_cast<std::int64_t>(kHeaderSize),
                        random);
        }
    }
    AppendId3v1(bytes, song);
    return bytes;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return false;
    }
    const bool ok = WriteAll(descriptor, bytes.data(), bytes.size());
    return ::close(descriptor) == 0 && ok;
}

// The exact total of `count` songs: their samples added up, rounded once, half up.
std::int64_t TotalMilliseconds(std::uint32_t count) {
    const std::int64_t samples = std::int64_t{count} * kAudioFrames * kSamplesPerFrame;
    return (samples * 2000 + kSampleRate) / (2 * kSampleRate);
}

constexpr const char* kUsage =
    "usage: quaverly-make-library FOLDER [COUNT]\n"
    "Writes COUNT (default 300) generated four-minute songs into FOLDER: even ones of a constant\n"
    "bit rate with an Info frame, odd ones of a variable bit rate with a Xing frame, each behind\n"
    "its own ID3v2 tag.\n";

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    const auto wanted =
        ReadFolderAndCount(argc, argv, "quaverly-make-library", kUsage, 300, status);
    if (!wanted) {
        return status;
    }
    const std::string& folder = wanted->folder;
    const std::uint32_t count = wanted->count;

    std::int64_t bytes = 0;
    for (std::uint32_t song = 1; song <= count; ++song) {
        const std::vector<std::uint8_t> file = MakeSong(song, count);
        const std::string path = folder + "/Song " + std::to_string(song) + ".mp3";
        if (!WriteFile(path, file)) {
            std::fprintf(stderr, "quaverly-make-library: cannot write %s: %s\n", path.c_str(),
                         std::strerror(errno));
            return 1;
        }
        bytes += static_cast<std::int64_t>(file.size());
    }
    std::printf("library: %u songs in %s (%u constant bit rate with an Info frame, %u variable "
                "with a Xing frame), %" PRId64 " bytes\n",
                count, folder.c_str(), count / 2, count - count / 2, bytes);
    std::printf("RESULT files=%u bytes=%" PRId64 " milliseconds=%" PRId64 "\n", count, bytes,
                TotalMilliseconds(count));
    return 0;
}
