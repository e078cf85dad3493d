/*
 * Checks how the analyser looks for a frame header in the first bytes of a file and which fields
 * it leaves behind. A ScanCase describes a file by its size and the bytes placed in it, together
 * with the values expected after refresh(); three helper functions fill the columns that many rows
 * share. The rows keep three outcomes apart: an accepted header, candidates that were rejected but
 * leave their fields set, and no candidate at all. A second suite moves one header across many
 * offsets, up to the end of the head.
 */
#include "Fixtures.h"
#include "clsMP3time.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace quaverly {
namespace {

using testing::Hex;
using testing::Placed;
using testing::TempFolder;
using testing::WriteFile;

// The size for rows that do not test the size, far above the 4096 bytes of the head.
constexpr std::int64_t kFourMillion = 4000000;

// Tag-like text without a 255 byte and without a byte whose low nibble is F, so that
// neither sync test can hit inside it.
std::vector<std::uint8_t> TagText(std::size_t length) {
    // A new pattern has to keep clear of letters such as "o", which is 6F and would look like the
    // first half of a shifted sync.
    const std::string pattern = "Artist Title 1999 ";
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < length; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(pattern[i % pattern.size()]));
    }
    return bytes;
}

struct ScanCase {
    const char* name;
    std::int64_t fileSize;
    std::vector<Placed> placed;
    // What the analyser holds afterwards.
    bool verdict = false;
    // Kept apart from `fileSize`, the size written to disk, because the analyser can report
    // another one: the file of 4095 bytes gives 0.
    std::int32_t FileSize = 0;
    // Version and Layer are the raw header bits. In FF FB the second byte is 1111 1011: version
    // bits 11 are 3 (MPEG-1), layer bits 01 are 1 (Layer III), and the last bit, 1, means no CRC.
    std::uint8_t Version = 0;
    std::uint8_t Layer = 0;
    bool CRCProtected = false;
    std::int32_t BitRate = 0;
    std::int32_t Frequency = 0;
    std::string LayerText; // empty when no candidate was accepted
    std::int32_t FrameSize = 0;
};

void PrintTo(const ScanCase& c, std::ostream* out) {
    *out << c.name;
}

class Scan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(Scan, LeavesTheFieldsOfItsWayOut) {
    const ScanCase& c = GetParam();
    TempFolder folder;
    const std::string file = folder / "scan.mp3";
    WriteFile(file, c.fileSize, c.placed);

    clsMP3time analyser;
    analyser.FileName(file);
    std::vector<bool> raised;
    // Connected before refresh(), so that the vector catches each signal; the comparison below
    // then demands exactly one, with the same verdict that refresh() returns.
    analyser.ReadComplete.connect([&](bool success) { raised.push_back(success); });
    EXPECT_EQ(analyser.refresh(), c.verdict);
    EXPECT_EQ(raised, std::vector<bool>{c.verdict});
    EXPECT_EQ(analyser.FileSize(), c.FileSize);
    EXPECT_EQ(analyser.Version(), c.Version);
    EXPECT_EQ(analyser.Layer(), c.Layer);
    EXPECT_EQ(analyser.CRCProtected(), c.CRCProtected);
    EXPECT_EQ(analyser.BitRate(), c.BitRate);
    EXPECT_EQ(analyser.Frequency(), c.Frequency);
    EXPECT_EQ(analyser.LayerText(), c.LayerText);
    EXPECT_EQ(analyser.FrameSize(), c.FrameSize);
    // The layer text, not the verdict, tells whether a header was accepted: the row with the
    // reserved version has a verdict of false and still a layer text.
    if (c.LayerText.empty()) {
        // Nothing accepted: the decoding fields stay as ResetFields left them.
        EXPECT_FALSE(analyser.Padding());
        EXPECT_FALSE(analyser.PrivateBit());
        EXPECT_EQ(analyser.ChannelMode(), 0);
        EXPECT_EQ(analyser.ChannelModeExtention(), 0);
        EXPECT_FALSE(analyser.Copyright());
        EXPECT_FALSE(analyser.Original());
        EXPECT_EQ(analyser.Emphasis(), 0);
        EXPECT_EQ(analyser.VersionText(), "");
        EXPECT_EQ(analyser.ChannelModeText(), "");
        EXPECT_EQ(analyser.EmphasisText(), "");
        EXPECT_EQ(analyser.Frames(), 0);
        EXPECT_EQ(analyser.seconds(), 0);
    }
}

