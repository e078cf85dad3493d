#include "BlockSource.h"
#include "Crc16Arc.h"
#include "Crc16ArcWays.h"
#include "FrameCrc.h"
#include "FrameHeader.h"
#include "GainUndo.h"
#include "InputFile.h"
#include "ReadWindow.h"
#include "StreamFixtures.h"
#include "TagFrames.h"
#include "TagItems.h"

#include <algorithm>
#include <bit>
#include <gtest/gtest.h>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

// The LAME tag's layouts and CRCs, the gain tools' undo and where they keep it. Real encodes
// and real mp3gain output are checked in LameCorpusTest.cpp.
namespace quaverly::exact {
namespace {

using testing::ByteString;
using testing::Hex;
using testing::Stream;
using testing::TempFolder;
using testing::Text;
using TagCrc = LameIntegrity::TagCrc;

ByteString Joined(std::initializer_list<ByteString> parts) {
    ByteString all;
    for (const ByteString& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The register shifted bit by bit: the sliced tables and the folding must agree with it.
std::uint16_t BitByBitCrc16Arc(Bytes bytes, std::uint16_t crc = 0) {
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 1U) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1);
        }
    }
    return crc;
}

TEST(Crc16Arc, GivesTheCheckValueOfItsKind) {
    EXPECT_EQ(Crc16Arc(Text("123456789")), 0xBB3D);
    EXPECT_EQ(Crc16Arc({}), 0);
}

TEST(Crc16Arc, AgreesWithTheBitwiseRegisterOverEveryLengthAndSplit) {
    ByteString bytes(41);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0xC7});
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        const Bytes whole = Bytes(bytes).first(length);
        ASSERT_EQ(Crc16Arc(whole), BitByBitCrc16Arc(whole)) << length << " bytes";
        for (std::size_t split = 0; split <= length; ++split) {
            MusicCrc music;
            music.add(whole.first(split));
            music.add(whole.subspan(split));
            ASSERT_EQ(music.value(), Crc16Arc(whole)) << length << " bytes split at " << split;
            ASSERT_EQ(music.bytes(), static_cast<std::int64_t>(length));
        }
    }
}

// Long spans go in as blocks of lanes side by side: every length around a block's edges, from
// a start at any alignment and a register carried in, agrees with the register shifted bit by bit.
TEST(Crc16Arc, AgreesWithTheBitwiseRegisterOverBlocksOfLanes) {
    ByteString bytes(1100);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 3) * 7 + 0x5A);
    }
    for (const std::size_t length : {15U, 16U, 17U, 63U, 64U, 65U, 79U, 80U, 81U, 255U, 256U, 257U,
                                     263U, 511U, 512U, 520U, 767U, 1024U, 1090U}) {
        for (const std::size_t start : {0U, 1U, 3U, 7U, 8U, 15U}) {
            const Bytes span = Bytes(bytes).subspan(start, length);
            ASSERT_EQ(Crc16Arc(span), BitByBitCrc16Arc(span)) << length << " bytes from " << start;
            for (const std::size_t split : {1U, 9U, 100U, 255U}) {
                if (split > length) {
                    continue;
                }
                MusicCrc music;
                music.add(span.first(split));
                music.add(span.subspan(split));
                ASSERT_EQ(music.value(), BitByBitCrc16Arc(span))
                    << length << " bytes from " << start << " split at " << split;
            }
        }
    }
}

// The fold constants are remainders of powers of x: a single bit followed by zeros leaves that
// remainder in the register, and a power below the generator's degree is its own remainder.
TEST(Crc16Arc, PowersOfXAreTheRegisterOfASingleBit) {
    for (std::size_t power = 0; power < 16; ++power) {
        ASSERT_EQ(PowerOfXModGenerator(power), 0x8000U >> power) << "x^" << power;
    }
    ByteString message(100);
    for (std::size_t power = 16; power < 8 * message.size() + 16; ++power) {
        // The bit `power - 16` places before the end: byte 0's bits come first lowest first.
        const std::size_t before = power - 16;
        const std::size_t bytes = before / 8 + 1;
        std::fill(message.begin(), message.end(), std::uint8_t{0});
        message[0] = static_cast<std::uint8_t>(1U << (8 * bytes - 1 - before));
        ASSERT_EQ(PowerOfXModGenerator(power), BitByBitCrc16Arc(Bytes(message).first(bytes)))
            << "x^" << power;
    }
}

