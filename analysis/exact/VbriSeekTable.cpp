/*
 * Checks a VBRI seek table against the real frame positions and rewrites it in place only when it
 * disagrees. The expected entries are computed twice, with the first entry starting at the first
 * listed frame and then at the VBRI frame, and each set is compared with the stored big-endian
 * values. A full match returns at once with the bytes untouched; otherwise the closer set that
 * fits is written.
 */
#include "VbriSeekTable.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace quaverly::exact {
namespace {

// An entry is a truncated quotient: one it rounded the other way still tells its frames.
constexpr std::int64_t kRounding = 1;

std::int64_t ReadEntry(std::span<const std::uint8_t> frame, const VbriTable& table,
                       std::size_t index) {
    std::int64_t value = 0;
    for (std::size_t i = 0; i < table.entrySize; ++i) {
        value = value << 8 | frame[table.at + index * table.entrySize + i];
    }
    return value;
}

// The entries that tell the frames, the first counting the VBRI frame or not; none where one
// does not fit its size.
std::optional<std::vector<std::int64_t>> Entries(const VbriTable& table, std::int64_t tagFrameAt,
                                                 const std::vector<std::int64_t>& frameStarts,
                                                 std::int64_t audioEnd, bool fromTagFrame) {
    // The highest value an entry can store: 65535 for 2-byte entries.
    const std::int64_t largest = (std::int64_t{1} << (8 * table.entrySize)) - 1;
    std::vector<std::int64_t> entries(table.entries, 0);
    for (std::size_t i = 0; i < table.entries; ++i) {
        const std::size_t first = i * table.framesPerEntry;
        // Entries past the last frame stay zero. With 25 frames and 10 per entry, entry 2 covers
        // frames 20 to 24 and ends at audioEnd, while entry 3 stays 0.
        if (first >= frameStarts.size()) {
            break;
        }
        const std::size_t next = first + table.framesPerEntry;
        const std::int64_t from = i == 0 && fromTagFrame ? tagFrameAt : frameStarts[first];
        const std::int64_t to = next < frameStarts.size() ? frameStarts[next] : audioEnd;
        entries[i] = (to - from) / table.scale;
        if (entries[i] > largest) {
            return std::nullopt;
        }
    }
    return entries;
}

} // namespace

VbriTableFit FitVbriTable(std::span<std::uint8_t> frame, const VbriTable& table,
                          std::int64_t tagFrameAt, const std::vector<std::int64_t>& frameStarts,
                          std::int64_t audioEnd) {
    std::optional<std::vector<std::int64_t>> best;
    std::size_t bestAgreeing = 0;
    for (const bool fromTagFrame : {false, true}) {
        const auto entries = Entries(table, tagFrameAt, frameStarts, audioEnd, fromTagFrame);
        if (!entries) {
            continue;
        }
        std::size_t agreeing = 0;
        for (std::size_t i = 0; i < table.entries; ++i) {
            agreeing += std::abs(ReadEntry(frame, table, i) - (*entries)[i]) <= kRounding ? 1 : 0;
        }
        if (agreeing == table.entries) {
            return VbriTableFit::Holds;
        }
        // The strict comparison keeps the earlier candidate on a tie, so the first entry then
        // leaves out the VBRI frame.
        if (!best || agreeing > bestAgreeing) {
            best = entries;
            bestAgreeing = agreeing;
        }
    }
    if (!best) {
        return VbriTableFit::CannotHold;
    }
    for (std::size_t i = 0; i < table.entries; ++i) {
        for (std::size_t byte = 0; byte < table.entrySize; ++byte) {
            // Highest byte first, as ReadEntry reads it: 0x1234 in two bytes is shifted by 8, then
            // 0, giving 0x12, 0x34.
            frame[table.at + i * table.entrySize + byte] =
                static_cast<std::uint8_t>((*best)[i] >> (8 * (table.entrySize - 1 - byte)));
        }
    }
    return VbriTableFit::Rewritten;
}

} // namespace quaverly::exact
