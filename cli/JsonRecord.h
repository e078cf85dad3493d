#pragma once

#include "ExactAnalysis.h"
#include "ExactText.h"
#include "FailureReason.h"
#include "FolderTotals.h"
#include "clsMP3time.h"

#include <QJsonObject>
#include <string>
#include <string_view>

namespace quaverly::cli {

// One file: its name, the verdict under "refresh" and every property by its own name. A name
// that is not valid UTF-8 is given as its shown text, and its bytes in hexadecimal under
// "FileNameBytes".
[[nodiscard]] QJsonObject FileRecord(const clsMP3time& analyser, bool verdict);

// The totals: the sums and both label texts, marked by "totals": true.
[[nodiscard]] QJsonObject TotalsRecord(const FolderTotals& totals, const std::string& timeText,
                                       const std::string& sizeText);

// The exact figures of one file, under the record's own "exact" key: always its "outcome" and
// "problems" (each with its code, text, offset and counts), the rest when it was measured.
[[nodiscard]] QJsonObject ExactRecord(const ExactResult& result);

// The exact total of a totals run, under the totals record's "exact" key.
[[nodiscard]] QJsonObject ExactTotalsRecord(const ExactTotals& totals);

// Why a file failed, under the record's "reason" key: {"code": ..., "text": ...}.
[[nodiscard]] QJsonObject ReasonRecord(const FailureReason& reason);

// The keys of the records as CSV columns, a nested key written "outer.inner". A key added to a
// record is added to its list here, and the CSV table gains the column.
inline constexpr std::string_view kFileColumns[] = {
    "FileName",
    "FileNameBytes",
    "refresh",
    "BitRate",
    "CRCProtected",
    "Frames",
    "FrameSize",
    "seconds",
    "Frequency",
    "FileSize",
    "Version",
    "VersionText",
    "Layer",
    "LayerText",
    "Padding",
    "PrivateBit",
    "ChannelMode",
    "ChannelModeText",
    "ChannelModeExtention",
    "Copyright",
    "Original",
    "Emphasis",
    "EmphasisText",
    "Time",
};
inline constexpr std::string_view kExactColumns[] = {
    "outcome",
    "milliseconds",
    "frames",
    "samples",
    "samplesPerFrame",
    "sampleRate",
    "version",
    "layer",
    "freeFormat",
    "frameCountSource",
    "averageBitRate",
    "firstFrameOffset",
    "audioBytes",
    "frameBytes",
    "streams",
    "gapless.encoderDelay",
    "gapless.encoderPadding",
    "gapless.samples",
    "gapless.milliseconds",
    "problems",
};
inline constexpr std::string_view kReasonColumns[] = {"code", "text"};
inline constexpr std::string_view kTotalsColumns[] = {"TotalSeconds", "TotalBytes", "lblTimeTotal",
                                                      "lblSize"};
inline constexpr std::string_view kExactTotalsColumns[] = {"milliseconds", "measuredFiles", "files",
                                                           "filesWithProblems"};

} // namespace quaverly::cli