// The accepted MPEG-1 Layer III, 128 kbit/s, 44100 Hz header FF FB 90 64 of many rows.
ScanCase Accepted(const char* name, std::vector<Placed> placed,
                  std::int64_t fileSize = kFourMillion) {
    // 417 is the frame size 144 * 128000 / 44100 = 417.96, cut to whole bytes.
    return {
        name,   fileSize, std::move(placed), true, static_cast<std::int32_t>(fileSize), 3, 1, false,
        128000, 44100,    "Layer III",       417};
}

ScanCase NothingAccepted(const char* name, std::vector<Placed> placed, std::int64_t fileSize,
                         std::int32_t expectedFileSize) {
    return {name, fileSize, std::move(placed), false, expectedFileSize, 0, 0, false, 0, 0, "", 0};
}

// A rejected candidate leaves its version, layer and rates but no layer text or frame size. FF FB
// 9C 64 keeps 128000 from its bit rate index 9 and gets 99999 for its sampling rate index 3.
ScanCase Rejected(const char* name, std::vector<Placed> placed, std::uint8_t version,
                  std::uint8_t layer, std::int32_t bitRate, std::int32_t frequency) {
    return {name,  kFourMillion, std::move(placed), false,     kFourMillion, version,
            layer, false,        bitRate,           frequency, "",           0};
}

