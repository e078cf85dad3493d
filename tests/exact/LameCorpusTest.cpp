/*
 * Checks tag reading, the two LAME CRCs and the undoing of gain changes against real encoder and
 * mp3gain output. Open maps a file into leading tags, tag frame, audio and trailing tags, and
 * ForEachFrame walks the audio between those offsets. The encoded files must match the CRCs and
 * the length in their own tag, and must lose their gapless data once a covered byte changes. The
 * gain-changed files must give the encoder's audio again after the stored undo is applied to each
 * frame. The tests need the corpus folder, and the one that changes a byte also writes to it.
 */
#include "BlockSource.h"
#include "Crc16Arc.h"
#include "EdgeTags.h"
#include "FrameHeader.h"
#include "GainUndo.h"
#include "InputFile.h"
#include "ReadWindow.h"
#include "TagFrames.h"
#include "TagItems.h"
#include "TailWindow.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

// The LAME tags that lame 3.100 and ffmpeg write, and the same files after mp3gain changed their
// gain, from the folder make_lame_corpus.sh fills (QUAVERLY_LAME_CORPUS).
namespace quaverly::exact {
namespace {

using TagCrc = LameIntegrity::TagCrc;

std::string CorpusPath(const std::string& name) {
    // An unset variable gives a path that should not exist, since building a string from a null
    // pointer is undefined. The tests then fail at their first assertion rather than being
    // skipped.
    const char* folder = std::getenv("QUAVERLY_LAME_CORPUS");
    return std::string(folder != nullptr ? folder : "QUAVERLY_LAME_CORPUS-unset") + "/" + name;
}

// A file that cannot be opened reads as an empty vector, not as an error.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, and the
    // file can be read back at once.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A file as the checks see it: where its tag frame and its audio lie, and what the tag frame says.
struct Opened {
    std::vector<std::uint8_t> bytes;
    // Also the size of the tags before the first frame, which is where an ID3v2 tag is looked for.
    std::int64_t tagFrameOffset = 0;
    std::int64_t audioStart = 0; // after the tag frame
    std::int64_t audioEnd = 0;   // before the tags at the end
    // Empty when the file does not open, when no frame header follows the leading tags, or when
    // the first frame yields no tag. Test it before relying on the offsets.
    std::optional<TagFrame> tag;
};

Opened Open(const std::string& path) {
    Opened opened;
    opened.bytes = ReadAll(path);
    InputFile file;
    if (!file.open(path)) {
        return opened;
    }
    BlockSource source(file, nullptr);
    std::vector<std::uint8_t> storage;
    std::vector<std::uint8_t> tailStorage;
    const auto length = static_cast<std::int64_t>(opened.bytes.size());
    Window window(source, storage, length);
    const std::int64_t start = SkipLeadingTags(window, length).audioStart;
    TailWindow tail(source, tailStorage);
    // Set before the header is looked for, so it holds the end of the audio even when no frame is
    // found.
    opened.audioEnd = AudioEnd(tail, start, length);
    const auto header =
        ReadFrameHeader(Bytes(opened.bytes).subspan(static_cast<std::size_t>(start)));
    if (!header) {
        return opened;
    }
    const Located frame{start, *header, FrameLength(*header, 0), 0};
    opened.tagFrameOffset = start;
    // The first frame is stepped over whether or not it holds a tag, so this is the start of the
    // music only if `tag` is filled in below.
    opened.audioStart = start + frame.length;
    opened.tag = ReadTagFrame(window, frame);
    return opened;
}

// Every frame from the audio's start to its end, each handed to `each`; false when the frames
// do not end exactly at the audio's end.
template <typename Each> bool ForEachFrame(const Opened& opened, Each each) {
    // With audio from 417 to 1251 and frames of 417 bytes, `at` goes 417, 834, 1251 and the result
    // is true. Audio of no bytes is true as well, without a call to `each`.
    std::int64_t at = opened.audioStart;
    while (at < opened.audioEnd) {
        const Bytes rest = Bytes(opened.bytes).subspan(static_cast<std::size_t>(at));
        const auto header = ReadFrameHeader(rest);
        if (!header) {
            return false;
        }
        const std::int64_t length = FrameLength(*header, 0);
        // `rest` runs on to the end of the file, trailing tags included, so a frame that crosses
        // the audio's end must be refused here. Frames before it have already been handed over, so
        // what `each` gathered counts only when the result is true.
        if (at + length > opened.audioEnd) {
            return false;
        }
        each(rest.first(static_cast<std::size_t>(length)), *header);
        at += length;
    }
    return at == opened.audioEnd;
}

struct Encoded {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* file;
    bool
        fixedSpanRule; // ffmpeg's rule: it differs from LAME's where the tag starts before byte 156
};

const Encoded kEncoded[] = {
    {"LameCbr", "lame-cbr128.mp3", false},
    {"LameVbr", "lame-vbr-v2.mp3", false},
    {"LameAbr", "lame-abr128.mp3", false},
    {"LameMono", "lame-mono.mp3", false},
    {"LameMpeg2", "lame-mpeg2.mp3", false},
    {"LameMpeg2Mono", "lame-mpeg2-mono.mp3", false},
    {"LameProtectedCbr", "lame-crc-cbr128.mp3", false},
    {"LameProtectedMono", "lame-crc-mono.mp3", false},
    {"LameProtectedMpeg2", "lame-crc-mpeg2.mp3", false},
    {"FfmpegCbr", "ffmpeg-cbr.mp3", false}, // MPEG-1 stereo: both rules sum the same bytes
    {"FfmpegVbr", "ffmpeg-vbr.mp3", false},
    {"FfmpegMono", "ffmpeg-mono.mp3", true},
    {"FfmpegMpeg2", "ffmpeg-mpeg2.mp3", true},
    {"FfmpegMpeg2Mono", "ffmpeg-mpeg2-mono.mp3", true},
};

void PrintTo(const Encoded& row, std::ostream* out) {
    *out << row.file;
}

class EncodedTag : public ::testing::TestWithParam<Encoded> {};

TEST_P(EncodedTag, MatchesItsAudioAndItsOwnCrc) {
    const Opened opened = Open(CorpusPath(GetParam().file));
    // Everything below dereferences the tag and its LAME part, so the test has to stop here
    // without them.
    ASSERT_TRUE(opened.tag && opened.tag->lame) << "no LAME tag read";
    const LameIntegrity& lame = *opened.tag->lame;
    EXPECT_EQ(lame.tagCrc, TagCrc::Matches);
    EXPECT_EQ(lame.fixedSpanRule, GetParam().fixedSpanRule);
    EXPECT_TRUE(opened.tag->gapless);
    // The Music CRC is reached in two ways, frame by frame and in one pass over the same bytes;
    // both must equal the stored value.
    MusicCrc music;
    ASSERT_TRUE(ForEachFrame(opened, [&](Bytes frame, const FrameHeader&) { music.add(frame); }));
    EXPECT_EQ(music.bytes(), opened.audioEnd - opened.audioStart);
    EXPECT_EQ(lame.musicCrc, Crc16Arc(Bytes(opened.bytes)
                                          .subspan(static_cast<std::size_t>(opened.audioStart),
                                                   static_cast<std::size_t>(music.bytes()))));
    EXPECT_EQ(lame.musicCrc, music.value());
    // The stored length counts the tag frame too, unlike the CRC: a tag frame of 417 bytes before
    // 41700 bytes of audio gives 42117.
    EXPECT_EQ(lame.musicLength, opened.audioEnd - opened.tagFrameOffset);
}

// Any byte the tag CRC covers, changed, makes the tag untrusted: here the encoder delay's.
TEST_P(EncodedTag, FailsWithAByteChangedAndGivesNoGaplessLength) {
    std::vector<std::uint8_t> bytes = ReadAll(CorpusPath(GetParam().file));
    const Opened clean = Open(CorpusPath(GetParam().file));
    const auto tagFrame = static_cast<std::size_t>(clean.tagFrameOffset);
    // The search is confined to the tag frame, so the same letters in the audio or in a leading
    // tag cannot match.
    const std::string_view frameText(
        reinterpret_cast<const char*>(bytes.data()) + tagFrame,
        static_cast<std::size_t>(clean.audioStart - clean.tagFrameOffset));
    // npos is the largest value of its type, so the minimum picks whichever marker was found, and
    // stays npos only if both are missing.
    const std::size_t lameAt = std::min(frameText.find("LAME"), frameText.find("Lav"));
    ASSERT_NE(lameAt, std::string_view::npos);
    // The delay is 12 bits wide and this byte holds its upper eight. Flipping the lowest of them
    // turns a delay of 576 (0x240) into 592 (0x250), which is still plausible, so only the CRC can
    // tell.
    bytes[tagFrame + lameAt + 0x15] ^= 0x01;
    // The name is built from the row's file, so rows run at the same time do not overwrite each
    // other's copy.
    const std::string changed = CorpusPath(std::string("changed-") + GetParam().file);
    WriteAll(changed, bytes);
    const Opened opened = Open(changed);
    // Removed before the assertions, since a failing ASSERT returns at once and would leave the
    // copy in the corpus folder.
    std::remove(changed.c_str());
    ASSERT_TRUE(opened.tag && opened.tag->lame);
    EXPECT_EQ(opened.tag->lame->tagCrc, TagCrc::Fails);
    EXPECT_FALSE(opened.tag->gapless);
}

INSTANTIATE_TEST_SUITE_P(LameCorpus, EncodedTag, ::testing::ValuesIn(kEncoded),
                         [](const auto& info) { return std::string(info.param.name); });

// mp3gain changed every frame's global_gain and kept the change that takes it back in a tag.
struct GainChanged {
    const char* name;
    const char* file;
    // The encoder's file before mp3gain touched it, which the undone audio is compared with.
    const char* original;
    bool inApe;    // else in an ID3v2 tag
    GainUndo undo; // what mp3gain stores for the change the script asked for
};

// The undo is added to global_gain, so its sign is opposite to the change: a gain of 180 raised to
// 182 returns to 180 with -2.
constexpr GainUndo kUndoRaise{-2, -2, false}; // mp3gain -g 2
constexpr GainUndo kUndoCut{1, 1, false};     // mp3gain -g -1

// Each LAME file of kEncoded appears twice, raised with an APEv2 tag and cut with an ID3v2 tag, so
// both signs and both places are covered. In the protected rows the frame's own CRC has to be
// restored along with the gain.
const GainChanged kGainChanged[] = {
    {"ApeCbr", "ape-lame-cbr128.mp3", "lame-cbr128.mp3", true, kUndoRaise},
    {"ApeVbr", "ape-lame-vbr-v2.mp3", "lame-vbr-v2.mp3", true, kUndoRaise},
    {"ApeAbr", "ape-lame-abr128.mp3", "lame-abr128.mp3", true, kUndoRaise},
    {"ApeMono", "ape-lame-mono.mp3", "lame-mono.mp3", true, kUndoRaise},
    {"ApeMpeg2", "ape-lame-mpeg2.mp3", "lame-mpeg2.mp3", true, kUndoRaise},
    {"ApeMpeg2Mono", "ape-lame-mpeg2-mono.mp3", "lame-mpeg2-mono.mp3", true, kUndoRaise},
    {"ApeProtectedCbr", "ape-lame-crc-cbr128.mp3", "lame-crc-cbr128.mp3", true, kUndoRaise},
    {"ApeProtectedMono", "ape-lame-crc-mono.mp3", "lame-crc-mono.mp3", true, kUndoRaise},
    {"ApeProtectedMpeg2", "ape-lame-crc-mpeg2.mp3", "lame-crc-mpeg2.mp3", true, kUndoRaise},
    {"ApeFfmpegMono", "ape-ffmpeg-mono.mp3", "ffmpeg-mono.mp3", true, kUndoRaise},
    {"Id3v2Cbr", "id3-lame-cbr128.mp3", "lame-cbr128.mp3", false, kUndoCut},
    {"Id3v2Vbr", "id3-lame-vbr-v2.mp3", "lame-vbr-v2.mp3", false, kUndoCut},
    {"Id3v2Abr", "id3-lame-abr128.mp3", "lame-abr128.mp3", false, kUndoCut},
    {"Id3v2Mono", "id3-lame-mono.mp3", "lame-mono.mp3", false, kUndoCut},
    {"Id3v2Mpeg2", "id3-lame-mpeg2.mp3", "lame-mpeg2.mp3", false, kUndoCut},
    {"Id3v2Mpeg2Mono", "id3-lame-mpeg2-mono.mp3", "lame-mpeg2-mono.mp3", false, kUndoCut},
    {"Id3v2ProtectedCbr", "id3-lame-crc-cbr128.mp3", "lame-crc-cbr128.mp3", false, kUndoCut},
    {"Id3v2ProtectedMono", "id3-lame-crc-mono.mp3", "lame-crc-mono.mp3", false, kUndoCut},
    {"Id3v2ProtectedMpeg2", "id3-lame-crc-mpeg2.mp3", "lame-crc-mpeg2.mp3", false, kUndoCut},
    {"Id3v2FfmpegMono", "id3-ffmpeg-mono.mp3", "ffmpeg-mono.mp3", false, kUndoCut},
};

// The undo as mp3gain stored it: in an APEv2 tag at the end, or an ID3v2 tag at the start.
std::optional<GainUndo> StoredUndo(const Opened& opened, bool inApe) {
    const Bytes bytes(opened.bytes);
    // An ID3v2 tag is sought in the bytes before the tag frame, an APEv2 tag in those after the
    // audio.
    const auto value =
        !inApe ? Id3v2UserText(bytes.first(static_cast<std::size_t>(opened.tagFrameOffset)),
                               "MP3GAIN_UNDO")
               : ApeItemValue(bytes.subspan(static_cast<std::size_t>(opened.audioEnd)),
                              "MP3GAIN_UNDO");
    // A missing item and a value that does not parse both come back as no undo.
    return value ? ParseGainUndo(*value) : std::nullopt;
}

void PrintTo(const GainChanged& row, std::ostream* out) {
    *out << row.file;
}

class GainChangedFile : public ::testing::TestWithParam<GainChanged> {};

TEST_P(GainChangedFile, GivesBackTheEncodersBytesOnceUndone) {
    const Opened opened = Open(CorpusPath(GetParam().file));
    ASSERT_TRUE(opened.tag && opened.tag->lame);
    EXPECT_EQ(opened.tag->lame->tagCrc, TagCrc::Matches) << "mp3gain leaves the tag frame alone";
    const auto undo = StoredUndo(opened, GetParam().inApe);
    ASSERT_TRUE(undo) << "no MP3GAIN_UNDO value found";
    EXPECT_EQ(undo->left, GetParam().undo.left);
    EXPECT_EQ(undo->right, GetParam().undo.right);
    EXPECT_EQ(undo->wrapped, GetParam().undo.wrapped);

    MusicCrc asStored;
    MusicCrc undone;
    std::vector<std::uint8_t> restored;
    std::vector<std::uint8_t> audio;
    ASSERT_TRUE(ForEachFrame(opened, [&](Bytes frame, const FrameHeader& header) {
        asStored.add(frame);
        // `restored` is replaced on each call, so its bytes are added to the CRC and appended to
        // `audio` before the next frame.
        UndoGain(frame, header, *undo, restored);
        undone.add(restored);
        audio.insert(audio.end(), restored.begin(), restored.end());
    }));
    EXPECT_EQ(undone.value(), opened.tag->lame->musicCrc);
    // Shows that the file really was changed; without this, an undo that did nothing could pass on
    // an untouched file.
    EXPECT_NE(asStored.value(), opened.tag->lame->musicCrc);

    // A 16-bit CRC can agree by chance, so the audio is also compared with the encoder's file.
    const Opened original = Open(CorpusPath(GetParam().original));
    const auto originalAudio =
        Bytes(original.bytes)
            .subspan(static_cast<std::size_t>(original.audioStart),
                     static_cast<std::size_t>(original.audioEnd - original.audioStart));
    // Given both ends of both ranges, std::equal also returns false when the lengths differ.
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), originalAudio.begin(), originalAudio.end()))
        << "the undone frames are not the encoder's, byte for byte";
}

INSTANTIATE_TEST_SUITE_P(LameCorpus, GainChangedFile, ::testing::ValuesIn(kGainChanged),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly::exact
