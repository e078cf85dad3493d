/*
 * Turns an analyser that has already been refreshed into report text: most values are read into
 * locals first, then a small lambda appends each line and its line end to one string. The flag
 * bits and the emphasis are read straight from the analyser while their lines are written. Nothing
 * here checks whether the analysis succeeded, so the caller has to do that before asking for a
 * report.
 */
#include "FileReport.h"

namespace quaverly {

std::string FileReportText(const clsMP3time& analyser, std::string_view listedName,
                           const Separators& separators, std::string_view lineEnd) {
    std::string report;
    report.reserve(400);
    const auto line = [&](std::string_view text) {
        report += text;
        report += lineEnd;
    };
    // Properties are read in the order the report has always read them.
    const std::int32_t fileSize = analyser.FileSize();
    const double time = analyser.Time();
    const std::int32_t seconds = analyser.seconds();
    const std::string versionText = analyser.VersionText();
    const std::string layerText = analyser.LayerText();
    const std::int32_t bitRate = analyser.BitRate();
    const std::int32_t frames = analyser.Frames();
    const std::int32_t frequency = analyser.Frequency();
    const std::string channelModeText = analyser.ChannelModeText();

    line("Results:");
    line(listedName);
    // The floating-point division hands the fraction on to FormatGroupedWhole, where an integer
    // division would cut it off: 1536 bytes arrive as 1.5.
    line("Filesize: " + FormatGroupedWhole(fileSize / 1024.0, separators.thousands) + " Kb");
    line("Length: " + FormatInteger(seconds) + " seconds (" +
         FormatClockTime(time, separators.time) + ")");
    line("Version: " + versionText + " " + layerText);
    line("Encoding: " + FormatGeneralNumber(bitRate / 1000.0) + "kb " + FormatInteger(frames) +
         " frames");
    line("Audio: " + FormatInteger(frequency) + "hz " + channelModeText);
    line("Padding: " + FormatBoolean(analyser.Padding()));
    line("Private: " + FormatBoolean(analyser.PrivateBit()));
    line("CRC Protection: " + FormatBoolean(analyser.CRCProtected()));
    line("Copyrighted: " + FormatBoolean(analyser.Copyright()));
    line("Original: " + FormatBoolean(analyser.Original()));
    line("Emphasis: " + analyser.EmphasisText());
    return report;
}

} // namespace quaverly