// Each way of taking the CRC, whichever one this processor is given: the folding runs only
// where the processor has carry-less multiplication.
struct CrcWay {
    const char* name;
    std::uint16_t (*crc)(Bytes, std::uint16_t);
    bool needsFolding = false;
};

void PrintTo(const CrcWay& way, std::ostream* out) {
    *out << way.name;
}

class Crc16ArcWay : public ::testing::TestWithParam<CrcWay> {
protected:
    void SetUp() override {
        if (GetParam().needsFolding && !Available(FoldWidth::Narrow)) {
            GTEST_SKIP() << "no carry-less multiplication on this processor";
        }
    }

    static ByteString Pattern(std::size_t size) {
        ByteString bytes(size);
        for (std::size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<std::uint8_t>(i * 167 + (i >> 4) * 29 + (i >> 9) + 0x3C);
        }
        return bytes;
    }
};

// Every length up to several stripes of folded chunks, from every alignment of a chunk, and with
// a register carried in that meets the first two bytes.
TEST_P(Crc16ArcWay, AgreesWithTheBitwiseRegisterOverEveryLengthAndAlignment) {
    const ByteString bytes = Pattern(16 + 700);
    for (const std::uint16_t carried :
         {std::uint16_t{0}, std::uint16_t{0xFFFF}, std::uint16_t{0x8001}, std::uint16_t{0x5AC3}}) {
        for (std::size_t start = 0; start < 16; ++start) {
            for (std::size_t length = 0; start + length <= bytes.size(); ++length) {
                const Bytes span = Bytes(bytes).subspan(start, length);
                ASSERT_EQ(GetParam().crc(span, carried), BitByBitCrc16Arc(span, carried))
                    << length << " bytes from " << start << ", register " << carried;
            }
        }
    }
}

// A long span taken in two pieces, split anywhere: the second goes on from the first's register.
TEST_P(Crc16ArcWay, AgreesWithTheBitwiseRegisterOverEverySplit) {
    const ByteString bytes = Pattern(4099);
    const Bytes whole(bytes);
    const std::uint16_t expected = BitByBitCrc16Arc(whole);
    for (std::size_t split = 0; split <= whole.size(); ++split) {
        const std::uint16_t first = GetParam().crc(whole.first(split), 0);
        ASSERT_EQ(GetParam().crc(whole.subspan(split), first), expected) << "split at " << split;
    }
}

