// libFuzzer target: the in-memory scan and decoding of one head, and the nibble shift.
// Input: four bytes of file length (little endian), then the head, padded with zeros or cut
// to 4096 bytes. Any broken invariant traps, so the fuzzer keeps the input.

#include "Rounding.h"
#include "clsMP3time.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quaverly {

struct clsMP3timeHeadAccess {
    // What ReadHeader does once the head is read: the fields cleared, the length set, the scan.
    static void ScanHead(clsMP3time& analyser, const clsMP3time::Head& head,
                         std::int32_t fileSize) {
        analyser.ResetFields();
        analyser.m_FileSize = fileSize;
        analyser.ScanHead(head);
    }
    static bool Verdict(const clsMP3time& analyser) { return analyser.Verdict(); }
    static std::array<std::uint8_t, 2> ShiftNibble(std::span<const std::uint8_t> bytes) {
        return clsMP3time::ShiftNibble(bytes);
    }
};

} // namespace quaverly

namespace {

using quaverly::clsMP3time;
using Access = quaverly::clsMP3timeHeadAccess;

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

bool IsTableFrequency(std::int32_t frequency) {
    constexpr std::int32_t kFrequencies[] = {0,     8000,  11025, 12000, 16000, 22050,
                                             24000, 32000, 44100, 48000, 99999};
    return std::find(std::begin(kFrequencies), std::end(kFrequencies), frequency) !=
           std::end(kFrequencies);
}

// The decoded fields, put back into header bits, must stand in the head right after a sync.
bool HeaderBitsStandInTheHead(const clsMP3time::Head& head, const clsMP3time& a) {
    const auto byte1 =
        static_cast<std::uint8_t>(a.Version() << 3 | a.Layer() << 1 | (a.CRCProtected() ? 0 : 1));
    const auto byte2Low = static_cast<std::uint8_t>(a.Padding() << 1 | a.PrivateBit());
    const auto byte3 =
        static_cast<std::uint8_t>(a.ChannelMode() << 6 | a.ChannelModeExtention() << 4 |
                                  a.Copyright() << 3 | a.Original() << 2 | a.Emphasis());
    const auto matches = [&](std::size_t first) {
        return (head[first] & 0x1F) == byte1 && (head[first + 1] & 0x03) == byte2Low &&
               head[first + 2] == byte3;
    };
    for (std::size_t o = 0; o + 3 < head.size(); ++o) {
        const bool aligned = head[o] == 0xFF && (head[o + 1] & 0xE0) == 0xE0;
        if (aligned && matches(o + 1)) {
            return true;
        }
        const bool shifted = !aligned && (head[o] & 0x0F) == 0x0F && head[o + 1] >= 0xFE;
        if (shifted && o + 4 < head.size() && matches(o + 2)) {
            return true;
        }
    }
    return false;
}

void CheckShiftNibble(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    // The three bytes as one bit stream, read again four bits later.
    const std::uint32_t stream = std::uint32_t{b1} << 16 | std::uint32_t{b2} << 8 | b3;
    const std::array<std::uint8_t, 3> three = {b1, b2, b3};
    const auto shifted = Access::ShiftNibble(three);
    Check(shifted[0] == ((stream >> 12) & 0xFF));
    Check(shifted[1] == ((stream >> 4) & 0xFF));
    // With two bytes the second stands in for the missing third.
    const std::array<std::uint8_t, 2> two = {b1, b2};
    const std::array<std::uint8_t, 3> repeated = {b1, b2, b2};
    Check(Access::ShiftNibble(two) == Access::ShiftNibble(repeated));
}

void CheckDecodedFields(const clsMP3time::Head& head, const clsMP3time& a, std::int32_t fileSize) {
    Check(a.FileSize() == fileSize);
    Check(a.Version() < 4 && a.Layer() < 4 && a.ChannelMode() < 4 && a.ChannelModeExtention() < 4 &&
          a.Emphasis() < 4);
    Check(a.BitRate() >= 0 && a.BitRate() <= 448000 && a.BitRate() % 1000 == 0);
    Check(IsTableFrequency(a.Frequency()));
    Check(a.Frames() >= 0 && a.seconds() >= 0);
    Check(a.FrameSize() != 0 || (a.Frames() == 0 && a.seconds() == 0));
    Check(std::isfinite(a.Time()) && a.Time() >= 0.0);

    const bool verdict = Access::Verdict(a);
    Check(verdict == (a.seconds() != 0));
    const bool accepted = !a.LayerText().empty();
    if (!accepted) {
        // No candidate, or the last one rejected: nothing beyond the candidate fields is set.
        Check(a.BitRate() == 0 || a.Frequency() == 99999);
        Check(a.FrameSize() == 0 && a.Frames() == 0 && a.seconds() == 0);
        Check(!a.Padding() && !a.PrivateBit() && !a.Copyright() && !a.Original());
        Check(a.ChannelMode() == 0 && a.ChannelModeExtention() == 0 && a.Emphasis() == 0);
        Check(a.VersionText().empty() && a.ChannelModeText().empty() && a.EmphasisText().empty());
        return;
    }
    Check(a.Layer() != 0 && a.BitRate() != 0 && a.Frequency() != 99999);
    Check(HeaderBitsStandInTheHead(head, a));
    if (a.Frequency() == 0) {
        // Only the reserved version has no frequency; decoding stopped at the frame size.
        Check(a.Version() == 1 && a.VersionText().empty());
        Check(a.FrameSize() == 0 && a.ChannelModeText().empty() && a.EmphasisText().empty());
        return;
    }
    Check(a.FrameSize() >= 24 && a.FrameSize() <= 2880);
    Check(!a.VersionText().empty() && !a.ChannelModeText().empty() && !a.EmphasisText().empty());
    // The frame count is the length over the frame size, to the nearest whole frame.
    Check(std::fabs(static_cast<double>(a.Frames()) * a.FrameSize() - fileSize) <=
          a.FrameSize() / 2.0);
    // The seconds are the frames over one of the three divisors, to the nearest second.
    bool divisorFits = false;
    for (const double framesPerSecond : {38.5, 32.5, 27.8}) {
        divisorFits = divisorFits || std::fabs(a.seconds() * framesPerSecond - a.Frames()) <=
                                         framesPerSecond / 2.0 + 1e-6;
    }
    Check(divisorFits);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    // A length that fits the field, as ReadHeader leaves it after saturation.
    const std::int32_t fileSize =
        static_cast<std::int32_t>((std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 |
                                   std::uint32_t{data[2]} << 16 | std::uint32_t{data[3]} << 24) &
                                  0x7FFFFFFFU);
    const std::span<const std::uint8_t> body(data + 4, size - 4);

    clsMP3time::Head head{};
    std::copy_n(body.begin(), std::min(body.size(), head.size()), head.begin());

    static clsMP3time analyser; // re-used, as a totals run re-uses its one analyser
    Access::ScanHead(analyser, head, fileSize);
    CheckDecodedFields(head, analyser, fileSize);

    for (std::size_t i = 0; i + 2 < std::min<std::size_t>(body.size(), 64); ++i) {
        CheckShiftNibble(body[i], body[i + 1], body[i + 2]);
    }
    return 0;
}
