#include "LeadingGap.h"

#include <algorithm>

namespace quaverly::exact {
namespace {

constexpr std::uint8_t kExtendedHeaderFlag = 0x40;
constexpr std::int64_t kStepsBackPerRead = 16;

bool IsFrameIdCharacter(std::uint8_t byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
}

// Where the ID3v2 tag's own content ends: past its frames and the zero padding after them, but
// never past `limit`. ID3v2.2 frames have a 3-byte id and size, later ones 4 bytes and flags.
std::int64_t Id3v2ContentEnd(Window& window, std::int64_t tag, std::int64_t limit) {
    const Bytes header = window.at(tag, kId3v2HeaderSize);
    const std::uint8_t major = header[3];
    const std::size_t idSize = major == 2 ? 3 : 4;
    const std::size_t frameHeaderSize = major == 2 ? 6 : 10;
    std::int64_t at = tag + static_cast<std::int64_t>(kId3v2HeaderSize);
    if ((header[5] & kExtendedHeaderFlag) != 0 && major >= 3) {
        const Bytes size = window.at(at, 4);
        if (size.empty()) {
            return limit;
        }
        // ID3v2.4 counts the size field in, as a syncsafe number; ID3v2.3 does not.
        at += major == 4 ? SyncsafeSize(size).value_or(0) : 4 + BigEndian32(size);
    }
    while (at < limit) {
        const Bytes frame = window.at(at, frameHeaderSize);
        if (frame.empty() ||
            !std::all_of(frame.begin(), frame.begin() + idSize, IsFrameIdCharacter)) {
            break;
        }
        const std::int64_t size = major == 2
                                      ? std::int64_t{frame[3]} << 16 | frame[4] << 8 | frame[5]
                                  : major == 4 ? SyncsafeSize(frame.subspan(4)).value_or(0)
                                               : BigEndian32(frame.subspan(4));
        at += static_cast<std::int64_t>(frameHeaderSize) + size;
    }
    while (at < limit) {
        const Bytes padding = window.at(at, 1);
        if (padding.empty() || padding[0] != 0) {
            break;
        }
        ++at;
    }
    return std::min(at, limit);
}

// The earliest offset after `from` from which frames of the first frame's stream lead, one
// after another, to it; nothing when none does.
std::optional<std::int64_t> EarliestLeadingFrame(Window& window, const Located& first,
                                                 std::int64_t from) {
    if (first.frame.freeFormat()) {
        return std::nullopt;
    }
    std::optional<std::int64_t> earliest;
    std::int64_t target = first.offset;
    const std::int64_t longest = LongestFrameLength(first.frame);
    for (;;) {
        // Moves the window well before the target once, so that the steps back share a read.
        static_cast<void>(window.at(std::max(from, target - kStepsBackPerRead * longest), 1));
        std::optional<std::int64_t> found;
        for (std::int64_t at = std::max(from, target - longest); at < target && !found; ++at) {
            const auto frame = ReadFrameHeader(window.at(at, kFrameHeaderSize));
            if (frame && SameStream(first.frame, *frame) && at + FrameLength(*frame, 0) == target) {
                found = at;
            }
        }
        if (!found) {
            return earliest;
        }
        earliest = target = *found;
    }
}

} // namespace

std::optional<std::int64_t> ExamineLeadingGap(Window& window, const LeadingTags& leading,
                                              std::int64_t audioStart, const Located& first,
                                              const Tally& tagsInGap, Findings& findings) {
    const auto wrong = [&](std::int64_t tag, std::int64_t declared, std::int64_t takes) {
        findings.tagSizeWrong = ProblemAt(ProblemCode::TagSizeWrong, tag);
        findings.tagSizeWrong->expected = declared;
        findings.tagSizeWrong->found = takes;
        findings.tagSizeWrong->what = "ID3v2";
    };
    if (const auto& missing = leading.footerMissing) {
        wrong(missing->offset, missing->size + static_cast<std::int64_t>(kId3v2HeaderSize),
              missing->size);
    }
    const std::int64_t gap = first.offset - audioStart;
    if (leading.lastTag && (gap > 0 || leading.sizeImpossible)) {
        const std::int64_t tag = *leading.lastTag;
        const std::int64_t body = tag + static_cast<std::int64_t>(kId3v2HeaderSize);
        if (const auto leadingFrame = EarliestLeadingFrame(window, first, body);
            leadingFrame && *leadingFrame < audioStart) {
            wrong(tag, leading.lastTagSize, *leadingFrame - tag);
            return leadingFrame;
        }
        const std::int64_t contentEnd = Id3v2ContentEnd(window, tag, first.offset);
        if (leading.sizeImpossible || contentEnd > audioStart) {
            wrong(tag, leading.lastTagSize, contentEnd - tag);
            if (contentEnd < first.offset) {
                findings.junkBeforeAudio.add(contentEnd, first.offset - contentEnd);
                findings.junk(contentEnd, first.offset, true); // the tag's frames run on into it
            }
            return std::nullopt;
        }
    }
    const std::int64_t junk = gap - tagsInGap.bytes;
    if (junk > 0) {
        findings.junkBeforeAudio.add(audioStart, junk);
        findings.junk(audioStart, first.offset, tagsInGap.count > 0);
    }
    return std::nullopt;
}

} // namespace quaverly::exact