// Bytes of every value, all ones and all zeros, at lengths where the lanes are put together.
TEST_P(Crc16ArcWay, AgreesWithTheBitwiseRegisterOverUniformAndRandomBytes) {
    std::uint32_t state = 0x2545F491;
    ByteString random(70000);
    for (std::uint8_t& byte : random) {
        state = state * 1664525U + 1013904223U;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    for (const std::size_t length : {4096U, 65536U, 65536U + 17U, 69999U}) {
        for (const std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
            const ByteString uniform(length, fill);
            ASSERT_EQ(GetParam().crc(uniform, 0), BitByBitCrc16Arc(uniform))
                << length << " bytes of " << int{fill};
        }
        const Bytes span = Bytes(random).first(length);
        ASSERT_EQ(GetParam().crc(span, 0x1D0F), BitByBitCrc16Arc(span, 0x1D0F))
            << length << " random bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Crc16Arc, Crc16ArcWay,
                         ::testing::Values(CrcWay{"Tables", &Crc16ArcByTables},
                                           CrcWay{"Folding", &Crc16ArcByFolding, true},
                                           CrcWay{"Chosen", &Crc16Arc}),
                         [](const auto& info) { return std::string(info.param.name); });

// The Music CRC of pieces of every size, the tiny ones that wait for a whole stripe among them,
// whether the pieces are folded, narrow or wide, or go through the tables.
class MusicCrcWay : public ::testing::TestWithParam<FoldWidth> {
protected:
    void SetUp() override {
        if (!Available(GetParam())) {
            GTEST_SKIP() << "this processor does not fold so";
        }
    }
};

TEST_P(MusicCrcWay, AgreesWithTheBitwiseRegisterOverPiecesOfEverySize) {
    ByteString bytes(20000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 89 + (i >> 5) * 13 + 0xA7);
    }
    const Bytes all(bytes);
    for (const std::size_t largest : {1U, 2U, 15U, 16U, 17U, 33U, 70U, 500U, 4100U}) {
        MusicCrc music(GetParam());
        ASSERT_EQ(music.value(), 0);
        std::size_t at = 0;
        for (std::size_t piece = 0; at < all.size(); ++piece) {
            // Sizes from none up to the largest, in an order that is no multiple of a chunk.
            const std::size_t size =
                std::min((piece * 7 + piece / 3) % (largest + 1), all.size() - at);
            music.add(all.subspan(at, size));
            at += size;
            if (piece % 97 == 0) {
                ASSERT_EQ(music.value(), BitByBitCrc16Arc(all.first(at)))
                    << at << " bytes in pieces of up to " << largest;
            }
        }
        ASSERT_EQ(music.value(), BitByBitCrc16Arc(all)) << "pieces of up to " << largest;
        ASSERT_EQ(music.bytes(), static_cast<std::int64_t>(all.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Crc16Arc, MusicCrcWay,
                         ::testing::Values(FoldWidth::None, FoldWidth::Narrow, FoldWidth::Wide),
                         [](const auto& info) {
                             return std::string(info.param == FoldWidth::None     ? "Tables"
                                                : info.param == FoldWidth::Narrow ? "Folding"
                                                                                  : "WideFolding");
                         });

struct UndoText {
    const char* name;
    std::string_view value;
    std::optional<GainUndo> undo;
};

const UndoText kUndoTexts[] = {
    {"RaiseUndone", "-002,-002,N", GainUndo{-2, -2, false}},
    {"CutUndone", "+001,+001,N", GainUndo{1, 1, false}},
    {"ChannelsApart", "+003,-010,N", GainUndo{3, -10, false}},
    {"Wrapped", "-002,-002,Y", GainUndo{-2, -2, true}},
    {"WithoutSignsOrZeros", "5,0,N", GainUndo{5, 0, false}},
    {"ZeroAfterTheFlag", std::string_view("-002,-002,N\0", 12), GainUndo{-2, -2, false}},
    {"Empty", "", std::nullopt},
    {"RightChannelMissing", "-002,N", std::nullopt},
    {"FlagMissing", "-002,-002", std::nullopt},
    {"FlagUnknown", "-002,-002,X", std::nullopt},
    {"TextAfterTheFlag", "-002,-002,NO", std::nullopt},
    {"SemicolonBetween", "-002;-002,N", std::nullopt},
    {"NotANumber", "abc,-002,N", std::nullopt},
    {"BeyondAByte", "+256,+001,N", std::nullopt},
};

void PrintTo(const UndoText& row, std::ostream* out) {
    *out << row.name;
}

class GainUndoText : public ::testing::TestWithParam<UndoText> {};

TEST_P(GainUndoText, ReadsAsMp3gainWritesIt) {
    const UndoText& row = GetParam();
    const auto undo = ParseGainUndo(row.value);
    ASSERT_EQ(undo.has_value(), row.undo.has_value());
    if (undo) {
        EXPECT_EQ(undo->left, row.undo->left);
        EXPECT_EQ(undo->right, row.undo->right);
        EXPECT_EQ(undo->wrapped, row.undo->wrapped);
    }
}

INSTANTIATE_TEST_SUITE_P(GainUndo, GainUndoText, ::testing::ValuesIn(kUndoTexts),
                         [](const auto& info) { return std::string(info.param.name); });

ByteString ApeItem(std::string_view key, std::string_view value) {
    return Joined({testing::LittleEndian32(static_cast<std::uint32_t>(value.size())),
                   testing::LittleEndian32(0), Text(key), ByteString{0}, Text(value)});
}

ByteString ApeTag(const ByteString& items, std::uint32_t count, bool withHeader) {
    const auto size = static_cast<std::uint32_t>(items.size() + 32);
    const ByteString footer = testing::ApeBlock(size, testing::kApeFooterAfterAHeader);
    ByteString block = footer;
    std::copy_n(testing::LittleEndian32(count).begin(), 4, block.begin() + 16);
    ByteString header = block;
    std::copy_n(testing::LittleEndian32(testing::kApeHeader).begin(), 4, header.begin() + 20);
    return withHeader ? Joined({header, items, block}) : Joined({items, block});
}

TEST(ApeItemValue, FindsTheItemByItsKeyInAnyCase) {
    const ByteString items =
        Joined({ApeItem("MP3GAIN_MINMAX", "186,210"), ApeItem("MP3GAIN_UNDO", "-002,-002,N")});
    for (const bool withHeader : {false, true}) {
        const ByteString tag = ApeTag(items, 2, withHeader);
        EXPECT_EQ(ApeItemValue(tag, "MP3GAIN_UNDO"), "-002,-002,N") << withHeader;
        EXPECT_EQ(ApeItemValue(tag, "mp3gain_undo"), "-002,-002,N") << withHeader;
        EXPECT_EQ(ApeItemValue(tag, "MP3GAIN_MINMAX"), "186,210") << withHeader;
        EXPECT_EQ(ApeItemValue(tag, "REPLAYGAIN_TRACK_GAIN"), std::nullopt) << withHeader;
    }
    // the header alone, as where the tag is read from its start
    const ByteString withHeader = ApeTag(items, 2, true);
    EXPECT_EQ(ApeItemValue(Bytes(withHeader).first(withHeader.size() - 32), "MP3GAIN_UNDO"),
              "-002,-002,N");
}

TEST(ApeItemValue, GivesNothingWhereTheSizesDoNotFit) {
    ByteString overrun = ApeItem("MP3GAIN_UNDO", "-002,-002,N");
    overrun[0] = 200; // the value would run past the footer
    EXPECT_EQ(ApeItemValue(ApeTag(overrun, 1, false), "MP3GAIN_UNDO"), std::nullopt);
    // more items counted than there are
    EXPECT_EQ(ApeItemValue(ApeTag(ApeItem("A", "1"), 3, false), "MP3GAIN_UNDO"), std::nullopt);
    ByteString tooLarge = ApeTag(ApeItem("MP3GAIN_UNDO", "-002,-002,N"), 1, false);
    tooLarge[tooLarge.size() - 32 + 13] = 0x10; // the size claims more than the bytes
    EXPECT_EQ(ApeItemValue(tooLarge, "MP3GAIN_UNDO"), std::nullopt);
    EXPECT_EQ(ApeItemValue(Text("not a tag at all, but long enough for a footer"), "A"),
              std::nullopt);
}

ByteString Syncsafe(std::uint32_t size) {
    return {static_cast<std::uint8_t>(size >> 21 & 0x7F),
            static_cast<std::uint8_t>(size >> 14 & 0x7F),
            static_cast<std::uint8_t>(size >> 7 & 0x7F), static_cast<std::uint8_t>(size & 0x7F)};
}

ByteString Id3v2Frame(std::uint8_t major, std::string_view id, const ByteString& data,
                      std::uint8_t format = 0) {
    const auto size = static_cast<std::uint32_t>(data.size());
    return Joined({Text(id), major == 4 ? Syncsafe(size) : testing::BigEndian32(size),
                   ByteString{0, format}, data});
}

ByteString Id3v2Tag(std::uint8_t major, std::uint8_t flags, const ByteString& frames) {
    return Joined({Text("ID3"), ByteString{major, 0, flags},
                   Syncsafe(static_cast<std::uint32_t>(frames.size() + 64)), frames,
                   ByteString(64, 0)});
}

ByteString Latin1UserText(std::string_view description, std::string_view value) {
    return Joined({ByteString{0}, Text(description), ByteString{0}, Text(value)});
}

struct UserTextCase {
    const char* name;
    ByteString tag;
    std::optional<std::string> value;
};

// A frame of 300 bytes before the user text: read as a plain number, its syncsafe size in v2.4
// would be 556 and the user text would be missed.
const ByteString kLongTitle = Joined({ByteString{0}, ByteString(299, 'a')});

const UserTextCase kUserTexts[] = {
    {"Version3",
     Id3v2Tag(3, 0, Id3v2Frame(3, "TXXX", Latin1UserText("MP3GAIN_UNDO", "+001,+001,N"))),
     "+001,+001,N"},
    {"Version4AfterALongFrame",
     Id3v2Tag(4, 0,
              Joined({Id3v2Frame(4, "TIT2", kLongTitle),
                      Id3v2Frame(4, "TXXX", Latin1UserText("MP3GAIN_MINMAX", "186,210")),
                      Id3v2Frame(4, "TXXX", Latin1UserText("MP3GAIN_UNDO", "-002,-002,N"))})),
     "-002,-002,N"},
    {"DescriptionInAnyCase",
     Id3v2Tag(3, 0, Id3v2Frame(3, "TXXX", Latin1UserText("mp3gain_undo", "+001,+001,N"))),
     "+001,+001,N"},
    {"Utf16WithByteOrderMarks",
     Id3v2Tag(
         3, 0,
         Id3v2Frame(
             3, "TXXX",
             Joined({ByteString{1, 0xFF, 0xFE},
                     Hex("4D 00 50 00 33 00 47 00 41 00 49 00 4E 00 5F 00 55 00 4E 00 44 00 4F 00"),
                     ByteString{0, 0, 0xFE, 0xFF},
                     Hex("00 2B 00 30 00 30 00 31 00 2C 00 2B 00 30 00 30 00 31 00 2C 00 4E"),
                     ByteString{0, 0}}))),
     "+001,+001,N"},
    // mp3gain sets the whole tag's unsynchronisation flag; a 0xFF in a value is then followed by
    // a zero that is not part of it
    {"Version4Unsynchronised",
     Id3v2Tag(
         4, 0x80,
         Id3v2Frame(4, "TXXX", Joined({Latin1UserText("MP3GAIN_UNDO", "+001,"), Hex("FF 00 31")}))),
     "+001,\xC3\xBF"
     "1"},
    // v2.3 counts a frame's size after the zeros are taken out: "\xFF\xE0" is stored as FF 00 E0
    {"Version3Unsynchronised",
     Id3v2Tag(
         3, 0x80,
         Joined({Text("TXXX"), testing::BigEndian32(5), ByteString{0, 0}, Hex("00 41 00 FF 00 E0"),
                 Id3v2Frame(3, "TXXX", Latin1UserText("MP3GAIN_UNDO", "+001,+001,N"))})),
     "+001,+001,N"},
    {"OtherDescriptionOnly",
     Id3v2Tag(3, 0, Id3v2Frame(3, "TXXX", Latin1UserText("MP3GAIN_MINMAX", "186,210"))),
     std::nullopt},
    {"Version2", Joined({Text("ID3"), ByteString{2, 0, 0}, Syncsafe(40), ByteString(40, 0)}),
     std::nullopt},
    {"FrameRunningPastTheTag",
     Id3v2Tag(3, 0,
              Joined({Text("TXXX"), testing::BigEndian32(5000), ByteString{0, 0},
                      Latin1UserText("MP3GAIN_UNDO", "+001,+001,N")})),
     std::nullopt},
};

void PrintTo(const UserTextCase& row, std::ostream* out) {
    *out << row.name;
}

class Id3v2UserTextFrame : public ::testing::TestWithParam<UserTextCase> {};

TEST_P(Id3v2UserTextFrame, GivesTheValueOfTheDescription) {
    EXPECT_EQ(Id3v2UserText(GetParam().tag, "MP3GAIN_UNDO"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(TagItems, Id3v2UserTextFrame, ::testing::ValuesIn(kUserTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// The CRC of a tag frame's first 190 bytes, where LAME stores it for an MPEG-1 stereo frame.
testing::Inside TagCrcOf(const ByteString& xing) {
    Stream frame;
    frame.frame(testing::kL3At128k, 417, {{36, xing}});
    const std::uint16_t crc = Crc16Arc(Bytes(frame.data()).first(190));
    return {190, {static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)}};
}

enum class Seal { No, Yes };

// The tag frame's LAME tag, read from a file of that frame and 40 more. Sealed, the tag gets the
// tag CRC LAME would give it before `more` changes the frame.
std::optional<TagFrame> ReadTag(const ByteString& xing,
                                const std::vector<testing::Inside>& more = {},
                                Seal seal = Seal::No) {
    std::vector<testing::Inside> inside{{36, xing}};
    if (seal == Seal::Yes) {
        inside.push_back(TagCrcOf(xing));
    }
    inside.insert(inside.end(), more.begin(), more.end());
    Stream stream;
    stream.frame(testing::kL3At128k, 417, inside);
    testing::Vbr40(stream);
    const TempFolder folder;
    const std::string path = folder / "tagged.mp3";
    stream.write(path);
    InputFile file;
    if (!file.open(path)) {
        return std::nullopt;
    }
    BlockSource source(file, nullptr);
    std::vector<std::uint8_t> storage;
    Window window(source, storage, static_cast<std::int64_t>(stream.data().size()));
    const auto header = ReadFrameHeader(stream.data());
    return ReadTagFrame(window, Located{0, *header, 417, 0});
}

// "Xing", the flags, frames and bytes, the table and quality where the flags say so, then the
// LAME tag: its version text padded to 21 bytes, delay 576 and padding 1000, `rest`.
ByteString XingWith(std::uint32_t flags, std::string_view version, const ByteString& rest = {}) {
    ByteString versionField = Text(version);
    versionField.resize(21, 0);
    return Joined({Text("Xing"), testing::BigEndian32(flags), testing::BigEndian32(40),
                   testing::BigEndian32(417 + 20860), ByteString((flags & 4) != 0 ? 100 : 0, 0),
                   ByteString((flags & 8) != 0 ? 4 : 0, 0), versionField, Hex("24 03 E8"), rest});
}

struct Layout {
    const char* name;
    ByteString xing;
    std::vector<testing::Inside> more;
    TagCrc tagCrc;
    bool gapless;
    Seal seal = Seal::No;
};

// The LAME tag of a 0x0F Xing frame at 36 starts at 156: its tag CRC at 190.
constexpr std::size_t kLameAt = 156;

const Layout kLayouts[] = {
    {"Lame3100AsEncoded", XingWith(0x0F, "LAME3.100"), {}, TagCrc::Matches, true, Seal::Yes},
    {"Lame3100WithItsDelayChanged",
     XingWith(0x0F, "LAME3.100"),
     {{kLameAt + 21, Hex("25")}},
     TagCrc::Fails,
     false,
     Seal::Yes},
    {"Lame3100WithItsCrcChanged",
     XingWith(0x0F, "LAME3.100"),
     {{kLameAt + 34, Hex("12 34")}},
     TagCrc::Fails,
     false,
     Seal::Yes},
    // both CRC fields zero: a writer that carries none, whatever its version says
    {"Lame3100WithoutCrcs", XingWith(0x0F, "LAME3.100"), {}, TagCrc::NotCarried, true},
    // LAME before 3.90 wrote its version and nothing more
    {"Lame388VersionOnly", XingWith(0x0F, "LAME3.88 (beta)"), {}, TagCrc::NotCarried, false},
    {"LameVersionUnreadable", XingWith(0x0F, "LAMEx"), {}, TagCrc::NotCarried, true},
    // FFmpeg's older muxer: no quality field, a vendor string, delay and padding, no CRCs
    {"FfmpegOldLayout", XingWith(0x07, "Lavf52.64.2"), {}, TagCrc::NotCarried, true},
    {"FfmpegCurrentLayoutWithZeroCrcs", XingWith(0x0F, "Lavc59.37"), {}, TagCrc::NotCarried, true},
    {"FfmpegCurrentLayoutWithCrcs",
     XingWith(0x0F, "Lavc59.37"),
     {{kLameAt + 32, Hex("12 34 56 78")}},
     TagCrc::Fails,
     false},
};

void PrintTo(const Layout& row, std::ostream* out) {
    *out << row.name;
}

class LameTagLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(LameTagLayout, CarriesCrcsOnlyWhereItsWriterWroteThem) {
    const auto tag = ReadTag(GetParam().xing, GetParam().more, GetParam().seal);
    ASSERT_TRUE(tag && tag->lame);
    EXPECT_EQ(tag->lame->tagCrc, GetParam().tagCrc);
    EXPECT_EQ(tag->gapless.has_value(), GetParam().gapless);
    EXPECT_EQ(tag->frames, 40) << "the Xing fields are read whatever the tag CRC";
}

INSTANTIATE_TEST_SUITE_P(TagFrames, LameTagLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LameTagLayout, ReadsTheMusicLengthAndCrcAsStored) {
    // after delay and padding: misc, gain, surround and preset, music length, Music CRC
    const ByteString xing = XingWith(0x0F, "LAME3.100", Hex("00 00 00 00 00 01 23 45 AB CD"));
    const auto tag = ReadTag(xing, {}, Seal::Yes);
    ASSERT_TRUE(tag && tag->lame);
    EXPECT_EQ(tag->lame->tagCrc, TagCrc::Matches);
    EXPECT_EQ(tag->lame->musicLength, 0x12345);
    EXPECT_EQ(tag->lame->musicCrc, 0xABCD);
}

// Bits that differ between two frames, outside the CRC word (bytes 4 and 5 of a protected frame).
int ChangedBits(const ByteString& a, const std::vector<std::uint8_t>& b, bool crc) {
    int changed = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (!crc || (i != 4 && i != 5)) {
            changed += std::popcount(static_cast<unsigned>(a[i] ^ b[i]));
        }
    }
    return changed;
}

struct GainFrame {
    const char* name;
    std::string_view header;
    std::size_t length;
    int granules;
    int channels;
};

const GainFrame kGainFrames[] = {
    {"Mpeg1Stereo", "FF FB 90 64", 417, 2, 2},
    {"Mpeg1Mono", "FF FB 90 C4", 417, 2, 1},
    {"Mpeg2Stereo", "FF F3 80 64", 208, 1, 2},
    {"Mpeg2Mono", "FF F3 80 C4", 208, 1, 1},
    {"Mpeg1StereoProtected", "FF FA 90 64", 417, 2, 2},
    {"Mpeg2MonoProtected", "FF F2 80 C4", 208, 1, 1},
};

void PrintTo(const GainFrame& row, std::ostream* out) {
    *out << row.name;
}

class GainUndoFrame : public ::testing::TestWithParam<GainFrame> {
protected:
    // The frame with every side-information bit set to `fill`: each global_gain 255 or 0.
    ByteString frame(std::uint8_t fill) const {
        ByteString bytes = Hex(GetParam().header);
        bytes.resize(GetParam().length, 0);
        const auto header = ReadFrameHeader(bytes);
        const std::size_t at = 4 + (header->crc ? 2 : 0);
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), SideInfoSize(*header), fill);
        return bytes;
    }
    std::vector<std::uint8_t> undone(const ByteString& bytes, GainUndo undo) const {
        std::vector<std::uint8_t> out;
        UndoGain(bytes, *ReadFrameHeader(bytes), undo, out);
        return out;
    }
    // the bits of the gain fields, and of the CRC where a changed gain changes it
    int gainBits(int channels) const { return 8 * GetParam().granules * channels; }
};

TEST_P(GainUndoFrame, ChangesEveryGainAndNothingElse) {
    const bool crc = ReadFrameHeader(Hex(GetParam().header))->crc;
    const ByteString ones = frame(0xFF);
    EXPECT_EQ(ChangedBits(ones, undone(ones, {1, 1, true}), crc), gainBits(GetParam().channels))
        << "255 wrapped to 0";
    const ByteString zeros = frame(0x00);
    EXPECT_EQ(ChangedBits(zeros, undone(zeros, {-1, -1, true}), crc), gainBits(GetParam().channels))
        << "0 wrapped to 255";
}

TEST_P(GainUndoFrame, TakesTheRightChannelsChangeForTheSecondChannel) {
    const bool crc = ReadFrameHeader(Hex(GetParam().header))->crc;
    const ByteString ones = frame(0xFF);
    EXPECT_EQ(ChangedBits(ones, undone(ones, {0, 1, true}), crc),
              GetParam().channels == 2 ? gainBits(1) : 0);
}

TEST_P(GainUndoFrame, LeavesAValueAtTheLimitTheToolMovedItTo) {
    const ByteString ones = frame(0xFF);
    const ByteString zeros = frame(0x00);
    const bool crc = ReadFrameHeader(ones)->crc;
    const auto same = [crc](const ByteString& a, const std::vector<std::uint8_t>& b) {
        return a.size() == b.size() && ChangedBits(a, b, crc) == 0;
    };
    EXPECT_TRUE(same(ones, undone(ones, {-2, -2, false}))); // raised to 255, maybe from below
    EXPECT_TRUE(same(zeros, undone(zeros, {1, 1, false}))); // cut to 0
    EXPECT_TRUE(same(ones, undone(ones, {3, 3, false})));   // kept within 0..255
    EXPECT_TRUE(same(zeros, undone(zeros, {-3, -3, false})));
}

TEST_P(GainUndoFrame, GivesAProtectedFrameTheCrcOfItsNewSideInformation) {
    const ByteString ones = frame(0xFF);
    const auto header = ReadFrameHeader(ones);
    const std::vector<std::uint8_t> out = undone(ones, {-2, 0, false});
    if (header->crc) {
        EXPECT_EQ(CrcMatches(ones, *header), false);
        EXPECT_EQ(CrcMatches(out, *header), true);
    } else {
        EXPECT_TRUE(std::equal(ones.begin(), ones.begin() + 6, out.begin())) << "no CRC written";
    }
}

INSTANTIATE_TEST_SUITE_P(GainUndo, GainUndoFrame, ::testing::ValuesIn(kGainFrames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GainUndo, CopiesWhatItCannotUndo) {
    std::vector<std::uint8_t> out{1, 2, 3};
    ByteString layerII = Hex("FF FD 90 64");
    layerII.resize(417, 0xFF);
    UndoGain(layerII, *ReadFrameHeader(layerII), {1, 1, true}, out);
    EXPECT_EQ(out, layerII);
    ByteString cut = Hex("FF FB 90 64");
    cut.resize(20, 0xFF); // ends inside its side information
    UndoGain(cut, *ReadFrameHeader(cut), {1, 1, true}, out);
    EXPECT_EQ(out, cut);
}

} // namespace
} // namespace quaverly::exact
