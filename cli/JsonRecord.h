#pragma once

#include "ExactAnalysis.h"
#include "ExactText.h"
#include "FailureReason.h"
#include "FolderTotals.h"
#include "JsonValue.h"
#include "MeasuredReport.h"
#include "clsMP3time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quaverly::cli {

// One file: its shown name, the verdict under "refresh", every property by its own name and the
// file's true size. A name whose shown text differs from its bytes (a control character, a
// backslash, bytes that are not UTF-8) also gives its bytes in hexadecimal under "FileNameBytes".
[[nodiscard]] JsonObject FileRecord(const clsMP3time& analyser, bool verdict,
                                    std::int64_t fileBytes);

// Adds a name's bytes in hexadecimal under "FileNameBytes".
void InsertNameBytes(JsonObject& record, std::string_view name);

// The totals: the sums and both label texts, marked by "totals": true.
[[nodiscard]] JsonObject TotalsRecord(const FolderTotals& totals, const std::string& timeText,
                                      const std::string& sizeText);

// The exact figures of one file and the facts of its first audio frame, under the record's own
// "exact" key: always its "outcome" and "problems" (each with its code, text, offset and counts),
// the rest when it was measured.
[[nodiscard]] JsonObject ExactRecord(const ExactResult& result,
                                     const std::optional<FirstFrame>& first);

// The exact total of a totals run, under the totals record's "exact" key.
[[nodiscard]] JsonObject ExactTotalsRecord(const ExactTotals& totals);

// Why a file failed, under the record's "reason" key: {"code": ..., "text": ...}.
[[nodiscard]] JsonObject ReasonRecord(const FailureReason& reason);

// The keys of the records as CSV columns, a nested key written "outer.inner". A key added to a
// record is added to its list here, and the CSV table gains the column.
inline constexpr std::string_view kFileColumns[] = {
    "FileName",     "FileNameBytes", "refresh",     "BitRate",         "CRCProtected",
    "Frames",       "FrameSize",     "seconds",     "Frequency",       "FileSize",
    "TrueFileSize", "Version",       "VersionText", "Layer",           "LayerText",
    "Padding",      "PrivateBit",    "ChannelMode", "ChannelModeText", "ChannelModeExtention",
    "Copyright",    "Original",      "Emphasis",    "EmphasisText",    "Time",
};
inline constexpr std::string_view kExactColumns[] = {
    "outcome",
    "read",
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
    "bitRateMode",
    "bitRate",
    "channelMode",
    "channelModeText",
    "modeExtension",
    "padding",
    "privateBit",
    "crcProtected",
    "copyright",
    "original",
    "emphasis",
    "emphasisText",
    "gapless.encoderDelay",
    "gapless.encoderPadding",
    "gapless.samples",
    "gapless.milliseconds",
    "gainChange.left",
    "gainChange.right",
    "headMatchesAudio",
    "problems",
};
inline constexpr std::string_view kReasonColumns[] = {"code", "text"};
inline constexpr std::string_view kTotalsColumns[] = {"TotalSeconds", "TotalBytes", "lblTimeTotal",
                                                      "lblSize"};
inline constexpr std::string_view kExactTotalsColumns[] = {"milliseconds", "measuredFiles", "files",
                                                           "filesWithProblems"};

} // namespace quaverly::cli
