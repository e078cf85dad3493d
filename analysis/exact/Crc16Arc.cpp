#include "Crc16Arc.h"

#include "Crc16ArcWays.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace quaverly::exact {
namespace {

constexpr std::uint16_t kReflectedGenerator = 0xA001;
constexpr std::size_t kSlices = 8;

using Table = std::array<std::uint16_t, 256>;

// Slice k holds the CRC of each byte value followed by k zero bytes, so that eight bytes are
// folded in by eight independent lookups rather than a chain of eight.
constexpr std::array<Table, kSlices> MakeSlices() {
    std::array<Table, kSlices> slices{};
    for (std::size_t value = 0; value < 256; ++value) {
        auto crc = static_cast<std::uint16_t>(value);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 1U) != 0 ? (crc >> 1) ^ kReflectedGenerator
                                                             : crc >> 1);
        }
        slices[0][value] = crc;
    }
    for (std::size_t slice = 1; slice < kSlices; ++slice) {
        for (std::size_t value = 0; value < 256; ++value) {
            const std::uint16_t previous = slices[slice - 1][value];
            slices[slice][value] =
                static_cast<std::uint16_t>((previous >> 8) ^ slices[0][previous & 0xFFU]);
        }
    }
    return slices;
}

constexpr std::array<Table, kSlices> kSlicesOf = MakeSlices();

// Eight bytes into the register, taken in one load: the register meets the first two bytes,
// the other six go in as they are.
inline std::uint16_t Slice(std::uint16_t crc, const std::uint8_t* at) {
    const auto& t = kSlicesOf;
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, at, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big) {
        bytes = ByteSwapped(bytes); // the first byte lowest, as on a little-endian machine
    }
    bytes ^= crc;
    const auto byte = [bytes](unsigned index) {
        return (bytes >> (8 * index)) & 0xFFU;
    };
    return static_cast<std::uint16_t>(t[7][byte(0)] ^ t[6][byte(1)] ^ t[5][byte(2)] ^
                                      t[4][byte(3)] ^ t[3][byte(4)] ^ t[2][byte(5)] ^
                                      t[1][byte(6)] ^ t[0][byte(7)]);
}

// A block goes in as four lanes side by side, each with a register of its own, so that the
// lookups of one lane need not wait for another's. The CRC is linear and starts from zero:
// the block's CRC is each lane's register moved on over the zeros of the lanes after it,
// added up.
constexpr std::size_t kLanes = 4;
constexpr std::size_t kLane = 64;
constexpr std::size_t kBlock = kLanes * kLane;

// What becomes of a register followed by `zeros` zero bytes, for each value of its low byte
// and of its high byte: the two add up to the whole register's.
struct ZerosAfter {
    Table low;
    Table high;
};

constexpr std::uint16_t AfterZeros(std::uint16_t crc, std::size_t zeros) {
    for (std::size_t i = 0; i < zeros; ++i) {
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kSlicesOf[0][crc & 0xFFU]);
    }
    return crc;
}

constexpr ZerosAfter MakeZerosAfter(std::size_t zeros) {
    std::array<std::uint16_t, 16> ofBit{};
    for (std::size_t bit = 0; bit < ofBit.size(); ++bit) {
        ofBit[bit] = AfterZeros(static_cast<std::uint16_t>(1U << bit), zeros);
    }
    ZerosAfter after{};
    for (std::size_t value = 0; value < 256; ++value) {
        for (std::size_t bit = 0; bit < 8; ++bit) {
            if ((value >> bit & 1U) != 0) {
                after.low[value] ^= ofBit[bit];
                after.high[value] ^= ofBit[bit + 8];
            }
        }
    }
    return after;
}

// After the zeros of one, two and three lanes.
constexpr std::array<ZerosAfter, kLanes - 1> kZerosAfterLanes{
    MakeZerosAfter(kLane), MakeZerosAfter(2 * kLane), MakeZerosAfter(3 * kLane)};

constexpr std::uint16_t MovedOn(std::uint16_t crc, std::size_t lanes) {
    const ZerosAfter& after = kZerosAfterLanes[lanes - 1];
    return static_cast<std::uint16_t>(after.low[crc & 0xFFU] ^ after.high[crc >> 8]);
}

} // namespace

std::uint16_t Crc16ArcByTables(Bytes bytes, std::uint16_t crc) {
    const std::uint8_t* at = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= kBlock; left -= kBlock, at += kBlock) {
        std::uint16_t first = crc;
        std::uint16_t second = 0;
        std::uint16_t third = 0;
        std::uint16_t fourth = 0;
        for (std::size_t step = 0; step < kLane; step += kSlices) {
            first = Slice(first, at + step);
            second = Slice(second, at + kLane + step);
            third = Slice(third, at + 2 * kLane + step);
            fourth = Slice(fourth, at + 3 * kLane + step);
        }
        crc = static_cast<std::uint16_t>(MovedOn(first, 3) ^ MovedOn(second, 2) ^
                                         MovedOn(third, 1) ^ fourth);
    }
    for (; left >= kSlices; left -= kSlices, at += kSlices) {
        crc = Slice(crc, at);
    }
    for (; left > 0; --left, ++at) {
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kSlicesOf[0][(crc ^ *at) & 0xFFU]);
    }
    return crc;
}

FoldWidth ChosenFoldWidth() {
    static const FoldWidth width = Available(FoldWidth::Wide)     ? FoldWidth::Wide
                                   : Available(FoldWidth::Narrow) ? FoldWidth::Narrow
                                                                  : FoldWidth::None;
    return width;
}

std::uint16_t Crc16Arc(Bytes bytes, std::uint16_t crc) {
    return ChosenFoldWidth() != FoldWidth::None ? Crc16ArcByFolding(bytes, crc)
                                                : Crc16ArcByTables(bytes, crc);
}

void MusicCrc::add(Bytes bytes) {
    bytes_ += static_cast<std::int64_t>(bytes.size());
    if (width_ == FoldWidth::None) {
        crc_ = Crc16ArcByTables(bytes, crc_);
        return;
    }
    if (waitingBytes_ > 0) {
        const std::size_t taken = std::min(bytes.size(), waiting_.size() - waitingBytes_);
        std::copy_n(bytes.begin(), taken,
                    waiting_.begin() + static_cast<std::ptrdiff_t>(waitingBytes_));
        waitingBytes_ += taken;
        bytes = bytes.subspan(taken);
        if (waitingBytes_ < waiting_.size()) {
            return;
        }
        FoldStripes(folded_, waiting_.data(), 1, width_);
        waitingBytes_ = 0;
    }
    const std::size_t stripes = bytes.size() / waiting_.size();
    FoldStripes(folded_, bytes.data(), stripes, width_);
    const Bytes rest = bytes.subspan(stripes * waiting_.size());
    std::copy(rest.begin(), rest.end(), waiting_.begin());
    waitingBytes_ = rest.size();
}

std::uint16_t MusicCrc::value() const {
    if (width_ == FoldWidth::None) {
        return crc_;
    }
    const Bytes waiting = Bytes(waiting_).first(waitingBytes_);
    const std::size_t chunks = waiting.size() / sizeof(Folded128);
    const Folded128 folded = FoldedOn(Joined(folded_), waiting.data(), chunks);
    return CrcOfFolded(folded, waiting.subspan(chunks * sizeof(Folded128)));
}

} // namespace quaverly::exact
