#include "Layer12Checks.h"

#include "BitReader.h"
#include "HeaderBits.h"
#include "LayerIIAllocation.h"

#include <array>
#include <cstddef>

namespace quaverly::exact {
namespace {

using namespace header;

constexpr std::size_t kMostChannels = 2;
constexpr std::size_t kLayerIAllocationBits = 4;
constexpr std::uint32_t kForbiddenLayerIAllocation = 15;
constexpr std::size_t kScaleFactorSelectionBits = 2;
constexpr std::size_t kScaleFactorBits = 6;
constexpr std::uint32_t kReservedScaleFactor = 63;
// Layer I codes 12 samples a subband; Layer II 12 granules of 3.
constexpr std::size_t kLayerISamples = 12;
constexpr std::size_t kLayerIIGranules = 12;

// A Layer II subband and channel codes three, two, one or two scale factors, by its selection.
constexpr std::array<std::size_t, 4> kScaleFactorsBySelection{3, 2, 1, 2};

std::size_t Channels(const FrameHeader& header) {
    return header.singleChannel() ? 1 : 2;
}

// Stops at the first reserved index, which leaves the reader midway through the scale factors.
// Only after false does it stand at the first sample, where ReadsGroupedCodeOutOfRange has to
// begin.
bool ReadsReservedScaleFactor(BitReader& reader, std::size_t scaleFactors) {
    for (std::size_t i = 0; i < scaleFactors; ++i) {
        if (reader.read(kScaleFactorBits) == kReservedScaleFactor) {
            return true;
        }
    }
    return false;
}

// `bits` counts what the frame holds from the reader's start.
Layer12Fault CheckLayerI(BitReader& reader, const FrameHeader& header, std::size_t bits) {
    const std::size_t channels = Channels(header);
    // From this subband on the two channels share one allocation and one set of samples.
    const std::size_t bound = StereoBound(header, kSubbands);
    std::size_t scaleFactors = 0;
    std::size_t bitsPerSample = 0; // one sample of every subband and channel
    for (std::size_t subband = 0; subband < kSubbands; ++subband) {
        std::array<std::uint32_t, kMostChannels> allocation{};
        const std::size_t coded = subband < bound ? channels : 1;
        for (std::size_t channel = 0; channel < coded; ++channel) {
            allocation[channel] = reader.read(kLayerIAllocationBits);
            if (allocation[channel] == kForbiddenLayerIAllocation) {
                return Layer12Fault::ForbiddenAllocation;
            }
            // An index n above 0 means n + 1 bits a sample, so 3 gives 4 bits; 0 means the subband
            // codes nothing. A shared subband is counted once here, as its samples are coded once.
            bitsPerSample += allocation[channel] != 0 ? allocation[channel] + 1 : 0;
        }
        // Shared samples still carry a scale factor for each channel, so the index is copied for
        // the count below: a shared subband of index 3 adds 4 bits a sample but two scale factors.
        if (subband >= bound) {
            allocation[1] = allocation[0];
        }
        for (std::size_t channel = 0; channel < channels; ++channel) {
            scaleFactors += allocation[channel] != 0 ? 1 : 0;
        }
    }
    // The reader started at bit 0, so its position is the size of the allocation. Two channels
    // sharing no subband take 32 * 2 * 4 = 256 bits; a single coded subband and channel of index 3
    // adds 6 + 12 * 4 = 54, which makes 310.
    const std::size_t needed =
        reader.position() + scaleFactors * kScaleFactorBits + kLayerISamples * bitsPerSample;
    // Settled before any scale factor is read, so that the reads below stay within the frame.
    if (reader.overrun() || needed > bits) {
        return Layer12Fault::BeyondFrame;
    }
    return ReadsReservedScaleFactor(reader, scaleFactors) ? Layer12Fault::ReservedScaleFactor
                                                          : Layer12Fault::None;
}

// A granule's code of three grouped samples, after the bits of the ungrouped ones before it.
struct GroupedCode {
    std::size_t bitsBefore = 0;
    std::size_t bits = 0;
    std::uint32_t codes = 0; // levels^3
};

// Where a granule's grouped codes sit, and the bits it takes.
struct GranuleLayout {
    // Room for every subband and channel to be grouped, since add is called at most once for each.
    std::array<GroupedCode, kMostChannels * kMostLayerIISubbands> grouped{};
    std::size_t groupedCount = 0;
    std::size_t bitsAfter = 0;
    std::size_t bits = 0;

