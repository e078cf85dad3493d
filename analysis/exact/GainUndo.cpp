#include "GainUndo.h"

#include "FrameCrc.h"
#include "HeaderBits.h"

#include <algorithm>
#include <charconv>

namespace quaverly::exact {
namespace {

using namespace header;

constexpr int kLargestGain = 255;
constexpr int kLargestUndo = 255;
// what a writer may leave after the flag
constexpr std::string_view kTrailing{" \0", 2};

// Where the first global_gain sits in the side information, and how far the next granule's or
// channel's lies from it, in bits.
//   MPEG-1:     main_data_begin 9, private 5 (one channel) or 3, scfsi 4 per channel, then per
//               granule (2) and channel: part2_3_length 12, big_values 9, global_gain 8,
//               scalefac_compress 4, window switching 1, 22 of tables or block type, 3 flags
//   MPEG-2/2.5: main_data_begin 8, private 1 or 2, then per granule (1) and channel: 12, 9,
//               global_gain 8, scalefac_compress 9, 1, 22, 2 flags
struct GainLayout {
    std::size_t first = 0;
    std::size_t stride = 0;
    std::size_t granules = 0;
};
GainLayout GainLayoutOf(const FrameHeader& header, std::size_t channels) {
    if (header.versionBits == kVersion1) {
        return {9 + (channels == 1 ? 5U : 3U) + 4 * channels + 12 + 9, 59, 2};
    }
    return {8 + (channels == 1 ? 1U : 2U) + 12 + 9, 63, 1};
}

std::uint8_t ReadByteAt(const std::vector<std::uint8_t>& bytes, std::size_t bit) {
    const std::size_t at = bit / 8;
    const std::size_t shift = bit % 8;
    return static_cast<std::uint8_t>(bytes[at] << shift |
                                     (shift != 0 ? bytes[at + 1] >> (8 - shift) : 0));
}

void WriteByteAt(std::vector<std::uint8_t>& bytes, std::size_t bit, std::uint8_t value) {
    const std::size_t at = bit / 8;
    const std::size_t shift = bit % 8;
    // the 8 bits straddle two bytes: the low (8 - shift) bits of the first, the top `shift` of
    // the second
    const auto high = static_cast<std::uint8_t>(0xFF >> shift);
    bytes[at] = static_cast<std::uint8_t>((bytes[at] & ~high) | (value >> shift));
    if (shift != 0) {
        const auto low = static_cast<std::uint8_t>(0xFF << (8 - shift));
        bytes[at + 1] = static_cast<std::uint8_t>((bytes[at + 1] & ~low) | (value << (8 - shift)));
    }
}

std::uint8_t Undone(std::uint8_t gain, int change, bool wrapped) {
    if (wrapped) {
        return static_cast<std::uint8_t>((gain + change) & 0xFF);
    }
    if ((change < 0 && gain == kLargestGain) || (change > 0 && gain == 0)) {
        return gain;
    }
    return static_cast<std::uint8_t>(std::clamp(gain + change, 0, kLargestGain));
}

// A signed number of up to three digits, as "+001" or "-002"; moves past it.
std::optional<int> ReadChange(std::string_view& text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || value < -kLargestUndo || value > kLargestUndo) {
        return std::nullopt;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

bool ReadComma(std::string_view& text) {
    if (text.empty() || text.front() != ',') {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

} // namespace

std::optional<GainUndo> ParseGainUndo(std::string_view value) {
    GainUndo undo;
    const auto left = ReadChange(value);
    if (!left || !ReadComma(value)) {
        return std::nullopt;
    }
    const auto right = ReadChange(value);
    if (!right || !ReadComma(value) || value.empty()) {
        return std::nullopt;
    }
    const char flag = value.front();
    value.remove_prefix(1);
    if ((flag != 'N' && flag != 'Y') ||
        value.find_first_not_of(kTrailing) != std::string_view::npos) {
        return std::nullopt;
    }
    undo.left = *left;
    undo.right = *right;
    undo.wrapped = flag == 'Y';
    return undo;
}

void UndoGain(Bytes frame, const FrameHeader& header, const GainUndo& undo,
              std::vector<std::uint8_t>& out) {
    out.assign(frame.begin(), frame.end());
    const std::size_t sideInfoAt = kFrameHeaderSize + (header.crc ? kCrcSize : 0);
    const std::size_t sideInfoSize = SideInfoSize(header);
    if (header.layerBits != kLayerIII || out.size() < sideInfoAt + sideInfoSize) {
        return;
    }
    const std::size_t channels = header.singleChannel() ? 1 : 2;
    const GainLayout layout = GainLayoutOf(header, channels);
    const int changes[2] = {undo.left, undo.right};
    for (std::size_t granule = 0; granule < layout.granules; ++granule) {
        for (std::size_t channel = 0; channel < channels; ++channel) {
            const std::size_t bit =
                sideInfoAt * 8 + layout.first + (granule * channels + channel) * layout.stride;
            WriteByteAt(out, bit, Undone(ReadByteAt(out, bit), changes[channel], undo.wrapped));
        }
    }
    if (header.crc) {
        const Bytes bytes(out);
        const std::uint16_t crc = Crc16(bytes.subspan(sideInfoAt, sideInfoSize), sideInfoSize * 8,
                                        Crc16(bytes.subspan(2, 2), 16));
        out[kFrameHeaderSize] = static_cast<std::uint8_t>(crc >> 8);
        out[kFrameHeaderSize + 1] = static_cast<std::uint8_t>(crc);
    }
}

} // namespace quaverly::exact
