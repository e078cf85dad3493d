#include "clsMP3time.h"

#include "HeaderBits.h"
#include "InputFile.h"
#include "Rounding.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

namespace quaverly {
namespace {

// The seconds-to-days factor: the double nearest 1.15740740740741E-05, slightly above 1/86400.
constexpr double kSecondsToDays = std::bit_cast<double>(0x3EE845C8A0CE5139ULL);

constexpr std::int32_t kLastScanOffset = static_cast<std::int32_t>(clsMP3time::kHeadSize) - 2;
constexpr std::int32_t kLastHeadOffset = static_cast<std::int32_t>(clsMP3time::kHeadSize) - 1;
constexpr std::int32_t kSkipAfterRejection = 5;
constexpr std::int32_t kWordBytes = 8;

// Whether a sync, whole or four bits in, may start at any of the eight bytes from `bytes` on:
// either needs the byte's low four bits set and the top three of the byte after it
//   byte      ....1111
//   next      111.....
// Each test turns the bits it needs over, so that a byte that has them all is zero; a zero byte
// is found by the borrow it takes from its top bit when one is subtracted from every byte.
bool MaySyncAmongEight(const std::uint8_t* bytes) {
    constexpr std::uint64_t kLowNibbles = 0x0F0F0F0F0F0F0F0FULL;
    constexpr std::uint64_t kTopThreeBits = 0xE0E0E0E0E0E0E0E0ULL;
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;
    std::uint64_t these = 0;
    std::uint64_t next = 0;
    std::memcpy(&these, bytes, sizeof these);
    std::memcpy(&next, bytes + 1, sizeof next);
    const std::uint64_t missing =
        ((these & kLowNibbles) ^ kLowNibbles) | ((next & kTopThreeBits) ^ kTopThreeBits);
    return ((missing - kOnes) & ~missing & kTopBits) != 0;
}

constexpr std::int32_t kReservedFrequency = 99999;

using header::kLayerI;
using header::kLayerII;
using header::kLayerIII;
using header::kVersion1;
using header::kVersion25;
constexpr std::uint8_t kJointStereo = 1;
constexpr std::uint8_t kSingleChannel = 3;

// A frame size truncated toward zero, then halved; the result may end in one half.
double TruncateAndHalve(double frameSize) {
    return std::trunc(frameSize) / 2.0;
}

} // namespace

clsMP3time::clsMP3time() {
    static_cast<void>(BitRateTable()); // built before the first file, not while it is read
    static_cast<void>(FrequencyTable());
    static_cast<void>(FramesPerSecond());
}

const BitRateTableType& clsMP3time::BitRateTable() {
    static const BitRateTableType table = BuildBitRateTable();
    return table;
}

const FrequencyTableType& clsMP3time::FrequencyTable() {
    static const FrequencyTableType table = BuildFrequencyTable();
    return table;
}

const FramesPerSecondType& clsMP3time::FramesPerSecond() {
    static const FramesPerSecondType table = BuildFramesPerSecond();
    return table;
}

bool clsMP3time::refresh() {
    InputFile file;
    static_cast<void>(FileExists(m_FileName, file)); // a file not opened fails below
    return refresh(file);
}

bool clsMP3time::refresh(InputFile& file) {
    ResetFields();
    bool verdict = false;
    try {
        if (file.length()) {
            ReadHeader(file);
            verdict = Verdict();
        }
    } catch (...) {
        verdict = false; // nothing escapes the analyser: the verdict says it
    }
    ReadComplete.raise(verdict);
    return verdict;
}

double clsMP3time::ConvertSeconds(const double& seconds) const {
    return seconds * kSecondsToDays;
}

double clsMP3time::Time() const {
    return static_cast<double>(m_seconds) * kSecondsToDays;
}

void clsMP3time::FileName(const std::string& vData) {
    ResetFields();
    m_FileName = vData;
}

void clsMP3time::ResetFields() {
    m_BitRate = 0;
    m_CRCProtected = false;
    m_Frames = 0;
    m_FrameSize = 0;
    m_seconds = 0;
    m_Frequency = 0;
    m_FileSize = 0;
    m_Version = 0;
    m_Layer = 0;
    m_Padding = false;
    m_PrivateBit = false;
    m_ChannelMode = 0;
    m_ChannelModeExtention = 0;
    m_Copyright = false;
    m_Original = false;
    m_Emphasis = 0;
    m_VersionText.clear();
    m_ChannelModeText.clear();
    m_LayerText.clear();
    m_EmphasisText.clear();
}

// Fails quietly: false for anything that cannot be opened for reading, and then nothing is open.
bool clsMP3time::FileExists(const std::string& path, InputFile& file) {
    return file.open(path);
}

// Fails quietly: ends at the first failure, keeps what it had set, and closes the file on every
// way out.
void clsMP3time::ReadHeader(InputFile& file) {
    Head head;
    const bool read = file.readExactly(head);
    const std::optional<std::int64_t> length = file.length();
    file.close();
    if (!read || !length) {
        return;
    }
    // A length beyond 32 bits saturates rather than wrapping to a negative size.
    m_FileSize = SaturateToInt32(*length);
    ScanHead(head);
}

std::array<std::uint8_t, 2> clsMP3time::ShiftNibble(std::span<const std::uint8_t> bytes) {
    const std::uint8_t b1 = bytes.front();
    const std::uint8_t b2 = bytes[1];
    const std::uint8_t b3 = bytes.back();
    return {static_cast<std::uint8_t>((b1 & 0x0F) << 4 | b2 >> 4),
            static_cast<std::uint8_t>((b2 & 0x0F) << 4 | b3 >> 4)};
}

void clsMP3time::ScanHead(const Head& head) {
    std::int32_t offset = 0;
    while (offset <= kLastScanOffset) {
        // Eight bytes at a time where none can start a sync: a head without one is passed over
        // whole, and that is most of the work on such a file.
        if (offset + kWordBytes <= kLastHeadOffset &&
            !MaySyncAmongEight(head.data() + static_cast<std::size_t>(offset))) {
            offset += kWordBytes;
            continue;
        }
        // Either sync test needs the low four bits of this byte set; most bytes fail here.
        if ((head[offset] & 0x0F) != 0x0F) {
            ++offset;
            continue;
        }
        std::int32_t firstHeaderByte = 0;
        if (header::IsSync(head[offset], head[offset + 1])) {
            firstHeaderByte = offset + 1;
        } else {
            // The sync may start four bits into a byte; at the last offset only two bytes exist.
            const std::size_t available = offset == kLastScanOffset ? 2 : 3;
            const auto shifted =
                ShiftNibble(std::span(head).subspan(static_cast<std::size_t>(offset), available));
            if (!header::IsSync(shifted[0], shifted[1])) {
                ++offset;
                continue;
            }
            // The candidate is taken from the whole bytes after the hit, not re-aligned.
            firstHeaderByte = offset + 2;
        }
        if (firstHeaderByte + 2 > kLastHeadOffset) {
            return;
        }
        const HeaderBytes headerBytes{head[firstHeaderByte], head[firstHeaderByte + 1],
                                      head[firstHeaderByte + 2]};
        if (TestCandidate(headerBytes)) {
            DecodeHeader(headerBytes);
            return;
        }
        offset += kSkipAfterRejection;
    }
}

// Decodes straight into the fields, so a rejected candidate leaves its values behind.
bool clsMP3time::TestCandidate(const HeaderBytes& headerBytes) {
    const std::uint8_t byte1 = headerBytes[0];
    const std::uint8_t byte2 = headerBytes[1];
    m_Version = header::VersionBits(byte1);
    m_Layer = header::LayerBits(byte1);
    m_CRCProtected = header::HasCrc(byte1);
    const unsigned column = BitRateColumn(m_Version, m_Layer);
    m_BitRate = BitRateTable()[BitRateCell(column, header::BitrateIndex(byte2))] * 1000;
    m_Frequency = FrequencyTable()[FrequencyCell(m_Version, header::SampleRateIndex(byte2))];
    return m_Frequency != kReservedFrequency && m_BitRate != 0;
}

void clsMP3time::DecodeHeader(const HeaderBytes& headerBytes) {
    const std::uint8_t byte2 = headerBytes[1];
    const std::uint8_t byte3 = headerBytes[2];
    m_Padding = header::IsPadded(byte2);
    m_PrivateBit = header::IsPrivate(byte2);
    m_ChannelMode = header::ChannelModeBits(byte3);
    m_ChannelModeExtention = header::ModeExtensionBits(byte3);
    m_Copyright = header::IsCopyright(byte3);
    m_Original = header::IsOriginal(byte3);
    m_Emphasis = header::EmphasisBits(byte3);

    m_VersionText = header::VersionName(m_Version);

    m_LayerText = header::LayerName(m_Layer);
    if (m_Frequency == 0) {
        return; // the reserved version id: no frame size can be formed
    }
    const double bitsPerSample = static_cast<double>(m_BitRate) / static_cast<double>(m_Frequency);
    double frameSize = 0.0;
    switch (m_Layer) {
    case kLayerIII:
    case kLayerII:
        frameSize = bitsPerSample * 144.0;
        break;
    case kLayerI:
        frameSize = (bitsPerSample * 12.0 + (m_Padding ? 1.0 : 0.0)) * 4.0;
        break;
    default:
        return; // the scan never accepts layer code 0
    }

    m_ChannelModeText = header::ChannelModeName(m_ChannelMode);
    if (m_ChannelMode == kJointStereo) {
        if (m_Version < kVersion1) {
            frameSize = TruncateAndHalve(frameSize);
        }
        if (m_Version == kVersion25) {
            frameSize = TruncateAndHalve(frameSize);
        }
    } else if (m_ChannelMode == kSingleChannel && m_Version < kVersion1) {
        frameSize = TruncateAndHalve(frameSize);
    }

    m_EmphasisText = header::EmphasisName(m_Emphasis);

    const double wholeFrameSize = std::trunc(frameSize);
    m_FrameSize = SaturateToInt32(wholeFrameSize);
    m_Frames = SaturateToInt32(RoundHalfEven(static_cast<double>(m_FileSize) / wholeFrameSize));
    const double framesPerSecond = FramesPerSecond()[header::SampleRateIndex(byte2)];
    // Written last: a play length of 0 means "not decoded" to the verdict.
    m_seconds = SaturateToInt32(RoundHalfEven(static_cast<double>(m_Frames) / framesPerSecond));
}

bool clsMP3time::Verdict() const {
    return m_Frequency != kReservedFrequency && m_BitRate != 0 && m_Frequency != 0 &&
           m_FileSize != 0 && m_seconds != 0 && m_FrameSize != 0;
}

} // namespace quaverly
