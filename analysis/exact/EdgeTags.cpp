#include "EdgeTags.h"

#include <algorithm>
#include <array>

namespace quaverly::exact {
namespace {

constexpr std::size_t kId3v2HeaderSize = 10;
constexpr std::size_t kId3v1Size = 128;
constexpr std::size_t kApeFooterSize = 32;
constexpr std::uint32_t kApeHasHeader = 0x80000000U;

// How many bytes a tag ending at `end` takes, 0 when none ends there: ID3v1, an APE tag
// (footer, items and, when flagged, its header) or an ID3v2 tag with a footer. One read of the
// last 128 bytes serves all three.
std::int64_t TrailingTagSize(InputFile& file, std::int64_t end) {
    std::array<std::uint8_t, kId3v1Size> last{};
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(end, kId3v1Size));
    const Bytes tail(last.data(), count);
    if (file.readAt(end - static_cast<std::int64_t>(count), std::span(last).first(count)) < count) {
        return 0;
    }
    if (count == kId3v1Size && StartsWith(tail, "TAG")) {
        return static_cast<std::int64_t>(kId3v1Size);
    }
    if (count >= kApeFooterSize) {
        // footer: "APETAGEX", version, size (items and footer), item count, flags (LE 32-bit)
        const Bytes ape = tail.last(kApeFooterSize);
        const std::int64_t size = LittleEndian32(ape.subspan(12));
        const bool hasHeader = (LittleEndian32(ape.subspan(20)) & kApeHasHeader) != 0;
        if (StartsWith(ape, "APETAGEX") && size >= static_cast<std::int64_t>(kApeFooterSize)) {
            return size + (hasHeader ? static_cast<std::int64_t>(kApeFooterSize) : 0);
        }
    }
    if (count >= kId3v2HeaderSize) {
        const Bytes footer = tail.last(kId3v2HeaderSize);
        if (const auto size = SyncsafeSize(footer.subspan(6)); size && StartsWith(footer, "3DI")) {
            return *size + 2 * static_cast<std::int64_t>(kId3v2HeaderSize);
        }
    }
    return 0;
}

} // namespace

std::int64_t SkipLeadingTags(Window& window) {
    std::int64_t offset = 0;
    for (;;) {
        const Bytes tag = window.at(offset, kId3v2HeaderSize);
        // "ID3", major and minor version (never 0xFF), flags, syncsafe size
        if (!StartsWith(tag, "ID3") || tag[3] == 0xFF || tag[4] == 0xFF) {
            return offset;
        }
        const auto size = SyncsafeSize(tag.subspan(6));
        if (!size) {
            return offset;
        }
        const bool hasFooter = (tag[5] & 0x10) != 0; // flags: abcd0000, d = footer present
        offset += static_cast<std::int64_t>(kId3v2HeaderSize) * (hasFooter ? 2 : 1) + *size;
    }
}

std::int64_t AudioEnd(InputFile& file, std::int64_t start, std::int64_t length) {
    std::int64_t end = length;
    for (;;) {
        const std::int64_t tagSize = TrailingTagSize(file, end);
        if (tagSize == 0 || tagSize > end - start) {
            return end;
        }
        end -= tagSize;
    }
}

} // namespace quaverly::exact
