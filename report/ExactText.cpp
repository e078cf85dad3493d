/*
 * Words the results of the exact analysis as English report text. ExactLines gives a single line
 * for a file that could not be measured, and otherwise a block of lines in which those on streams
 * and gapless length appear only when they apply. ExactTotals takes in one result at a time
 * through add and words the sums afterwards. It sums ticks and not milliseconds, so the total is
 * rounded once, and it can differ a little from the sum of the lengths printed for the files.
 */
#include "ExactText.h"

#include "FrameHeader.h"
#include "HeaderBits.h"
#include "Rounding.h"

#include <cinttypes>
#include <cstdio>

namespace quaverly {
namespace {

// The value passes through a double, which holds every whole number exactly up to 2^53.
std::string Grouped(std::int64_t value, const Separators& separators) {
    return FormatGroupedWhole(static_cast<double>(value), separators.thousands);
}

std::string Hexadecimal(std::int64_t value) {
    // The longest result is "0x", 16 digits and the ending NUL, 19 characters in all.
    char text[24];
    std::snprintf(text, sizeof text, "0x%" PRIX64, static_cast<std::uint64_t>(value));
    return text;
}

std::string SourceText(FrameCountSource source) {
    // Without a default label, a compiler can warn when a new source is added to the enumeration
    // and not handled here.
    switch (source) {
    case FrameCountSource::Xing:
    case FrameCountSource::Info:
    case FrameCountSource::Vbri:
        return "from the " + std::string(FrameCountSourceName(source)) + " frame";
    case FrameCountSource::EveryFrame:
        break;
    }
    return "counted frame by frame";
}

} // namespace

std::string ExactClock(std::int64_t milliseconds, const std::string& timeSeparator,
                       const std::string& decimalSeparator) {
    // For 3723004 ms there are 3723 whole seconds: hours 1, minutes 62 % 60 = 2, seconds 3 and
    // thousandths 4, shown as 1:02:03.004 with ":" and "." as separators. Under an hour the
    // minutes lead and are not padded: 62004 ms gives 1:02.004.
    const std::int64_t totalSeconds = milliseconds / 1000;
    const std::int64_t hours = totalSeconds / 3600;
    const auto minutes = static_cast<int>(totalSeconds / 60 % 60);
    const auto seconds = static_cast<int>(totalSeconds % 60);
    const auto thousandths = static_cast<int>(milliseconds % 1000);
    // The separators come from the caller and may have any length; snprintf cuts the text at 63
    // characters instead of writing past the end.
    char text[64];
    if (hours > 0) {
        std::snprintf(text, sizeof text, "%" PRId64 "%s%02d%s%02d%s%03d", hours,
                      timeSeparator.c_str(), minutes, timeSeparator.c_str(), seconds,
                      decimalSeparator.c_str(), thousandths);
    } else {
        std::snprintf(text, sizeof text, "%d%s%02d%s%03d", minutes, timeSeparator.c_str(), seconds,
                      decimalSeparator.c_str(), thousandths);
    }
    return text;
}

std::string ExactLines(const ExactResult& result, const Separators& separators) {
    if (result.outcome == ExactOutcome::CannotRead) {
        return "Exact analysis: the file cannot be read\n";
    }
    if (result.outcome == ExactOutcome::NoAudio) {
        return "Exact analysis: no MPEG audio frames found\n";
    }
    if (result.outcome == ExactOutcome::Stopped) {
        return "Exact analysis: stopped before the end of the file\n";
    }
    std::string lines =
        "Exact length: " + ExactClock(result.milliseconds, separators.time, separators.decimal) +
        " (" + std::to_string(result.milliseconds) + " ms)\n";
    lines += "Exact frames: " + Grouped(result.frames, separators) + " x " +
             std::to_string(result.samplesPerFrame) + " samples at " +
             std::to_string(result.sampleRate) + " Hz, " +
             std::string(header::VersionName(result.versionBits)) + " " +
             std::string(header::LayerName(result.layerBits)) +
             (result.freeFormat ? " free format" : "") + " (" + SourceText(result.source) + ")\n";
    if (result.streams > 1) {
        lines += "Streams: " + std::to_string(result.streams) +
                 " (the file holds more than one stream; the line above names the first)\n";
    }
    if (result.gapless) {
        lines += "Gapless length: " +
                 ExactClock(result.gapless->milliseconds, separators.time, separators.decimal) +
                 " (" + std::to_string(result.gapless->milliseconds) + " ms; encoder delay " +
                 std::to_string(result.gapless->encoderDelay) + ", padding " +
                 std::to_string(result.gapless->encoderPadding) + " samples)\n";
    }
    lines += "Average bit rate: " + Grouped(result.averageBitRate, separators) + " bit/s\n";
    lines += "First frame at: " + Hexadecimal(result.firstFrameOffset) + " (byte " +
             Grouped(result.firstFrameOffset, separators) + ")\n";
    return lines;
}

void ExactTotals::add(const ExactResult& result) {
    // Each file counts here whatever its outcome, so the totals can say how many of all files were
    // measured. A file with several problems still adds only 1 to the next count.
    ++files_;
    filesWithProblems_ += result.problems.empty() ? 0 : 1;
    if (result.outcome == ExactOutcome::Measured) {
        ++measured_;
        ticks_ += result.ticks;
    }
}

std::string ExactTotals::ProblemsLine() const {
    return "Files with problems: " + std::to_string(filesWithProblems_) + " of " +
           std::to_string(files_) + "\n";
}

std::int64_t ExactTotals::milliseconds() const {
    // ScaleRounded multiplies in 128 bits before it divides, so a large tick sum times 1000 does
    // not overflow, and half a millisecond rounds up.
    return ScaleRounded(ticks_, 1000, exact::kTicksPerSecond);
}

std::string ExactTotals::Line(const Separators& separators) const {
    // Worked out once, so that the clock and the figure in brackets show the same value.
    const std::int64_t total = milliseconds();
    return "Exact total: " + ExactClock(total, separators.time, separators.decimal) + " (" +
           std::to_string(total) + " ms) over " + std::to_string(measured_) + " of " +
           std::to_string(files_) + " files\n";
}

} // namespace quaverly