// After a rejection at offset 0 the scan goes on at offset 5, so a header at 4 is missed and one
// at 6 is found. A shifted sync starts in a low nibble F, and the four bytes after it are read as
// they stand: in 0F FF B9 06 40, B9 is 1011 1001, giving version 3 and layer 0, and the candidate
// is rejected. An aligned header needs 4 bytes and a shifted one 5, so in a head of 0x1000 bytes
// the last offsets that fit are 0xFFC and 0xFFB.
INSTANTIATE_TEST_SUITE_P(
    Head, Scan,
    ::testing::Values(
        Accepted("HeaderAtOffset0", {{0, Hex("FF FB 90 64")}}),
        ScanCase{"ProtectionBitZeroMeansCrc",
                 kFourMillion,
                 {{0, Hex("FF FA 90 64")}},
                 true,
                 kFourMillion,
                 3,
                 1,
                 true,
                 128000,
                 44100,
                 "Layer III",
                 417},
        Accepted("HeaderAfterTag", {{0, TagText(0x6E)}, {0x6E, Hex("FF FB 90 64")}}),
        Accepted("FalseSyncWithBitRateIndex15", {{0, Hex("FF FB F0 00")}, {6, Hex("FF FB 90 64")}}),
        Rejected("SkipOfFiveMissesHeaderAtOffset4",
                 {{0, Hex("FF FB 00 00")}, {4, Hex("FF FB 90 64")}}, 3, 1, 0, 44100),
        Rejected("ByteFFBeforeHeaderIsTakenAsSync", {{0, Hex("FF FF FB 90 64")}}, 3, 3, 0, 32000),
        Accepted("LowNibbleFBeforeHeaderHitsShifted", {{0, Hex("0F FF FB 90 64")}}),
        Accepted("ShiftedSyncAcceptsFE", {{0, Hex("0F FE FB 90 64")}}),
        NothingAccepted("ShiftedSyncNeedsFEOrFF", {{0, Hex("0F FD FB 90 64")}}, kFourMillion,
                        kFourMillion),
        Rejected("FourBitShiftedHeaderIsNotRealigned", {{0, Hex("0F FF B9 06 40")}}, 3, 0, 0,
                 48000),
        Accepted("ScanGoesOnFiveAfterShiftedRejection",
                 {{0, Hex("0F FF B9 06 40")}, {5, Hex("FF FB 90 64")}}),
        Rejected("SamplingRateIndex3", {{0, Hex("FF FB 9C 64")}}, 3, 1, 128000, 99999),
        ScanCase{"ReservedVersionIsAccepted",
                 kFourMillion,
                 {{0, Hex("FF EB 90 64")}},
                 false,
                 kFourMillion,
                 1,
                 1,
                 false,
                 128000,
                 0,
                 "Layer III",
                 0},
        Rejected("LastRejectedCandidateStays",
                 {{0, Hex("FF FB 00 00")}, {0x0A, Hex("FF F5 FC 00")}}, 2, 2, 0, 99999),
        NothingAccepted("SyncNeedsTopThreeBits", {{0, Hex("FF DB 90 64")}}, kFourMillion,
                        kFourMillion),
        NothingAccepted("NoSyncAtAll", {{0, std::vector<std::uint8_t>(5000, 0x41)}}, 5000, 5000),
        NothingAccepted("HeaderOnlyBeyondTheHead", {{5000, Hex("FF FB 90 64")}}, kFourMillion,
                        kFourMillion),
        NothingAccepted("AlignedHeaderCutByEndOfHead", {{0xFFD, Hex("FF FB 90 64")}}, kFourMillion,
                        kFourMillion),
        Accepted("AlignedHeaderEndingAtEndOfHead", {{0xFFC, Hex("FF FB 90 64")}}),
        NothingAccepted("ShiftedHeaderCutByEndOfHead", {{0xFFC, Hex("0F FF FB 90 64")}},
                        kFourMillion, kFourMillion),
        Accepted("ShiftedHeaderEndingAtEndOfHead", {{0xFFB, Hex("0F FF FB 90 64")}}),
        NothingAccepted("ShiftedSyncAtLastOffset", {{0xFFE, Hex("0F FF")}}, kFourMillion,
                        kFourMillion),
        ScanCase{"Mpeg25Layer3UsesTheMpeg2Column",
                 kFourMillion,
                 {{0, Hex("FF E3 90 64")}},
                 true,
                 kFourMillion,
                 0,
                 1,
                 false,
                 80000,
                 11025,
                 "Layer III",
                 261},
        ScanCase{"Mpeg1Layer1LargestBitRate",
                 kFourMillion,
                 {{0, Hex("FF FF E0 04")}},
                 true,
                 kFourMillion,
                 3,
                 3,
                 false,
                 448000,
                 44100,
                 "Layer I",
                 487},
        ScanCase{"HeadOfExactly4096Bytes",
                 4096,
                 {{0, Hex("FF FB 90 64")}},
                 false,
                 4096,
                 3,
                 1,
                 false,
                 128000,
                 44100,
                 "Layer III",
                 417},
        NothingAccepted("FileOf4095BytesFailsTheRead", {{0, Hex("FF FB 90 64")}}, 4095, 0),
        NothingAccepted("EmptyFile", {}, 0, 0)),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

// The scan passes over bytes that cannot start a sync several at a time: a sync, whole or four
// bits in, is found wherever it starts among them, up to the last offset a header fits at.
class SyncAfterText : public ::testing::TestWithParam<std::int64_t> {};

TEST_P(SyncAfterText, IsFoundWhereverItStarts) {
    const std::int64_t at = GetParam();
    constexpr auto kHead = static_cast<std::int64_t>(clsMP3time::kHeadSize);
    TempFolder folder;
    // The expected text is empty where the header's last byte would lie outside the head. At
    // offset 4092 the whole form ends at 4095 and is found, while the shifted one would end at
    // 4096 and is not.
    for (const auto& [name, bytes, layerText] :
         {std::tuple{"whole", "FF FB 90 64", at + 3 < kHead ? "Layer III" : ""},
          std::tuple{"shifted", "0F FF FB 90 64", at + 4 < kHead ? "Layer III" : ""}}) {
        SCOPED_TRACE(name);
        const std::string file = folder / (std::string(name) + ".mp3");
        std::vector<Placed> placed = {{at, Hex(bytes)}};
        // The text ends exactly where the header starts; at offset 0 there is no room for any.
        if (at > 0) {
            placed.insert(placed.begin(), {0, TagText(static_cast<std::size_t>(at))});
        }
        WriteFile(file, kFourMillion, placed);
        clsMP3time analyser;
        analyser.FileName(file);
        // The verdict is dropped on purpose: this test asks just whether the header was found,
        // which the layer text shows.
        static_cast<void>(analyser.refresh());
        EXPECT_EQ(analyser.LayerText(), layerText);
    }
}

// The offsets lie closely around 8, 16 and 24, where a scan that takes several bytes at a time
// could slip, and around the last places where a header fits. At 4093 neither form fits any more.
INSTANTIATE_TEST_SUITE_P(Head, SyncAfterText,
                         ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                           17, 23, 24, 25, 4085, 4086, 4087, 4088, 4089, 4090, 4091,
                                           4092, 4093));

} // namespace
} // namespace quaverly
