#include "Crc16ArcWays.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUAVERLY_CARRYLESS_FOLDING 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>

namespace quaverly::exact {
namespace {

constexpr std::size_t kChunk = sizeof(Folded128);
constexpr std::size_t kLanes = FoldedLanes{}.lanes.size();
constexpr std::size_t kStripe = kFoldStripe;
static_assert(kStripe == kLanes * kChunk);

} // namespace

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

QUAVERLY_FOLDING_TARGET __m128i Loaded(Folded128 folded) {
    // Put together in registers: two stores read back as one would stall.
    return _mm_insert_epi64(_mm_cvtsi64_si128(static_cast<long long>(folded.low)),
                            static_cast<long long>(folded.high), 1);
}

QUAVERLY_FOLDING_TARGET Folded128 Stored(__m128i folded) {
    return {static_cast<std::uint64_t>(_mm_cvtsi128_si64(folded)),
            static_cast<std::uint64_t>(_mm_extract_epi64(folded, 1))};
}

QUAVERLY_FOLDING_TARGET Folded128 FoldedChunks(Folded128 before, const std::uint8_t* at,
                                               std::size_t chunks) {
    const __m128i byChunk = Multipliers(kByChunk);
    __m128i folded = _mm_xor_si128(Folded(Loaded(before), byChunk), Load(at));
    at += kChunk;
    --chunks;
    if (chunks >= kLanes) {
        // Four chunks side by side, each moved on over the stripe: no product waits for
        // another lane's.
        const __m128i byStripe = Multipliers(kByStripe);
        __m128i lanes[kLanes] = {folded, Load(at), Load(at + kChunk), Load(at + 2 * kChunk)};
        at += kStripe - kChunk;
        chunks -= kLanes - 1;
        for (; chunks >= kLanes; chunks -= kLanes, at += kStripe) {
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
    for (; chunks > 0; --chunks, at += kChunk) {
        folded = _mm_xor_si128(Folded(folded, byChunk), Load(at));
    }
    return Stored(folded);
}

// A lane kept in memory goes back and forth as the 16 bytes it is, first byte lowest: a load of
// what one store wrote is served at once.
QUAVERLY_FOLDING_TARGET inline __m128i LaneIn(const Folded128& lane) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&lane));
}

QUAVERLY_FOLDING_TARGET inline void LaneOut(Folded128& lane, __m128i folded) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&lane), folded);
}

QUAVERLY_FOLDING_TARGET void FoldedStripes(FoldedLanes& folded, const std::uint8_t* at,
                                           std::size_t stripes) {
    const __m128i byStripe = Multipliers(kByStripe);
    __m128i lanes[kLanes];
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
        lanes[lane] = LaneIn(folded.lanes[lane]);
    }
    for (; stripes > 0; --stripes, at += kStripe) {
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            lanes[lane] = _mm_xor_si128(Folded(lanes[lane], byStripe), Load(at + lane * kChunk));
        }
    }
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
        LaneOut(folded.lanes[lane], lanes[lane]);
    }
}

#if !defined(_WIN32)
// The same two lanes at a time. Not on Windows, whose compilers here cannot be trusted to align
// the stack for a wide register they spill.
#define QUAVERLY_WIDE_FOLDING 1
#define QUAVERLY_WIDE_FOLDING_TARGET __attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1")))

QUAVERLY_WIDE_FOLDING_TARGET inline __m256i WideFolded(__m256i chunks, __m256i by) {
    return _mm256_xor_si256(_mm256_clmulepi64_epi128(chunks, by, 0x00),
                            _mm256_clmulepi64_epi128(chunks, by, 0x11));
}

