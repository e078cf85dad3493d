/*
 * Builds the JSON objects that a run prints: FileRecord for a file's estimate, ExactRecord for its
 * measured figures, and smaller objects for problems, reasons and totals. The builders share no
 * state, so the caller does the nesting and puts an exact record or a reason under a key of the
 * file's object. The order of the inserts has no effect on the output, because JsonObject sorts
 * its members by key. The key strings have to agree with the column lists in the header, which
 * name them again for the CSV table.
 */
#include "JsonRecord.h"

#include "HeaderBits.h"
#include "ProblemText.h"
#include "ShownName.h"

namespace quaverly::cli {
namespace {

// The switch has no default label, so a compiler can warn when an enumerator is added without a
// key. NoAudio leaves by break to the last return, which also gives a value outside the
// enumeration a valid string.
const char* OutcomeKey(ExactOutcome outcome) {
    switch (outcome) {
    case ExactOutcome::Measured:
        return "measured";
    case ExactOutcome::CannotRead:
        return "cannot-read";
    case ExactOutcome::Stopped:
        return "stopped";
    case ExactOutcome::NoAudio:
        break;
    }
    return "no-audio";
}

// The shown name, safe to print anywhere, and the bytes themselves for a script to decode when
// the shown name differs from them.
void InsertName(JsonObject& record, const std::string& name) {
    const std::string shown = ShownName(name);
    record.insert("FileName", shown);
    // The whole strings are compared, so one escaped or replaced character is enough to add the
    // second key.
    if (shown != name) {
        InsertNameBytes(record, name);
    }
}

// The channel mode and the emphasis go in twice, as the header's bits and as the text looked up
// from those same bits, so the two cannot disagree. The keys begin in lower case, unlike the
// estimate's "Padding" or "ChannelMode" in FileRecord.
void InsertFirstFrame(JsonObject& record, const FirstFrame& first) {
    record.insert("bitRate", static_cast<std::int64_t>(first.bitRate));
    record.insert("channelMode", first.channelModeBits);
    record.insert("channelModeText", header::ChannelModeName(first.channelModeBits));
    record.insert("modeExtension", first.modeExtensionBits);
    record.insert("padding", first.padded);
    record.insert("privateBit", first.privateBit);
    record.insert("crcProtected", first.crcProtected);
    record.insert("copyright", first.copyright);
    record.insert("original", first.original);
    record.insert("emphasis", first.emphasisBits);
    record.insert("emphasisText", header::EmphasisName(first.emphasisBits));
}

} // namespace

// Each byte gives two lower-case digits, the high half first: the bytes C3 A9 become "c3a9". The
// length of the text is therefore twice that of the name, which is what the reserve counts on.
void InsertNameBytes(JsonObject& record, std::string_view name) {
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    std::string hex;
    hex.reserve(name.size() * 2);
    for (const char c : name) {
        // Where char is signed, a byte such as 0xC3 is negative, and shifting it would give a
        // negative index into the digits. The cast keeps both indexes between 0 and 15.
        const auto byte = static_cast<unsigned char>(c);
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0xF];
    }
    record.insert("FileNameBytes", std::move(hex));
}

// "FileSize" is the analyser's own figure, while "TrueFileSize" is the count the caller passes in,
// so the two may differ. The spelling "ChannelModeExtention" is part of the output format:
// kFileColumns and the scripts that read the records look for exactly that key.
JsonObject FileRecord(const clsMP3time& analyser, bool verdict, std::int64_t fileBytes) {
    JsonObject record{
        {"refresh", verdict},
        {"BitRate", analyser.BitRate()},
        {"CRCProtected", analyser.CRCProtected()},
        {"Frames", analyser.Frames()},
        {"FrameSize", analyser.FrameSize()},
        {"seconds", analyser.seconds()},
        {"Frequency", analyser.Frequency()},
        {"FileSize", analyser.FileSize()},
        {"TrueFileSize", static_cast<std::int64_t>(fileBytes)},
        {"Version", analyser.Version()},
        {"VersionText", analyser.VersionText()},
        {"Layer", analyser.Layer()},
        {"LayerText", analyser.LayerText()},
        {"Padding", analyser.Padding()},
        {"PrivateBit", analyser.PrivateBit()},
        {"ChannelMode", analyser.ChannelMode()},
        {"ChannelModeText", analyser.ChannelModeText()},
        {"ChannelModeExtention", analyser.ChannelModeExtention()},
        {"Copyright", analyser.Copyright()},
        {"Original", analyser.Original()},
        {"Emphasis", analyser.Emphasis()},
        {"EmphasisText", analyser.EmphasisText()},
        {"Time", analyser.Time()},
    };
    // The name goes in after the list because it may add one key or two, which a fixed list cannot
    // express.
    InsertName(record, analyser.FileName());
    return record;
}

