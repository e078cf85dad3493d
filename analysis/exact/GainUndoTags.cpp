/*
 * Looks for a usable MP3GAIN_UNDO value, first in the APE tags after the audio, then in the ID3v2
 * tags from the start of the file up to the audio. Both routes read a bounded block into memory,
 * fetch the value by its key and pass it to ParseGainUndo. A value that does not parse does not
 * end the search; the first that does is returned, so an APE tag wins over an ID3v2 tag.
 */
#include "GainUndoTags.h"

#include "EdgeTags.h"
#include "TagItems.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace quaverly::exact {
namespace {

constexpr std::string_view kUndoKey = "MP3GAIN_UNDO";
// The most read of the tags at either end: tools write the undo value into small tags, and a
// tag this large holds pictures.
constexpr std::int64_t kLargestTagRead = 1 << 20;
constexpr std::size_t kApeFooterSize = 32;
constexpr std::uint32_t kApeIsHeader = 0x20000000U;

std::vector<std::uint8_t> Read(BlockSource& file, std::int64_t from, std::int64_t to) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(to - from));
    // A short read shrinks the buffer, so callers see only bytes that were delivered.
    bytes.resize(file.readAt(from, bytes));
    return bytes;
}

// Each APE tag in the bytes, found by its footer: its items and footer end there.
std::optional<GainUndo> FromApeTags(Bytes bytes) {
    static constexpr std::string_view kMark = "APETAGEX";
    for (auto at = std::search(bytes.begin(), bytes.end(), kMark.begin(), kMark.end());
         at != bytes.end(); at = std::search(at + 1, bytes.end(), kMark.begin(), kMark.end())) {
        const auto footerAt = static_cast<std::size_t>(at - bytes.begin());
        if (footerAt + kApeFooterSize > bytes.size()) {
            // Later marks lie even closer to the end, so none of them can have a whole footer
            // either.
            break;
        }
        // footer: "APETAGEX", version, size (items and footer), item count, flags (LE 32-bit)
        const Bytes footer = bytes.subspan(footerAt, kApeFooterSize);
        const std::uint32_t size = LittleEndian32(footer.subspan(12));
        const std::size_t end = footerAt + kApeFooterSize;
        // A header carries the same mark, but its items follow it. For a footer, the size counts
        // back from the footer's end: a footer at 100 with size 80 ends at 132, so its tag starts
        // at 52. A size above `end` would start before the buffer.
        if ((LittleEndian32(footer.subspan(20)) & kApeIsHeader) != 0 || size > end ||
            size < kApeFooterSize) {
            continue;
        }
        if (const auto value = ApeItemValue(bytes.subspan(end - size, size), kUndoKey)) {
            if (auto undo = ParseGainUndo(*value)) {
                return undo;
            }
        }
    }
    return std::nullopt;
}

std::optional<GainUndo> FromId3v2Tags(BlockSource& file, std::int64_t audioStart) {
    std::int64_t offset = 0;
    while (offset + static_cast<std::int64_t>(kId3v2HeaderSize) <= audioStart) {
        const std::vector<std::uint8_t> header =
            Read(file, offset, offset + static_cast<std::int64_t>(kId3v2HeaderSize));
        const auto size = Id3v2TagSize(header);
        // The next tag is found only through this one's size, so the walk cannot go on without a
        // size that fits.
        if (!size || *size > audioStart - offset) {
            return std::nullopt;
        }
        // A larger tag is stepped over unread, and the tags behind it are still tried.
        if (*size <= kLargestTagRead) {
            const std::vector<std::uint8_t> tag = Read(file, offset, offset + *size);
            if (const auto value = Id3v2UserText(tag, kUndoKey)) {
                if (auto undo = ParseGainUndo(*value)) {
                    return undo;
                }
            }
        }
        offset += *size;
    }
    return std::nullopt;
}

} // namespace

std::optional<GainUndo> FindGainUndo(BlockSource& file, std::int64_t audioStart,
                                     std::int64_t audioEnd, std::int64_t length) {
    // The limit applies to everything after the audio together, not to each APE tag.
    if (length - audioEnd <= kLargestTagRead) {
        if (auto undo = FromApeTags(Read(file, audioEnd, length))) {
            return undo;
        }
    }
    return FromId3v2Tags(file, audioStart);
}

} // namespace quaverly::exact
