/*
 * Turns each Problem into one English sentence chosen by its code, and builds the longer forms on
 * top: ProblemLine puts the code's name in front, and ProblemLines joins one such line per
 * problem. The number fields change their meaning with the code, so a case reads just the fields
 * that belong to it. The small helpers join numbers with words and offsets, so that the cases hold
 * little more than their wording. Nothing here keeps state between calls.
 */
#include "ProblemText.h"

#include "ExactText.h"

#include <cinttypes>
#include <cstdio>

namespace quaverly {
namespace {

// Digits without thousands separators: 1234567 gives "1234567".
std::string Number(std::int64_t value) {
    return std::to_string(value);
}

// "byte 4096 (0x1000)": the decimal a user counts in and the hexadecimal of a hex viewer.
std::string Byte(std::int64_t offset) {
    // "0x", at most 16 digits and the closing zero take 19 characters, so any 64-bit offset fits.
    // The cast below gives PRIX64 the unsigned type it expects.
    char hex[24];
    std::snprintf(hex, sizeof hex, "0x%" PRIX64, static_cast<std::uint64_t>(offset));
    return "byte " + Number(offset) + " (" + hex + ")";
}

// Just a count of 1 takes `one`; 0 takes `many`, as in "0 bytes". The words may carry their verb,
// "byte is" and "bytes are", so that the whole sentence agrees with the number.
std::string Plural(std::int64_t count, const std::string& one, const std::string& many) {
    return Number(count) + " " + (count == 1 ? one : many);
}

// "byte 4096 (0x1000), 0:01.234 into the audio": where a problem inside the audio is heard.
std::string Place(const Problem& problem) {
    std::string place = Byte(problem.offset);
    // A negative time means that none is known and leaves the clock out; 0 is a real time, the
    // very start of the audio.
    if (problem.atMilliseconds >= 0) {
        place += ", " + ExactClock(problem.atMilliseconds, ":", ".") + " into the audio";
    }
    return place;
}

// Compares the length the tag gives with the length found: 5000 expected and 4000 found gives
// "1000 bytes are missing", the reverse "1000 bytes were added".
std::string AudioChangedText(const Problem& problem) {
    const std::string written =
        "the LAME tag says the encoder wrote " + Plural(problem.expected, "byte", "bytes") +
        " (its frame and the audio), the file holds " + Number(problem.found) + ": ";
    if (problem.found < problem.expected) {
        return written + "the audio is shorter, " +
               Plural(problem.expected - problem.found, "byte is", "bytes are") +
               " missing (a cut)";
    }
    if (problem.found > problem.expected) {
        return written + "the audio is longer, " +
               Plural(problem.found - problem.expected, "byte was", "bytes were") + " added";
    }
    // Reached just when both lengths are equal, so the lengths cannot explain the problem and the
    // text names the CRC instead.
    return "the audio has the length the LAME tag gives, but its bytes fail the tag's Music "
           "CRC: they were changed after encoding";
}

} // namespace

std::string ProblemText(const Problem& problem) {
    // A std::string of its own, so that + can join it with the literals below.
    const std::string what(problem.what);
    switch (problem.code) {
    case ProblemCode::Truncated:
        return "the stream ends inside the frame at " + Byte(problem.offset) + ": " +
               Plural(problem.bytes, "byte is", "bytes are") + " missing";
    case ProblemCode::CutAtStart:
        // One frame is worded without its number, since "the first 1 frames" would be wrong; three
        // give "the first 3 frames take".
        return (problem.count == 1 ? std::string("the first frame takes")
                                   : "the first " + Number(problem.count) + " frames take") +
               " main data from before the first frame, at " + Place(problem) +
               ": the file was cut at its start, and they play as noise or silence";
    case ProblemCode::JunkBeforeAudio:
        return Plural(problem.bytes, "byte", "bytes") + " of junk before the first frame, from " +
               Byte(problem.offset);
    case ProblemCode::JunkInAudio:
        return Plural(problem.bytes, "byte", "bytes") + " of junk in " +
               Plural(problem.count, "gap", "gaps") + " between frames, the first at " +
               Byte(problem.offset);
    case ProblemCode::JunkAfterAudio:
        return Plural(problem.bytes, "byte", "bytes") + " of junk after the last frame, from " +
               Byte(problem.offset);
    case ProblemCode::CountMismatch:
        // The unit picks the wording: "samples" speaks of delay and padding, another unit is
        // printed as it stands. With "frames", 100 expected and 90 found, the text ends in "gives
        // 100 frames, the audio has 90".
        if (problem.unit == "samples") {
            return "the " + what + " tag's encoder delay and padding make " +
                   Number(problem.expected) + " samples, more than the audio's " +
                   Number(problem.found);
        }
        return "the " + what + " frame gives " + Number(problem.expected) + " " +
               std::string(problem.unit) + ", the audio has " + Number(problem.found);
    case ProblemCode::InfoTagDamaged:
        return "the LAME tag of the " + what + " frame at " + Byte(problem.offset) +
               " fails its own CRC-16: its delay, padding, music length and Music CRC are not "
               "trusted";
    case ProblemCode::AudioChanged:
        return AudioChangedText(problem);
    // Here `what` is the closing detail after the colon, not the name of a tag or frame inside the
    // sentence.
    case ProblemCode::AudioDamaged:
        return Plural(problem.count, "frame", "frames") +
               " whose side information or main data cannot be right, the first at " +
               Place(problem) + ": " + what;
    case ProblemCode::VbrWithoutHeader:
        return "the bit rate varies and no Xing or VBRI frame gives the frame count: players show "
               "a wrong length and seek wrong";
    case ProblemCode::SeveralStreams:
        return Number(problem.count) +
               " streams: files joined one after the other, or a change of version, layer, "
               "sampling rate or channels; the second starts at " +
               Byte(problem.offset);
    case ProblemCode::TagInAudio:
        return Plural(problem.count, "tag", "tags") + " between frames, the first at " +
               Byte(problem.offset);
    // The wording presumes that the two sizes differ: 2000 declared and 1500 taken is "too big".
    case ProblemCode::TagSizeWrong:
        return "the " + what + " tag at " + Byte(problem.offset) + " declares " +
               Plural(problem.expected, "byte", "bytes") + " but takes " + Number(problem.found) +
               (problem.expected > problem.found ? " (too big)" : " (too small)");
    // `found` holds the number of protected frames here, the total that `count` is a part of: 3
    // and 100 give "3 of 100 protected frames".
    case ProblemCode::CrcMismatch:
        return Number(problem.count) + " of " +
               Plural(problem.found, "protected frame", "protected frames") +
               " fail their CRC-16, the first at " + Byte(problem.offset);
    case ProblemCode::ReservedField:
        return Plural(problem.count, "frame holds", "frames hold") + " the reserved value of the " +
               what + ", the first at " + Byte(problem.offset);
    case ProblemCode::NoAudio:
        return "no whole MPEG audio frame (empty, tags only, or cut before the first frame): "
               "fetch the file again";
    case ProblemCode::NotMpeg:
        return "the file is " + what + ", not MPEG audio";
    // Leaves the switch instead of returning, so that the function ends in a return on every path.
    case ProblemCode::Container:
        break;
    }
    return "MPEG audio inside " + what;
}

std::string ProblemLine(const Problem& problem) {
    return std::string(ProblemCodeName(problem.code)) + ": " + ProblemText(problem);
}

std::string NamedProblemCodes(std::string_view shownName, const std::vector<Problem>& problems) {
    return std::string(shownName) + ": " + ProblemCodeList(problems);
}

// The extent matters just for an empty list: after a partial read, "none" would promise more than
// was looked at. Problems that were found are listed the same way for either extent.
std::string ProblemLines(const std::vector<Problem>& problems, ReadExtent extent) {
    if (problems.empty()) {
        return extent == ReadExtent::Whole
                   ? "Problems: none\n"
                   : "Problems: none found in the parts read; --check reads the whole file\n";
    }
    std::string lines;
    for (const Problem& problem : problems) {
        lines += "Problem: " + ProblemLine(problem) + "\n";
    }
    return lines;
}

} // namespace quaverly