// The two texts come ready-made from the caller, so that the record carries the very strings the
// caller formatted, beside the raw sums.
JsonObject TotalsRecord(const FolderTotals& totals, const std::string& timeText,
                        const std::string& sizeText) {
    return {
        {"totals", true},
        {"TotalSeconds", totals.totalSeconds()},
        {"TotalBytes", static_cast<std::int64_t>(totals.totalBytes())},
        {"lblTimeTotal", timeText},
        {"lblSize", sizeText},
    };
}

// The code, the text and the five numbers are present for each problem, even when a number is
// zero. The remaining keys depend on the problem, and a reader has to expect them to be absent.
JsonObject ProblemRecord(const Problem& problem) {
    JsonObject record{
        {"code", ProblemCodeName(problem.code)},
        {"text", ProblemText(problem)},
        {"offset", static_cast<std::int64_t>(problem.offset)},
        {"count", static_cast<std::int64_t>(problem.count)},
        {"bytes", static_cast<std::int64_t>(problem.bytes)},
        {"expected", static_cast<std::int64_t>(problem.expected)},
        {"found", static_cast<std::int64_t>(problem.found)},
    };
    if (!problem.what.empty()) {
        record.insert("what", problem.what);
    }
    if (!problem.unit.empty()) {
        record.insert("unit", problem.unit);
    }
    // Zero is a real position, the start of the audio, so the test lets it through; a negative
    // value stands for no known time and leaves the key out.
    if (problem.atMilliseconds >= 0) {
        record.insert("atMilliseconds", static_cast<std::int64_t>(problem.atMilliseconds));
    }
    return record;
}

JsonObject ExactRecord(const ExactResult& result, const std::optional<FirstFrame>& first) {
    JsonArray problems;
    for (const Problem& problem : result.problems) {
        problems.push_back(ProblemRecord(problem));
    }
    // "problems" is written even when there are none, as an empty array, so a script can loop over
    // it without first testing for the key.
    JsonObject record{
        {"outcome", OutcomeKey(result.outcome)},
        {"problems", problems},
    };
    // A file that could not be read has no extent to report, so "read" is left out for it; the
    // other three outcomes have it.
    if (result.outcome != ExactOutcome::CannotRead) {
        record.insert("read", ReadExtentName(result.extent));
    }
    // The figures below mean something for a measured file alone. A stopped file or one without
    // audio ends here with "outcome", "problems" and "read", rather than with zeros that would
    // pass for measurements.
    if (result.outcome != ExactOutcome::Measured) {
        return record;
    }
    record.insert("milliseconds", static_cast<std::int64_t>(result.milliseconds));
    record.insert("frames", static_cast<std::int64_t>(result.frames));
    record.insert("samples", static_cast<std::int64_t>(result.samples));
    record.insert("samplesPerFrame", result.samplesPerFrame);
    record.insert("sampleRate", result.sampleRate);
    record.insert("version", header::VersionName(result.versionBits));
    record.insert("layer", header::LayerName(result.layerBits));
    record.insert("freeFormat", result.freeFormat);
    record.insert("frameCountSource", FrameCountSourceName(result.source));
    record.insert("averageBitRate", static_cast<std::int64_t>(result.averageBitRate));
    record.insert("firstFrameOffset", static_cast<std::int64_t>(result.firstFrameOffset));
    record.insert("audioBytes", static_cast<std::int64_t>(result.audioBytes));
    record.insert("frameBytes", static_cast<std::int64_t>(result.frameBytes));
    record.insert("streams", result.streams);
    // "bitRateMode" comes from the result but is written together with the first frame's facts, so
    // without a first frame both it and "bitRate" are absent.
    if (first) {
        record.insert("bitRateMode", result.constantBitRate ? "constant" : "variable");
        InsertFirstFrame(record, *first);
    }
    if (result.gainChange) {
        record.insert("gainChange", JsonObject{{"left", result.gainChange->left},
                                               {"right", result.gainChange->right}});
    }
    // The nested object keeps its "samples" and "milliseconds" apart from the outer keys of the
    // same names; in the CSV columns they are "gapless.samples" and "gapless.milliseconds".
    if (result.gapless) {
        record.insert("gapless",
                      JsonObject{
                          {"encoderDelay", result.gapless->encoderDelay},
                          {"encoderPadding", result.gapless->encoderPadding},
                          {"samples", static_cast<std::int64_t>(result.gapless->samples)},
                          {"milliseconds", static_cast<std::int64_t>(result.gapless->milliseconds)},
                      });
    }
    return record;
}

JsonObject ExactTotalsRecord(const ExactTotals& totals) {
    return {
        {"milliseconds", static_cast<std::int64_t>(totals.milliseconds())},
        {"measuredFiles", static_cast<std::int64_t>(totals.measuredFiles())},
        {"files", static_cast<std::int64_t>(totals.files())},
        {"filesWithProblems", static_cast<std::int64_t>(totals.filesWithProblems())},
    };
}

JsonObject ReasonRecord(const FailureReason& reason) {
    return {
        {"code", reason.code},
        {"text", reason.text},
    };
}

} // namespace quaverly::cli