QUAVERLY_WIDE_FOLDING_TARGET void WideFoldedStripes(FoldedLanes& folded, const std::uint8_t* at,
                                                    std::size_t stripes) {
    const __m256i byStripe = _mm256_broadcastsi128_si256(Multipliers(kByStripe));
    auto* const lanes = reinterpret_cast<__m256i*>(folded.lanes.data());
    __m256i first = _mm256_loadu_si256(lanes);      // lanes 0 and 1
    __m256i second = _mm256_loadu_si256(lanes + 1); // lanes 2 and 3
    for (; stripes > 0; --stripes, at += kStripe) {
        first = _mm256_xor_si256(WideFolded(first, byStripe),
                                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)));
        second =
            _mm256_xor_si256(WideFolded(second, byStripe),
                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 2 * kChunk)));
    }
    _mm256_storeu_si256(lanes, first);
    _mm256_storeu_si256(lanes + 1, second);
}
#endif

QUAVERLY_FOLDING_TARGET Folded128 JoinedLanes(const FoldedLanes& folded) {
    const __m128i byChunk = Multipliers(kByChunk);
    __m128i joined = LaneIn(folded.lanes[0]);
    for (std::size_t lane = 1; lane < kLanes; ++lane) {
        joined = _mm_xor_si128(Folded(joined, byChunk), LaneIn(folded.lanes[lane]));
    }
    return Stored(joined);
}

} // namespace

bool Available(FoldWidth width) {
    const bool narrow = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    switch (width) {
    case FoldWidth::None:
        return true;
    case FoldWidth::Narrow:
        return narrow;
    case FoldWidth::Wide:
#if defined(QUAVERLY_WIDE_FOLDING)
        return narrow && __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    }
    return false;
}

Folded128 FoldedOn(Folded128 folded, const std::uint8_t* at, std::size_t chunks) {
    return chunks == 0 ? folded : FoldedChunks(folded, at, chunks);
}

void FoldStripes(FoldedLanes& folded, const std::uint8_t* at, std::size_t stripes,
                 FoldWidth width) {
    if (stripes == 0) {
        return;
    }
#if defined(QUAVERLY_WIDE_FOLDING)
    if (width == FoldWidth::Wide) {
        WideFoldedStripes(folded, at, stripes);
        return;
    }
#endif
    static_cast<void>(width);
    FoldedStripes(folded, at, stripes);
}

Folded128 Joined(const FoldedLanes& folded) {
    return JoinedLanes(folded);
}

#else

bool Available(FoldWidth width) {
    return width == FoldWidth::None;
}

Folded128 FoldedOn(Folded128 folded, const std::uint8_t*, std::size_t) {
    return folded;
}

void FoldStripes(FoldedLanes&, const std::uint8_t*, std::size_t, FoldWidth) {}

Folded128 Joined(const FoldedLanes& folded) {
    return folded.lanes[0];
}

#endif

std::uint16_t CrcOfFolded(Folded128 folded, Bytes rest) {
    // The 128 bits as the bytes they were loaded from, first byte lowest.
    std::array<std::uint8_t, kChunk> bytes{};
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<std::uint8_t>(folded.low >> (8 * i));
        bytes[i + 8] = static_cast<std::uint8_t>(folded.high >> (8 * i));
    }
    return Crc16ArcByTables(rest, Crc16ArcByTables(bytes, 0));
}

std::uint16_t Crc16ArcByFolding(Bytes bytes, std::uint16_t crc) {
    if (bytes.size() < kChunk) {
        return Crc16ArcByTables(bytes, crc);
    }
    // The register carried in meets the first two bytes, as in the bitwise register.
    std::array<std::uint8_t, kChunk> first{};
    std::copy_n(bytes.begin(), first.size(), first.begin());
    first[0] ^= static_cast<std::uint8_t>(crc);
    first[1] ^= static_cast<std::uint8_t>(crc >> 8);
    const std::size_t chunks = bytes.size() / kChunk;
    const Folded128 folded =
        FoldedOn(FoldedOn({}, first.data(), 1), bytes.data() + kChunk, chunks - 1);
    return CrcOfFolded(folded, bytes.subspan(kChunk * chunks));
}

} // namespace quaverly::exact
