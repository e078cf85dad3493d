#include "EdgeTags.h"

#include <algorithm>
#include <string_view>

namespace quaverly::exact {
namespace {

constexpr std::int64_t kId3v1Size = 128;
// The enhanced ID3v1 tag, "TAG+" and longer fields, stands right before the ID3v1 tag.
constexpr std::int64_t kEnhancedId3v1Size = 227;
constexpr std::uint8_t kId3v2FooterFlag = 0x10; // flags: abcd0000, d = footer present
constexpr std::size_t kApeFooterSize = 32;
constexpr std::uint32_t kApeHasHeader = 0x80000000U;
constexpr std::uint32_t kApeIsHeader = 0x20000000U;
constexpr std::string_view kLyricsBegin = "LYRICSBEGIN";
constexpr std::string_view kLyrics1End = "LYRICSEND";
constexpr std::string_view kLyrics2End = "LYRICS200";
constexpr std::size_t kLyrics2SizeDigits = 6;
// Lyrics3 v1: the begin mark, at most 5100 bytes of lyrics, the end mark.
constexpr std::size_t kLyrics1Largest = 11 + 5100 + 9;

bool EndsWith(Bytes bytes, std::string_view text) {
    return bytes.size() >= text.size() && StartsWith(bytes.last(text.size()), text);
}

std::int64_t ApeTagSize(Bytes last) {
    if (last.size() < kApeFooterSize) {
        return 0;
    }
    // footer: "APETAGEX", version, size (items and footer), item count, flags (LE 32-bit)
    const Bytes ape = last.last(kApeFooterSize);
    const std::int64_t size = LittleEndian32(ape.subspan(12));
    const bool hasHeader = (LittleEndian32(ape.subspan(20)) & kApeHasHeader) != 0;
    if (!StartsWith(ape, "APETAGEX") || size < static_cast<std::int64_t>(kApeFooterSize)) {
        return 0;
    }
    return size + (hasHeader ? static_cast<std::int64_t>(kApeFooterSize) : 0);
}

std::int64_t AppendedId3v2Size(Bytes last) {
    if (last.size() < kId3v2HeaderSize) {
        return 0;
    }
    const Bytes footer = last.last(kId3v2HeaderSize);
    const auto size = SyncsafeSize(footer.subspan(6));
    if (!size || !StartsWith(footer, "3DI")) {
        return 0;
    }
    return *size + 2 * static_cast<std::int64_t>(kId3v2HeaderSize);
}

// Lyrics3 v2: the begin mark, fields, then the block's size in six digits and "LYRICS200".
std::int64_t Lyrics2Size(TailWindow& tail, Bytes last, std::int64_t end, std::int64_t room) {
    const std::size_t trailer = kLyrics2SizeDigits + kLyrics2End.size();
    if (!EndsWith(last, kLyrics2End) || last.size() < trailer) {
        return 0;
    }
    std::int64_t size = 0;
    for (const std::uint8_t digit : last.last(trailer).first(kLyrics2SizeDigits)) {
        if (digit < '0' || digit > '9') {
            return 0;
        }
        size = size * 10 + (digit - '0');
    }
    const std::int64_t whole = size + static_cast<std::int64_t>(trailer);
    if (size < static_cast<std::int64_t>(kLyricsBegin.size()) || whole > room) {
        return 0;
    }
    const Bytes begin = tail.before(end - whole + static_cast<std::int64_t>(kLyricsBegin.size()),
                                    kLyricsBegin.size());
    return StartsWith(begin, kLyricsBegin) ? whole : 0;
}

// Lyrics3 v1 gives no size: the begin mark is looked for within the largest block, from
// the end backwards, so that the smallest block that fits is taken.
std::int64_t Lyrics1Size(TailWindow& tail, Bytes last, std::int64_t end, std::int64_t room) {
    if (!EndsWith(last, kLyrics1End)) {
        return 0;
    }
    const auto span = static_cast<std::size_t>(std::min<std::int64_t>(room, kLyrics1Largest));
    const Bytes block = tail.before(end, span);
    if (block.size() < kLyricsBegin.size() + kLyrics1End.size()) {
        return 0;
    }
    for (std::size_t at = block.size() - kLyrics1End.size() - kLyricsBegin.size() + 1; at-- > 0;) {
        if (StartsWith(block.subspan(at), kLyricsBegin)) {
            return static_cast<std::int64_t>(block.size() - at);
        }
    }
    return 0;
}

// How many bytes a tag ending at `end` takes, 0 when none ends there. One look at the last
// 128 bytes serves all kinds.
std::int64_t TrailingTagSize(TailWindow& tail, std::int64_t end, std::int64_t room) {
    const auto count = static_cast<std::size_t>(std::min(room, kId3v1Size));
    const Bytes last = tail.before(end, count);
    if (last.size() != count || count == 0) {
        return 0;
    }
    if (count == static_cast<std::size_t>(kId3v1Size) && StartsWith(last, "TAG")) {
        const bool enhanced =
            room >= kId3v1Size + kEnhancedId3v1Size &&
            StartsWith(tail.before(end - kId3v1Size, static_cast<std::size_t>(kEnhancedId3v1Size)),
                       "TAG+");
        return kId3v1Size + (enhanced ? kEnhancedId3v1Size : 0);
    }
    for (const std::int64_t size :
         {ApeTagSize(last), AppendedId3v2Size(last), Lyrics2Size(tail, last, end, room)}) {
        if (size > 0) {
            return size;
        }
    }
    return Lyrics1Size(tail, last, end, room);
}

// An APE tag read forwards from its header, 0 when none starts at the offset within `room`.
std::int64_t ApeTagSizeAt(Window& window, std::int64_t offset, std::int64_t room) {
    // header: "APETAGEX", version, size (items and footer), item count, flags (LE 32-bit)
    const Bytes ape = window.at(offset, kApeFooterSize);
    if (!StartsWith(ape, "APETAGEX")) {
        return 0;
    }
    const std::int64_t size =
        LittleEndian32(ape.subspan(12)) + static_cast<std::int64_t>(kApeFooterSize);
    const bool isHeader = (LittleEndian32(ape.subspan(20)) & kApeIsHeader) != 0;
    return isHeader && size <= room ? size : 0;
}

// An ID3v2 tag as it lies: its size, and whether its flag promises a footer that is not there.
struct Id3v2Extent {
    std::int64_t size = 0;
    bool footerMissing = false;
};

std::optional<Id3v2Extent> Id3v2TagAt(Window& window, std::int64_t offset) {
    const Bytes header = window.at(offset, kId3v2HeaderSize);
    const auto size = Id3v2TagSize(header);
    if (!size || (header[5] & kId3v2FooterFlag) == 0) {
        return size ? std::optional(Id3v2Extent{*size, false}) : std::nullopt;
    }
    // Where there is no room for the footer, the size is impossible whether it was written or not.
    const std::int64_t withoutFooter = *size - static_cast<std::int64_t>(kId3v2HeaderSize);
    const Bytes footer = window.at(offset + withoutFooter, kId3v2HeaderSize);
    if (footer.empty() || StartsWith(footer, "3DI")) {
        return Id3v2Extent{*size, false};
    }
    return Id3v2Extent{withoutFooter, true};
}

} // namespace

std::optional<std::int64_t> Id3v2TagSize(Bytes bytes) {
    // "ID3", major and minor version (never 0xFF), flags, syncsafe size
    if (bytes.size() < kId3v2HeaderSize || !StartsWith(bytes, "ID3") || bytes[3] == 0xFF ||
        bytes[4] == 0xFF) {
        return std::nullopt;
    }
    const auto size = SyncsafeSize(bytes.subspan(6));
    if (!size) {
        return std::nullopt;
    }
    const bool hasFooter = (bytes[5] & kId3v2FooterFlag) != 0;
    return static_cast<std::int64_t>(kId3v2HeaderSize) * (hasFooter ? 2 : 1) + *size;
}

std::optional<std::int64_t> Id3v2TagSizeAt(Window& window, std::int64_t offset) {
    const auto tag = Id3v2TagAt(window, offset);
    return tag ? std::optional(tag->size) : std::nullopt;
}

std::int64_t InAudioTagSize(Window& window, std::int64_t offset, std::int64_t end) {
    const std::int64_t room = end - offset;
    if (const auto id3v2 = Id3v2TagSizeAt(window, offset); id3v2 && *id3v2 <= room) {
        return *id3v2;
    }
    if (const std::int64_t ape = ApeTagSizeAt(window, offset, room); ape > 0) {
        return ape;
    }
    if (room >= kId3v1Size && StartsWith(window.at(offset, 3), "TAG")) {
        return kId3v1Size;
    }
    return 0;
}

LeadingTags SkipLeadingTags(Window& window, std::int64_t end) {
    LeadingTags tags;
    for (;;) {
        const std::int64_t offset = tags.audioStart;
        if (const std::int64_t ape = ApeTagSizeAt(window, offset, end - offset); ape > 0) {
            // An ID3v2 tag before it landed on a tag: its size was right.
            tags.lastTag.reset();
            tags.audioStart = offset + ape;
            continue;
        }
        const auto tag = Id3v2TagAt(window, offset);
        if (!tag) {
            return tags;
        }
        if (tag->footerMissing && !tags.footerMissing) {
            tags.footerMissing = LeadingTags::Tag{offset, tag->size};
        }
        const std::int64_t size = tag->size;
        tags.lastTag = offset;
        tags.lastTagSize = size;
        if (size > end - offset) {
            tags.sizeImpossible = true;
            tags.audioStart = offset + static_cast<std::int64_t>(kId3v2HeaderSize);
            return tags;
        }
        tags.audioStart = offset + size;
    }
}

std::int64_t AudioEnd(TailWindow& tail, std::int64_t start, std::int64_t length) {
    std::int64_t end = length;
    for (;;) {
        const std::int64_t tagSize = TrailingTagSize(tail, end, end - start);
        if (tagSize == 0 || tagSize > end - start) {
            return end;
        }
        end -= tagSize;
    }
}

} // namespace quaverly::exact
