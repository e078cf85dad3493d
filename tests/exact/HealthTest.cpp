/*
 * Builds small audio files byte by byte, runs the exact analysis over them and compares the
 * problems it reports, field by field, with a list worked out by hand. Helpers make the pieces
 * (sealed frames, tags, junk, RIFF and MP4 wrappers), and the case tables join them inside
 * lambdas, so a file is built when its test runs. Those tests write the stream to a temporary
 * folder and analyse it from there. The remaining tests check the CRC routine and the bits it
 * covers directly in memory, and an analysis that is told to stop before it starts.
 */
#include "ExactAnalysis.h"
#include "FrameCrc.h"
#include "FrameHeader.h"
#include "StreamFixtures.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace quaverly {
namespace {

using testing::ByteString;
using testing::Cbr50;
using testing::Hex;
using testing::kL3At128k;
using testing::kL3At192k;
using testing::Stream;
using testing::TempFolder;
using testing::Text;
using testing::Vbr40;
using testing::VbriTag;
using testing::XingTag;

// MPEG-1 Layer III at 48000 Hz, 128 kbit/s: 384 bytes. Another stream than kL3At128k's.
constexpr std::string_view kL3At48k = "FF FB 94 64";
// The reserved emphasis (the last two bits of the header).
constexpr std::string_view kL3ReservedEmphasis = "FF FB 90 66";
// CRC-protected: the protection bit clear.
constexpr std::string_view kL3Protected = "FF FA 90 64";

// The frame's CRC written at bytes 4 and 5, computed over `bits` protected bits.
ByteString Sealed(ByteString frame, std::size_t bits) {
    const exact::Bytes bytes(frame);
    // The CRC runs over header bytes 2 and 3 first, and that result is the starting value for the
    // bits from byte 6 on. Bytes 4 and 5 are left out because they hold the CRC itself.
    const std::uint16_t crc =
        exact::Crc16(bytes.subspan(6), bits, exact::Crc16(bytes.subspan(2, 2), 16));
    // High byte first. The CRC is already worked out here, so writing into the frame that `bytes`
    // views cannot change it.
    frame[4] = static_cast<std::uint8_t>(crc >> 8);
    frame[5] = static_cast<std::uint8_t>(crc);
    return frame;
}

ByteString Frame(std::string_view header, std::size_t length) {
    Stream s;
    s.frames(header, length);
    return s.data();
}

// Layer III protects its side information: 32 bytes in an MPEG-1 stereo frame.
ByteString SealedLayerIII() {
    // The 256 bits are the 32 bytes of side information at bytes 6 to 37; a change further back in
    // the frame leaves this CRC valid.
    return Sealed(Frame(kL3Protected, 417), 32 * 8);
}

// The stream cut short, as a download that stopped.
Stream WithoutLast(const Stream& whole, std::size_t count) {
    // `count` must not exceed the stream's length, or the end of the copied range would fall
    // before its beginning.
    Stream cut;
    cut.bytes(
        ByteString(whole.data().begin(), whole.data().end() - static_cast<std::ptrdiff_t>(count)));
    return cut;
}

// An APE v2 tag with its header: header, no items, footer.
ByteString ApeTag(bool withHeader) {
    ByteString tag;
    const auto add = [&tag](const ByteString& part) {
        tag.insert(tag.end(), part.begin(), part.end());
    };
    // Writes one 32-byte half: 8 bytes of name, four 4-byte numbers (version, size, item count,
    // flags) and 8 reserved bytes. Header and footer differ in their flags alone.
    const auto half = [&add](std::uint32_t flags) {
        add(Text("APETAGEX"));
        add(testing::LittleEndian32(2000));
        // The size leaves the header out, so it is 32 in both halves although a tag with a header
        // takes 64 bytes.
        add(testing::LittleEndian32(32)); // the items (none) and the footer
        add(testing::LittleEndian32(0));
        add(testing::LittleEndian32(flags));
        add(ByteString(8, 0));
    };
    if (withHeader) {
        half(0xA0000000U); // has a header; this is the header
    }
    // The footer's top bit says that a header stands before the items. Without it the tag is the
    // 32 bytes of the footer alone.
    half(withHeader ? 0x80000000U : 0);
    return tag;
}

ByteString Id3v1() {
    ByteString tag = Text("TAG");
    tag.resize(128, 0);
    return tag;
}

// The enhanced ID3v1 tag: "TAG+", longer title, artist and album fields, genre and times.
ByteString EnhancedId3v1() {
    ByteString tag = Text("TAG+");
    tag.resize(227, 0);
    return tag;
}

// A file as lame writes it: an Info frame counting the frames of the header, then the frames.
Stream& InfoCbr(Stream& stream, std::string_view header, std::size_t length, int frames) {
    const auto count = static_cast<std::uint32_t>(frames);
    // The frame count leaves out the Info frame but the byte count takes it in: 50 frames of 417
    // bytes give a count of 50 and 51 * 417 = 21267 bytes.
    stream.frame(header, length, {{36, XingTag("Info", count, (count + 1) * length, "24 03 E8")}});
    return stream.frames(header, length, frames);
}

// Bytes that hold no 0xFF and no "ID3": junk that no search takes for a frame or a tag.
ByteString Junk(std::size_t count) {
    return ByteString(count, 'j');
}

// A RIFF WAVE file's start: "RIFF", size, "WAVE", a "fmt " chunk of the codec, a "data" chunk.
ByteString WaveStart(std::uint16_t codec, std::uint32_t dataSize) {
    // The result is 44 bytes long. The RIFF size counts what follows it: 4 for "WAVE", 24 for the
    // "fmt " chunk and 8 for the data chunk's head make 36, plus the data. With a data size of
    // 0xFFFFFFFF the unsigned sum wraps round to 35.
    ByteString wave = Text("RIFF");
    for (const ByteString& part :
         {testing::LittleEndian32(36 + dataSize), Text("WAVEfmt "), testing::LittleEndian32(16),
          ByteString{static_cast<std::uint8_t>(codec), static_cast<std::uint8_t>(codec >> 8)},
          Hex("02 00 44 AC 00 00 00 F4 01 00 01 00 00 00"), Text("data"),
          testing::LittleEndian32(dataSize)}) {
        wave.insert(wave.end(), part.begin(), part.end());
    }
    return wave;
}

// An MP4 box: size, type, body.
ByteString Box(std::string_view type, const ByteString& body) {
    // The size is big-endian and counts its own four bytes and the type's, so an empty body gives
    // 8.
    ByteString box;
    for (const ByteString& part :
         {testing::BigEndian32(static_cast<std::uint32_t>(8 + body.size())), Text(type), body}) {
        box.insert(box.end(), part.begin(), part.end());
    }
    return box;
}

// A movie box whose sample description names the object type in an esds box.
ByteString MovieWithObjectType(std::uint8_t objectType) {
    // The last byte here, 0x11, is the length of the inner descriptor: the object type and the 16
    // zero bytes added after it make those 17.
    ByteString esds = Hex("00 00 00 00 03 19 00 01 00 04 11");
    esds.push_back(objectType);
    esds.resize(esds.size() + 16, 0);
    // The esds box sits directly in the trak box, without the levels a real movie has between
    // them.
    return Box("moov", Box("trak", Box("esds", esds)));
}

// One expected problem. Fields a row leaves out stay zero or empty and are compared all the same,
// so a figure reported without being listed here fails the test.
struct Want {
    ProblemCode code;
    std::int64_t offset = 0;
    std::int64_t count = 0;
    std::int64_t bytes = 0;
    // For a mismatch, the figure the file declares, set against the one measured in `found`: 40
    // frames in the Xing frame and 39 in the file, for instance.
    std::int64_t expected = 0;
    // A CRC mismatch uses this field differently: it holds the number of protected frames, with
    // `count` giving those that failed.
    std::int64_t found = 0;
    std::string_view what = {};
    std::string_view unit = {};
};

struct HealthCase {
    const char* name;
    std::function<Stream()> build;
    // Compared index by index, so the order matters; empty for a file that must raise nothing.
    std::vector<Want> problems;
};

// Lets the test framework print a failing row by its name.
std::ostream& operator<<(std::ostream& out, const HealthCase& c) {
    return out << c.name;
}

const HealthCase kProblemCases[] = {
    {"CutInsideTheLastFrame",
     [] {
         // The 50th frame starts at 49 * 417 = 20433 and has 317 of its 417 bytes, so 100 are
         // missing.
         Stream s;
         s.frames(kL3At128k, 417, 49).frames(kL3At128k, 317);
         return s;
     },
     {{ProblemCode::Truncated, 49 * 417, 0, 100}}},
    {"JunkBeforeTheFirstFrame",
     [] {
         Stream s;
         s.bytes(Junk(100));
         return Cbr50(s);
     },
     {{ProblemCode::JunkBeforeAudio, 0, 1, 100}}},
    {"JunkBetweenFramesTwice",
     [] {
         // Two runs of junk make one problem: the offset is the first run's, the count is 2 and
         // the bytes are the sum, 50 + 7 = 57.
         Stream s;
         s.frames(kL3At128k, 417, 20).bytes(Junk(50)).frames(kL3At128k, 417, 10);
         return s.bytes(Junk(7)).frames(kL3At128k, 417, 20);
     },
     {{ProblemCode::JunkInAudio, 20 * 417, 2, 57}}},
    {"JunkAfterTheLastFrameBeforeAnId3v1Tag",
     [] {
         Stream s;
         return Cbr50(s).bytes(Junk(77)).bytes(Id3v1());
     },
     {{ProblemCode::JunkAfterAudio, 50 * 417, 1, 77}}},
    {"VbrDownloadCutShort",
     [] {
         // The 40 frames take 20860 bytes and the last is 626 long, so it starts at 417 + 20860 -
         // 626 = 20651. Losing 100 bytes leaves 39 whole frames against the 40 declared. The byte
         // count no longer fits either, but the cut already explains that and no second mismatch
         // is expected.
         Stream s;
         s.frame(kL3At128k, 417, {{36, XingTag("Xing", 40, 417 + 20860, "24 03 E8")}});
         return WithoutLast(Vbr40(s), 100);
     },
     {{ProblemCode::Truncated, 417 + 20860 - 626, 0, 100},
      {ProblemCode::CountMismatch, 0, 0, 0, 40, 39, "Xing", "frames"}}},
    {"XingByteCountOfAnotherFile",
     [] {
         // The frame count is right and the byte count is not, which shows that the two are
         // checked apart. The real total, 21277, includes the Xing frame.
         Stream s;
         s.frame(kL3At128k, 417, {{36, XingTag("Xing", 40, 99999, "24 03 E8")}});
         return Vbr40(s);
     },
     {{ProblemCode::CountMismatch, 0, 0, 0, 99999, 417 + 20860, "Xing", "bytes"}}},
    {"BitRateVariesWithoutXingFrame",
     [] {
         Stream s;
         return Vbr40(s);
     },
     {{ProblemCode::VbrWithoutHeader}}},
    {"TwoFilesOfDifferentRatesJoined",
     [] {
         Stream s;
         return Cbr50(s).frames(kL3At48k, 384, 20);
     },
     {{ProblemCode::SeveralStreams, 50 * 417, 2}}},
    {"MonoAfterStereo",
     [] {
         // Rate and frame length stay the same; the channel mode in the last header byte is all
         // that tells the second stream from the first.
         Stream s;
         return Cbr50(s).frames("FF FB 90 C4", 417, 20);
     },
     {{ProblemCode::SeveralStreams, 50 * 417, 2}}},
    {"TwoFilesOfOneFormatJoined",
     [] {
         // The audio frames of both halves are alike, so the second Info frame is the only mark of
         // the join. It stands after 51 frames, at 21267. The first Info frame's 50 is held
         // against the 100 frames of the whole file.
         Stream s;
         InfoCbr(s, kL3At128k, 417, 50);
         return InfoCbr(s, kL3At128k, 417, 50);
     },
     {{ProblemCode::CountMismatch, 0, 0, 0, 50, 100, "Info", "frames"},
      {ProblemCode::SeveralStreams, 51 * 417, 2}}},
    {"ThreeFilesJoinedTheMiddleOneAtAnotherRate",
     [] {
         // The count found is the sum over all three parts, 50 + 20 + 50 = 120, while the offset
         // is where the second stream starts.
         Stream s;
         InfoCbr(s, kL3At128k, 417, 50);
         InfoCbr(s, kL3At48k, 384, 20);
         return InfoCbr(s, kL3At128k, 417, 50);
     },
     {{ProblemCode::CountMismatch, 0, 0, 0, 50, 120, "Info", "frames"},
      {ProblemCode::SeveralStreams, 51 * 417, 3}}},
    {"SecondStreamStartsAtTheInfoFrameOfTheSecondFile",
     [] {
         // The offset is that of the Info frame itself, not of the first audio frame 384 bytes
         // after it.
         Stream s;
         Cbr50(s);
         return InfoCbr(s, kL3At48k, 384, 20);
     },
     {{ProblemCode::SeveralStreams, 50 * 417, 2}}},
    {"LameDelayAndPaddingLongerThanTheAudio",
     [] {
         // Three bytes of 0xFF set both 12-bit fields to 4095. Together they would trim 8190
         // samples from 3 * 1152 = 3456, which cannot be.
         Stream s;
         s.frame(kL3At128k, 417, {{36, XingTag("Info", 3, 4 * 417, "FF FF FF")}});
         return s.frames(kL3At128k, 417, 3);
     },
     {{ProblemCode::CountMismatch, 0, 0, 0, 4095 + 4095, 3 * 1152, "LAME", "samples"}}},
    {"FrameCutShortBetweenTheInfoFrameAndTheAudio",
     [] {
         // The Info frame's byte count takes in the 200 stray bytes, so that junk is the only
         // problem left to report.
         Stream s;
         s.frame(kL3At128k, 417, {{36, XingTag("Info", 50, 51 * 417 + 200, "24 03 E8")}});
         return Cbr50(s.frames(kL3At128k, 200));
     },
     {{ProblemCode::JunkInAudio, 417, 1, 200}}},
    {"Id3v2TagBetweenFrames",
     [] {
         // The bytes of a tag include its 10-byte header: 10 + 100 = 110.
         Stream s;
         s.frames(kL3At128k, 417, 20).id3v2(100);
         return s.frames(kL3At128k, 417, 30);
     },
     {{ProblemCode::TagInAudio, 20 * 417, 1, 110}}},
    {"Id3v1AndApeTagsBetweenFrames",
     [] {
         Stream s;
         s.frames(kL3At128k, 417, 20).bytes(Id3v1()).bytes(ApeTag(true));
         return s.frames(kL3At128k, 417, 30);
     },
     {{ProblemCode::TagInAudio, 20 * 417, 2, 128 + 64}}},
    {"Id3v2TagDeclaredTooSmallForItsFrames",
     [] {
         Stream s;
         // a TIT2 frame of 140 bytes in a tag that declares 100
         s.hex("49 44 33 03 00 00 00 00 00 64").bytes(Text("TIT2")).hex("00 00 00 8C 00 00");
         // The declared end is 10 + 100 = 110, but the text frame needs 10 bytes of tag header, 10
         // of its own header and 140 of text, which end at 160.
         s.zeros(140);
         return Cbr50(s);
     },
     {{ProblemCode::TagSizeWrong, 0, 0, 0, 110, 160, "ID3v2"}}},
    {"Id3v2TagDeclaredTooBigOverTheFirstFrame",
     [] {
         Stream s;
         // declares 500 bytes where 100 are: the first frame starts at 110, inside it
         s.hex("49 44 33 03 00 00 00 00 03 74").zeros(100);
         return Cbr50(s);
     },
     {{ProblemCode::TagSizeWrong, 0, 0, 0, 510, 110, "ID3v2"}}},
    {"Id3v24FooterFlagWithoutTheFooter",
     [] {
         Stream s;
         // Flag 0x10 promises a 10-byte footer, so the tag should end at 10 + 100 + 10 = 120.
         // Audio starts at 110 instead, and skipping to 120 would lose the first frame.
         s.hex("49 44 33 04 00 10 00 00 00 64").zeros(100);
         return Cbr50(s);
     },
     {{ProblemCode::TagSizeWrong, 0, 0, 0, 120, 110, "ID3v2"}}},
    {"Id3v24FooterFlagWithoutTheFooterBeforeAnotherTag",
     [] {
         Stream s;
         // Here an "ID3" header, not a frame, stands where the footer should be, so the true end
         // has to be recognised from a following tag as well.
         s.hex("49 44 33 04 00 10 00 00 00 64").zeros(100).id3v2(50);
         return Cbr50(s);
     },
     {{ProblemCode::TagSizeWrong, 0, 0, 0, 120, 110, "ID3v2"}}},
    {"Id3v2TagDeclaredTooBigOverTheXingFrame",
     [] {
         Stream s;
         // declares 500 bytes where 100 are: the Xing frame starts at 110, inside it
         s.hex("49 44 33 03 00 00 00 00 03 74").zeros(100);
         s.frame(kL3At128k, 417, {{36, XingTag("Xing", 40, 417 + 20860, "24 03 E8")}});
         return Vbr40(s);
     },
     {{ProblemCode::TagSizeWrong, 0, 0, 0, 510, 110, "ID3v2"}}},
    {"StrayMpeg2FrameBeforeMpeg1Audio",
     [] {
         Stream s;
         s.frames("FF F3 80 64", 208); // MPEG-2 at 22050 Hz: confirmed by no frame after it
         return Cbr50(s);
     },
     {{ProblemCode::JunkBeforeAudio, 0, 1, 208}}},
    {"JunkBeforeASecondLeadingTag",
     [] {
         Stream s;
         // The first tag ends at 110 and the junk starts there; the second tag must still be found
         // behind it.
         s.id3v2(100).bytes(Junk(20)).id3v2(50);
         return Cbr50(s);
     },
     {{ProblemCode::JunkBeforeAudio, 110, 1, 20}}},
    {"JunkAfterATagInsideTheAudio",
     [] {
         // The junk is expected before the tag although it lies behind it in the file: the list is
         // not sorted by offset.
         Stream s;
         s.frames(kL3At128k, 417, 20).id3v2(100).bytes(Junk(30));
         return s.frames(kL3At128k, 417, 30);
     },
     {{ProblemCode::JunkInAudio, 20 * 417 + 110, 1, 30},
      {ProblemCode::TagInAudio, 20 * 417, 1, 110}}},
    {"OneStrayByteAfterTheLastFrame",
     [] {
         Stream s;
         return Cbr50(s).bytes(Junk(1));
     },
     {{ProblemCode::JunkAfterAudio, 50 * 417, 1, 1}}},
    {"VbrFramesUnderAnInfoFrame",
     [] {
         // Both counts are right. The problem is the "Info" name, which marks a constant bit rate,
         // over frames whose bit rate varies.
         Stream s;
         s.frame(kL3At128k, 417, {{36, XingTag("Info", 40, 417 + 20860, "24 03 E8")}});
         return Vbr40(s);
     },
     {{ProblemCode::VbrWithoutHeader}}},
    {"Id3v23ExtendedHeaderBeforeFramesLongerThanTheTag",
     [] {
         Stream s;
         // flags: extended header; its size (6) leaves out its own four bytes
         s.hex("49 44 33 03 00 40 00 00 00 64").hex("00 00 00 06").zeros(6);
         // The extended header takes 4 + 6 = 10 bytes, so the text frame ends at 10 + 10 + 10 +
         // 140 = 170.
         s.bytes(Text("TIT2")).hex("00 00 00 8C 00 00").zeros(140);
         return Cbr50(s);
     },
     {{ProblemCode::TagSizeWrong, 0, 0, 0, 110, 170, "ID3v2"}}},
    {"Id3v24ExtendedHeaderBeforeFramesLongerThanTheTag",
     [] {
         Stream s;
         // flags: extended header; its syncsafe size (6) counts its own four bytes
         s.hex("49 44 33 04 00 40 00 00 00 64").hex("00 00 00 06 01 00");
         // The extended header takes 6 bytes in all, giving 10 + 6 + 10 + 140 = 166. Frame sizes
         // have seven bits a byte in this version: 01 0C is 128 + 12 = 140.
         s.bytes(Text("TIT2")).hex("00 00 01 0C 00 00").zeros(140);
         return Cbr50(s);
     },
     {{ProblemCode::TagSizeWrong, 0, 0, 0, 110, 166, "ID3v2"}}},
    {"OneProtectedFrameFailsItsCrc",
     [] {
         Stream s;
         ByteString bad = SealedLayerIII();
         // Byte 10 lies in the side information, inside the protected bits, so one flipped bit
         // there must break the CRC.
         bad[10] ^= 0x01;
         for (int i = 0; i < 30; ++i) {
             s.bytes(i == 12 ? bad : SealedLayerIII());
         }
         return s;
     },
     {{ProblemCode::CrcMismatch, 12 * 417, 1, 0, 0, 30}}},
    {"ReservedEmphasis",
     [] {
         Stream s;
         return s.frames(kL3ReservedEmphasis, 417, 30);
     },
     {{ProblemCode::ReservedField, 0, 30, 0, 0, 0, "emphasis"}}},
    {"NothingButZeros",
     [] {
         Stream s;
         return s.zeros(5000);
     },
     {{ProblemCode::NoAudio}}},
    {"TagOnly",
     [] {
         Stream s;
         return s.id3v2(300);
     },
     {{ProblemCode::NoAudio}}},
    {"TagExactlyAsLongAsTheFileHoldingFrames",
     [] {
         // The tag ends exactly where the file does. The three frames within it would confirm each
         // other, but they are the tag's contents and not audio.
         Stream inside;
         inside.frames(kL3At128k, 417, 3);
         Stream s;
         return s.id3v2(3 * 417, 0, inside.data());
     },
     {{ProblemCode::NoAudio}}},
    {"CutBeforeTheSecondFrame",
     [] {
         Stream s;
         // One whole frame is not enough: the next header has three of its four bytes, so nothing
         // confirms the first.
         return s.id3v2(300).frames(kL3At128k, 417).hex("FF FB 90");
     },
     {{ProblemCode::NoAudio}}},
    {"WavePcm",
     [] {
         Stream s;
         return s.bytes(WaveStart(1, 4000)).zeros(4000);
     },
     {{ProblemCode::NotMpeg, 0, 0, 0, 0, 0, "RIFF WAVE PCM"}}},
    {"Flac",
     [] {
         Stream s;
         return s.bytes(Text("fLaC")).zeros(4000);
     },
     {{ProblemCode::NotMpeg, 0, 0, 0, 0, 0, "FLAC"}}},
    {"OggBehindAnId3v2Tag",
     [] {
         Stream s;
         return s.id3v2(100).bytes(Text("OggS")).zeros(4000);
     },
     {{ProblemCode::NotMpeg, 0, 0, 0, 0, 0, "Ogg"}}},
    {"Mp4WithAac",
     [] {
         Stream s;
         s.bytes(Box("ftyp", Text("M4A mp42isom"))).bytes(MovieWithObjectType(0x40));
         return s.bytes(Box("mdat", ByteString(3000, 0x21)));
     },
     {{ProblemCode::NotMpeg, 0, 0, 0, 0, 0, "MP4/M4A"}}},
    {"AacAdts",
     [] {
         Stream s;
         // The sync bits look like those of an MPEG audio frame, but the layer bits are zero, a
         // value reserved there.
         return s.hex("FF F1 50 80 04 3F FC").zeros(4000);
     },
     {{ProblemCode::NotMpeg, 0, 0, 0, 0, 0, "AAC ADTS"}}},
    {"TransportStream",
     [] {
         Stream s;
         for (int i = 0; i < 30; ++i) {
             // Each packet is a 4-byte header and 184 bytes of payload, 188 in all.
             s.hex("47 01 00 10").zeros(184);
         }
         return s;
     },
     {{ProblemCode::Container, 0, 0, 0, 0, 0,
       "an MPEG transport stream, whose packets cut the frames"}}},
};

// Sound files that come close to a problem. The empty lists make any report a failure.
const HealthCase kCleanCases[] = {
    {"ConstantBitRate",
     [] {
         Stream s;
         return Cbr50(s);
     },
     {}},
    {"XingVbrWithEveryTagAtEitherEnd",
     [] {
         Stream s;
         s.id3v2(200).id3v2(50, 0x10);
         s.frame(kL3At128k, 417, {{36, XingTag("Xing", 40, 417 + 20860, "24 03 E8")}});
         Vbr40(s).bytes(ApeTag(true)).bytes(Text("LYRICSBEGIN")).bytes(Text("EXTwords"));
         // The lyrics block's six digits count its text from "LYRICSBEGIN" on: 11 + 8 = 19. The
         // ID3v1 tag must come last, since it is looked for in the file's final 128 bytes.
         return s.bytes(Text("000019")).bytes(Text("LYRICS200")).bytes(Id3v1());
     },
     {}},
    {"VbriFrame",
     [] {
         Stream s;
         s.frame(kL3At128k, 417, {{36, VbriTag(40, 417 + 20860)}});
         return Vbr40(s);
     },
     {}},
    {"AppendedId3v2WithoutFooterHoldingAClip",
     [] {
         // The tag holds 50 frames that look like audio. Taken as such, they would double the
         // count or appear as a second stream.
         Stream embedded;
         Cbr50(embedded);
         Stream s;
         Cbr50(s);
         return s.id3v2(static_cast<std::uint32_t>(embedded.data().size() + 20), 0,
                        embedded.data());
     },
     {}},
    {"InfoFrameWhoseCountLeavesOutAnAppendedId3v2",
     [] {
         Stream clip;
         Cbr50(clip);
         Stream s;
         // The byte count, 51 * 417, stops where the audio does. The tag after it must not be held
         // against it as a mismatch.
         s.frame(kL3At128k, 417, {{36, XingTag("Info", 50, 51 * 417, "24 03 E8")}});
         return Cbr50(s).id3v2(static_cast<std::uint32_t>(clip.data().size()), 0, clip.data());
     },
     {}},
    {"ApeTagWithoutHeaderBeforeId3v1",
     [] {
         Stream s;
         return Cbr50(s).bytes(ApeTag(false)).bytes(Id3v1());
     },
     {}},
    {"ApeTagAtTheStart",
     [] {
         Stream s;
         s.bytes(ApeTag(true));
         return Cbr50(s);
     },
     {}},
    {"ApeTagAfterAnId3v2TagAtTheStart",
     [] {
         Stream s;
         s.id3v2(100).bytes(ApeTag(true));
         return Cbr50(s);
     },
     {}},
    {"EnhancedId3v1BeforeId3v1",
     [] {
         Stream s;
         return Cbr50(s).bytes(EnhancedId3v1()).bytes(Id3v1());
     },
     {}},
    {"FreeFormat",
     [] {
         Stream s;
         // Bit rate index 0 gives no frame length; the 500 bytes can only be learnt from the
         // distance between headers.
         return s.frames("FF FB 00 64", 500, 30);
     },
     {}},
    {"Mpeg25",
     [] {
         Stream s;
         return s.frames("FF E3 80 64", 417, 30); // 64 kbit/s at 11025 Hz
     },
     {}},
    {"ThreeFrames",
     [] {
         Stream s;
         return s.frames(kL3At128k, 417, 3);
     },
     {}},
    {"LayerIPaddedFramesAtOneRate",
     [] {
         Stream s;
         return s.alternate("FF FF C2 04", 420, "FF FF C0 04", 416, 15);
     },
     {}},
    {"ProtectedFramesWithRightCrcs",
     [] {
         Stream s;
         for (int i = 0; i < 30; ++i) {
             s.bytes(SealedLayerIII());
         }
         return s;
     },
     {}},
};

class Health : public ::testing::TestWithParam<HealthCase> {};

TEST_P(Health, ReportsExactlyTheProblemsOfTheFile) {
    TempFolder folder;
    const std::string file = folder / "case.mp3";
    GetParam().build().write(file);

    const ExactResult result = ExactAnalysis().analyse(file);
    // The loop below uses one index for both lists, so the test has to end here if their lengths
    // differ.
    ASSERT_EQ(result.problems.size(), GetParam().problems.size())
        << (result.problems.empty() ? "none" : ProblemCodeName(result.problems.front().code));
    for (std::size_t i = 0; i < result.problems.size(); ++i) {
        const Problem& got = result.problems[i];
        const Want& want = GetParam().problems[i];
        SCOPED_TRACE(std::string(ProblemCodeName(want.code)));
        EXPECT_EQ(got.code, want.code);
        EXPECT_EQ(got.offset, want.offset);
        EXPECT_EQ(got.count, want.count);
        EXPECT_EQ(got.bytes, want.bytes);
        EXPECT_EQ(got.expected, want.expected);
        EXPECT_EQ(got.found, want.found);
        EXPECT_EQ(got.what, want.what);
        EXPECT_EQ(got.unit, want.unit);
    }
}

// Shared by all the tables whose rows have a `name`. Names must be unique within a table and hold
// only letters, digits and underscores, or the framework rejects them.
const auto kCaseName = [](const auto& info) {
    return std::string(info.param.name);
};
INSTANTIATE_TEST_SUITE_P(Problems, Health, ::testing::ValuesIn(kProblemCases), kCaseName);
INSTANTIATE_TEST_SUITE_P(Clean, Health, ::testing::ValuesIn(kCleanCases), kCaseName);

// MPEG audio inside a container whose frames are whole is measured as the audio it holds.
struct ContainerCase {
    const char* name;
    std::function<Stream()> build;
    // The text expected in the `what` of the one problem reported.
    std::string_view container;
};

std::ostream& operator<<(std::ostream& out, const ContainerCase& c) {
    return out << c.name;
}

const ContainerCase kContainerCases[] = {
    {"WaveOfMpegLayerIII",
     [] {
         Stream s;
         s.bytes(WaveStart(0x55, 50 * 417));
         // The 12-byte LIST chunk behind the data belongs to the wrapper and must not be reported
         // as junk after the audio.
         return Cbr50(s).bytes(Text("LIST")).hex("04 00 00 00").bytes(Text("INFO"));
     },
     "a RIFF WAVE file"},
    {"WaveWithAChunkOfOddSizeBeforeTheData",
     [] {
         Stream s;
         const ByteString start = WaveStart(0x55, 50 * 417);
         const auto data = start.end() - 8; // the data chunk's id and size
         s.bytes(ByteString(start.begin(), data));
         // Chunks start at even offsets, so the 5 bytes of this one are followed by a padding byte
         // its size leaves out. A walk that missed it would look for the data chunk one byte
         // early.
         s.bytes(Text("LIST")).bytes(testing::LittleEndian32(5)).bytes(Text("INFOx")).zeros(1);
         s.bytes(ByteString(data, start.end()));
         return Cbr50(s);
     },
     "a RIFF WAVE file"},
    {"WaveWhoseDataSizeIsZero",
     [] {
         Stream s;
         // A size of zero, as left by a writer that did not go back to fill it in, must not hide
         // the 50 frames that follow.
         s.bytes(WaveStart(0x55, 0));
         return Cbr50(s);
     },
     "a RIFF WAVE file"},
    {"WaveWhoseDataSizeIsAllOnes",
     [] {
         Stream s;
         s.bytes(WaveStart(0x55, 0xFFFFFFFF));
         return Cbr50(s);
     },
     "a RIFF WAVE file"},
    {"RiffRmp3",
     [] {
         Stream s;
         // The size counts 4 bytes of "RMP3" and 8 of the data chunk's head, hence 12 plus the
         // audio.
         s.bytes(Text("RIFF")).bytes(testing::LittleEndian32(12 + 50 * 417)).bytes(Text("RMP3"));
         s.bytes(Text("data")).bytes(testing::LittleEndian32(50 * 417));
         return Cbr50(s);
     },
     "a RIFF RMP3 file"},
    {"Mp4OfMpeg1Audio",
     [] {
         Stream clip;
         Cbr50(clip);
         Stream s;
         s.bytes(Box("ftyp", Text("isom0000isom"))).bytes(Box("mdat", clip.data()));
         // The movie box comes after the audio, so the object type, 0x6B for MPEG-1 audio, is
         // found only behind the frames.
         return s.bytes(MovieWithObjectType(0x6B));
     },
     "an MP4 file"},
};

class Contained : public ::testing::TestWithParam<ContainerCase> {};

TEST_P(Contained, IsMeasuredAsTheAudioItHolds) {
    TempFolder folder;
    const std::string file = folder / "case.mp3";
    GetParam().build().write(file);

    const ExactResult result = ExactAnalysis().analyse(file);
    EXPECT_EQ(result.outcome, ExactOutcome::Measured);
    EXPECT_EQ(result.frames, 50);
    EXPECT_EQ(result.frameBytes, 50 * 417);
    // The wrapper is the single problem: its own bytes must count neither as junk nor as audio.
    ASSERT_EQ(result.problems.size(), 1U);
    EXPECT_EQ(result.problems[0].code, ProblemCode::Container);
    EXPECT_EQ(result.problems[0].what, GetParam().container);
}

INSTANTIATE_TEST_SUITE_P(Containers, Contained, ::testing::ValuesIn(kContainerCases), kCaseName);

TEST(Crc16, GivesTheCheckValueOfItsParameters) {
    const ByteString digits = Text("123456789");
    // Nine digits are 72 bits. 0xAEE7 is the well-known check value for polynomial 0x8005 with a
    // start of 0xFFFF, high bit first.
    EXPECT_EQ(exact::Crc16(digits, 72), 0xAEE7);
}

// How many bits after the CRC a protected frame's CRC covers, by layer and channel mode.
struct ProtectedCase {
    const char* name;
    std::string_view header;
    std::size_t length;
    std::size_t bits;
    ByteString afterCrc; // the first bytes after the CRC, for Layer II's allocations
};

std::ostream& operator<<(std::ostream& out, const ProtectedCase& c) {
    return out << c.name;
}

const ProtectedCase kProtectedCases[] = {
    {"LayerIMono", "FF FE 80 C0", 276, 128, {}},
    {"LayerIStereo", "FF FE 80 00", 276, 256, {}},
    {"LayerIJointStereoBound8", "FF FE 80 50", 276, 160, {}},
    {"LayerIITableAStereo", "FF FC 80 00", 417, 176, {}},
    {"LayerIITableAMonoAt48k", "FF FC 44 C0", 192, 88, {}},
    {"LayerIITableBStereo", "FF FC C0 00", 835, 188, {}},
    {"LayerIITableCStereo", "FF FC 40 00", 208, 52, {}},
    {"LayerIITableDStereoAt32k", "FF FC 48 00", 288, 76, {}},
    {"LayerIIJointStereoBound4", "FF FC 80 40", 417, 104, {}},
    {"LayerIILowerRatesStereo", "FF F4 80 00", 417, 150, {}},
    {"LayerIIScaleFactorSelectionOfAnAllocatedSubband", "FF FC 80 00", 417, 178, Hex("10")},
    {"LayerIIIMpeg1Stereo", "FF FA 90 64", 417, 256, {}},
    {"LayerIIIMpeg1Mono", "FF FA 90 C4", 417, 136, {}},
    {"LayerIIIMpeg2Stereo", "FF F2 80 64", 208, 136, {}},
    {"LayerIIIMpeg2Mono", "FF F2 80 C4", 208, 72, {}},
};

class ProtectedBits : public ::testing::TestWithParam<ProtectedCase> {};

TEST_P(ProtectedBits, CoverExactlyTheFieldsOfTheLayer) {
    const ProtectedCase& c = GetParam();
    ByteString frame = Frame(c.header, c.length);
    // Must come before sealing, since these bytes are protected and also decide how many bits are.
    std::copy(c.afterCrc.begin(), c.afterCrc.end(), frame.begin() + 6);
    const auto header = exact::ReadFrameHeader(frame);
    ASSERT_TRUE(header);
    const ByteString sealed = Sealed(frame, c.bits);
    EXPECT_EQ(exact::CrcMatches(sealed, *header), true);

    // Flips one bit, counted from the high bit of byte 6, in a fresh copy. Bit 177 is in byte 6 +
    // 22 = 28, under the mask 0x40.
    const auto flipped = [&sealed](std::size_t bit) {
        ByteString copy = sealed;
        copy[6 + bit / 8] ^= static_cast<std::uint8_t>(0x80 >> (bit % 8));
        return copy;
    };
    // The two flips pin the length from both sides: covering a bit too few would miss the first,
    // and a bit too many would fail the second.
    EXPECT_EQ(exact::CrcMatches(flipped(c.bits - 1), *header), false) << "the last protected bit";
    EXPECT_EQ(exact::CrcMatches(flipped(c.bits), *header), true) << "the first bit after them";
}

INSTANTIATE_TEST_SUITE_P(Layers, ProtectedBits, ::testing::ValuesIn(kProtectedCases), kCaseName);

TEST(Stop, AnAnalysisAskedToStopReadsNoFurtherAndSaysSo) {
    TempFolder folder;
    const std::string file = folder / "long.mp3";
    Stream s;
    s.frames(kL3At128k, 417, 2000).write(file);

    // Set before the call, so the outcome does not depend on timing.
    const std::atomic<bool> stop{true};
    const ExactResult result = ExactAnalysis().analyse(file, {}, &stop);
    EXPECT_EQ(result.outcome, ExactOutcome::Stopped);
    EXPECT_EQ(result.frames, 0);
    // Having stopped, the analysis knows nothing about the file, so it must not report missing
    // audio either.
    EXPECT_TRUE(result.problems.empty());
}

} // namespace
} // namespace quaverly