    // Has to be called in the order the samples are coded, as bitsAfter gathers the ungrouped bits
    // since the last grouped code. Ungrouped samples of 9 bits followed by a 5-bit code of 3
    // levels give the entry {9, 5, 27}, with bitsAfter back at 0 and bits at 14.
    void add(const Quantisation& quantisation) {
        if (quantisation.grouped) {
            const std::uint32_t levels = quantisation.levels;
            grouped[groupedCount++] = {bitsAfter, quantisation.codeBits, levels * levels * levels};
            bitsAfter = 0;
        } else {
            bitsAfter += quantisation.granuleBits();
        }
        bits += quantisation.granuleBits();
    }
};

// Every granule of a frame has the same layout, so one list of skips and reads serves all twelve.
// A 5-bit code can hold 0 to 31, but three samples of 3 levels make only 27 combinations, so 27 to
// 31 are out of range.
bool ReadsGroupedCodeOutOfRange(BitReader& reader, const GranuleLayout& layout) {
    for (std::size_t granule = 0; granule < kLayerIIGranules; ++granule) {
        for (std::size_t i = 0; i < layout.groupedCount; ++i) {
            const GroupedCode& code = layout.grouped[i];
            reader.skip(code.bitsBefore);
            if (reader.read(code.bits) >= code.codes) {
                return true;
            }
        }
        // The ungrouped samples behind the last grouped code; without this skip the next granule
        // would be read from the wrong bit.
        reader.skip(layout.bitsAfter);
    }
    return false;
}

// Reads all allocations, then all selections, then the scale factors, as the frame codes them one
// block after the other. The quantiser of each subband and channel is kept from the first pass
// because the second must know which of them are allocated.
Layer12Fault CheckLayerII(BitReader& reader, const FrameHeader& header, std::size_t bits) {
    const AllocationTable& table = LayerIIAllocationTable(header);
    const std::size_t channels = Channels(header);
    const std::size_t bound = StereoBound(header, table.subbands);
    // Every index an allocation field can hold has its entry: none falls outside the table.
    std::array<std::array<const Quantisation*, kMostLayerIISubbands>, kMostChannels> quantisation{};
    GranuleLayout layout;
    for (std::size_t subband = 0; subband < table.subbands; ++subband) {
        const SubbandAllocation& band = table.bands[subband];
        const std::size_t coded = subband < bound ? channels : 1;
        for (std::size_t channel = 0; channel < coded; ++channel) {
            const Quantisation& chosen = band.byIndex[reader.read(band.indexBits)];
            quantisation[channel][subband] = &chosen;
            if (chosen.allocated()) {
                // A shared subband is added once, since both channels use the same samples.
                layout.add(chosen);
            }
        }
        if (subband >= bound) {
            // Each channel has its own selection and scale factors even where samples are shared,
            // so the second channel needs the quantiser too.
            quantisation[1][subband] = quantisation[0][subband];
        }
    }
    std::size_t scaleFactors = 0;
    for (std::size_t subband = 0; subband < table.subbands; ++subband) {
        for (std::size_t channel = 0; channel < channels; ++channel) {
            if (quantisation[channel][subband]->allocated()) {
                scaleFactors += kScaleFactorsBySelection[reader.read(kScaleFactorSelectionBits)];
            }
        }
    }
    // The position now lies behind the selections. One subband and channel with selection 0 and a
    // 5-bit granule needs 3 * 6 + 12 * 5 = 78 bits more.
    const std::size_t needed =
        reader.position() + scaleFactors * kScaleFactorBits + kLayerIIGranules * layout.bits;
    if (reader.overrun() || needed > bits) {
        return Layer12Fault::BeyondFrame;
    }
    if (ReadsReservedScaleFactor(reader, scaleFactors)) {
        return Layer12Fault::ReservedScaleFactor;
    }
    return ReadsGroupedCodeOutOfRange(reader, layout) ? Layer12Fault::SampleCodeOutOfRange
                                                      : Layer12Fault::None;
}

} // namespace

std::string_view Layer12FaultText(Layer12Fault fault) {
    switch (fault) {
    case Layer12Fault::None:
        return "no fault";
    case Layer12Fault::ForbiddenAllocation:
        return "the forbidden bit allocation 15";
    case Layer12Fault::AllocationOutsideTable:
        return "a bit allocation its subband's table does not have";
    case Layer12Fault::ReservedScaleFactor:
        return "the reserved scale factor 63";
    case Layer12Fault::SampleCodeOutOfRange:
        return "a grouped sample code beyond its quantiser's levels";
    case Layer12Fault::BeyondFrame:
        return "more allocated bits than the frame holds";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new fault lacks its phrase.
    return "";
}

// For any other layer None means that nothing was checked.
Layer12Fault CheckLayer12Frame(Bytes frame, const FrameHeader& header) {
    if (header.layerBits != kLayerI && header.layerBits != kLayerII) {
        return Layer12Fault::None;
    }
    // The CRC word is stepped over, not verified.
    const std::size_t start = kFrameHeaderSize + (header.crc ? kCrcSize : 0);
    // subspan needs an offset within the frame, so a shorter one is turned away first.
    if (frame.size() < start) {
        return Layer12Fault::BeyondFrame;
    }
    const Bytes coded = frame.subspan(start);
    BitReader reader(coded);
    return header.layerBits == kLayerI ? CheckLayerI(reader, header, coded.size() * 8)
                                       : CheckLayerII(reader, header, coded.size() * 8);
}

} // namespace quaverly::exact
