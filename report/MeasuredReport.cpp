/*
 * Builds the text report of a measured file from two sources: the exact analysis gives the totals,
 * and the first frame's header gives the flags and modes. ReadFirstFrame comes first and yields
 * nothing when the header does not fit the analysis, so a caller needs its value before calling
 * MeasuredReportText. That function puts the lines in a fixed order and leaves the encoding line
 * to EncodingText.
 */
#include "MeasuredReport.h"

#include "ExactText.h"
#include "FrameHeader.h"
#include "HeaderBits.h"

namespace quaverly {
namespace {

// Free format is tested before the constant rate, because such a header states no bit rate to
// print. Variable files show the average over the file; only constant ones show the first frame's
// own rate, so 128000 is divided to 128 and followed by "kb".
std::string EncodingText(const ExactResult& result, const FirstFrame& first) {
    const std::string frames = " " + FormatInteger(result.frames) + " frames";
    const std::string average =
        "average " + FormatGeneralNumber(static_cast<double>(result.averageBitRate) / 1000.0) +
        "kb";
    if (result.freeFormat) {
        return "free format, " + average + frames;
    }
    if (!result.constantBitRate) {
        return "VBR, " + average + frames;
    }
    return FormatGeneralNumber(static_cast<double>(first.bitRate) / 1000.0) + "kb" + frames;
}

} // namespace

std::optional<FirstFrame> ReadFirstFrame(std::span<const std::uint8_t> headerBytes,
                                         const ExactResult& result) {
    if (result.outcome != ExactOutcome::Measured) {
        return std::nullopt;
    }
    const std::optional<exact::FrameHeader> header = exact::ReadFrameHeader(headerBytes);
    // The header must agree with the analysis in version, layer and sample rate. Bytes that merely
    // parse as some other header would otherwise put foreign flags beside this file's totals.
    if (!header || header->versionBits != result.versionBits ||
        header->layerBits != result.layerBits || header->sampleRate != result.sampleRate) {
        return std::nullopt;
    }
    // byte 3: CCXXROEE, the fields the exact analysis has no use for.
    const std::uint8_t byte3 = headerBytes[3];
    FirstFrame first;
    first.bitRate = header->bitRate;
    first.channelModeBits = header->channelModeBits;
    first.modeExtensionBits = header::ModeExtensionBits(byte3);
    first.emphasisBits = header::EmphasisBits(byte3);
    first.padded = header->padded;
    // The private bit sits in byte 2, unlike the other raw flags, which come from byte 3.
    first.privateBit = header::IsPrivate(headerBytes[2]);
    first.crcProtected = header->crc;
    first.copyright = header::IsCopyright(byte3);
    first.original = header::IsOriginal(byte3);
    return first;
}

std::string MeasuredReportText(const ExactResult& result, const FirstFrame& first,
                               std::int64_t fileBytes, std::string_view shownName,
                               const Separators& separators) {
    std::string report;
    // Every line gets its "\n" here, the last one included.
    const auto line = [&report](std::string_view text) {
        report.append(text).append("\n");
    };
    line("Results:");
    line(shownName);
    line("Filesize: " +
         FormatGroupedWhole(static_cast<double>(fileBytes) / 1024.0, separators.thousands) + " Kb");
    // Whole seconds elapsed, as a clock counts them: the exact length follows.
    line("Length: " + FormatInteger(result.milliseconds / 1000) + " seconds (" +
         ExactClock(result.milliseconds, separators.time, separators.decimal) + ")");
    line("Version: " + std::string(header::VersionName(result.versionBits)) + " " +
         std::string(header::LayerName(result.layerBits)));
    line("Encoding: " + EncodingText(result, first));
    line("Audio: " + FormatInteger(result.sampleRate) + "hz " +
         std::string(header::ChannelModeName(first.channelModeBits)));
    // From here to the end the values describe the first frame alone; later frames may be padded
    // differently.
    line("Padding: " + FormatBoolean(first.padded));
    line("Private: " + FormatBoolean(first.privateBit));
    line("CRC Protection: " + FormatBoolean(first.crcProtected));
    line("Copyrighted: " + FormatBoolean(first.copyright));
    line("Original: " + FormatBoolean(first.original));
    line("Emphasis: " + std::string(header::EmphasisName(first.emphasisBits)));
    return report;
}

} // namespace quaverly
