#include "Crc16ArcWays.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUAVERLY_CARRYLESS_FOLDING 1
#include <immintrin.h>
#endif

#include <array>

namespace quaverly::exact {

#if defined(QUAVERLY_CARRYLESS_FOLDING)
namespace {

// The bytes go in as 128-bit chunks loaded as they lie, so that bit k of a chunk (byte k / 8,
// bit k % 8) is its term x^(127 - k): the first bit of the message is the highest term, as the
// reflected register takes it. A chunk is H x^64 + L, H in its low 64 bits and L in its high.
// Moving a chunk on by `distance` bits is H x^(distance + 64) + L x^distance, and each of the two
// is congruent, modulo the generator, to H or L times a remainder of 16 bits: two carry-less
// multiplications, whose product fits in 128 bits again.
//
// A reflected carry-less product of two 64-bit lanes comes out one place short (bit m of it is
// the term x^(126 - m) of a chunk), so each constant is the remainder of one power less, and
// sits at the top of its lane where x^15 ... x^0 of a lane's x^63 ... x^0 lie.
constexpr std::uint64_t FoldConstant(std::size_t power) {
    return std::uint64_t{PowerOfXModGenerator(power - 1)} << 48;
}

constexpr std::size_t kChunk = 16;
constexpr std::size_t kLanes = 4;
constexpr std::size_t kStripe = kLanes * kChunk;

#define QUAVERLY_FOLDING_TARGET __attribute__((target("pclmul,sse4.1")))

// The multipliers of H (low lane) and L (high lane) for a move by a chunk and by a stripe.
struct FoldConstants {
    std::uint64_t high;
    std::uint64_t low;
};
constexpr FoldConstants FoldBy(std::size_t distance) {
    return {FoldConstant(distance + 64), FoldConstant(distance)};
}
constexpr FoldConstants kByChunk = FoldBy(8 * kChunk);
constexpr FoldConstants kByStripe = FoldBy(8 * kStripe);

QUAVERLY_FOLDING_TARGET inline __m128i Multipliers(const FoldConstants& by) {
    return _mm_set_epi64x(static_cast<long long>(by.low), static_cast<long long>(by.high));
}

QUAVERLY_FOLDING_TARGET inline __m128i Folded(__m128i chunk, __m128i by) {
    return _mm_xor_si128(_mm_clmulepi64_si128(chunk, by, 0x00),
                         _mm_clmulepi64_si128(chunk, by, 0x11));
}

QUAVERLY_FOLDING_TARGET inline __m128i Load(const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

QUAVERLY_FOLDING_TARGET std::uint16_t FoldedCrc(const std::uint8_t* at, std::size_t left,
                                                std::uint16_t crc) {
    const __m128i byChunk = Multipliers(kByChunk);
    // The register carried in meets the first two bytes, as in the bitwise register.
    __m128i folded = _mm_xor_si128(Load(at), _mm_cvtsi32_si128(crc));
    at += kChunk;
    left -= kChunk;
    if (left >= kStripe) {
        // Four chunks side by side, each moved on over the stripe: no product waits for
        // another lane's.
        const __m128i byStripe = Multipliers(kByStripe);
        __m128i lanes[kLanes] = {folded, Load(at), Load(at + kChunk), Load(at + 2 * kChunk)};
        at += kStripe - kChunk;
        left -= kStripe - kChunk;
        for (; left >= kStripe; left -= kStripe, at += kStripe) {
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                lanes[lane] =
                    _mm_xor_si128(Folded(lanes[lane], byStripe), Load(at + lane * kChunk));
            }
        }
        folded = lanes[0];
        for (std::size_t lane = 1; lane < kLanes; ++lane) {
            folded = _mm_xor_si128(Folded(folded, byChunk), lanes[lane]);
        }
    }
    for (; left >= kChunk; left -= kChunk, at += kChunk) {
        folded = _mm_xor_si128(Folded(folded, byChunk), Load(at));
    }
    // What is left congruent to the whole, as a message of 16 bytes: its CRC from a clear
    // register is the whole's.
    std::array<std::uint8_t, kChunk> rest{};
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest.data()), folded);
    crc = Crc16ArcByTables(rest, 0);
    return Crc16ArcByTables(Bytes(at, left), crc);
}

} // namespace

bool FoldingAvailable() {
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

std::uint16_t Crc16ArcByFolding(Bytes bytes, std::uint16_t crc) {
    if (bytes.size() < kChunk) {
        return Crc16ArcByTables(bytes, crc);
    }
    return FoldedCrc(bytes.data(), bytes.size(), crc);
}

#else

bool FoldingAvailable() {
    return false;
}

std::uint16_t Crc16ArcByFolding(Bytes bytes, std::uint16_t crc) {
    return Crc16ArcByTables(bytes, crc);
}

#endif

} // namespace quaverly::exact
