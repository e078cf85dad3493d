/*
 * Turns the result enums into fixed text for reports. The names are views of string literals, so
 * they stay valid for the whole run and a caller may keep them without copying.
 */
#include "ExactResult.h"

namespace quaverly {

std::string_view FrameCountSourceName(FrameCountSource source) {
    switch (source) {
    case FrameCountSource::Xing:
        return "Xing";
    case FrameCountSource::Info:
        return "Info";
    case FrameCountSource::Vbri:
        return "VBRI";
    // The last enumerator leaves the switch instead of returning, so the final return also answers
    // for a value outside the enum. Without a default label, a compiler that checks switches can
    // still warn when a new enumerator has no name here.
    case FrameCountSource::EveryFrame:
        break;
    }
    return "every frame";
}

std::string_view ProblemCodeName(ProblemCode code) {
    switch (code) {
    case ProblemCode::Truncated:
        return "truncated";
    case ProblemCode::JunkBeforeAudio:
        return "junk-before-audio";
    case ProblemCode::JunkInAudio:
        return "junk-in-audio";
    case ProblemCode::JunkAfterAudio:
        return "junk-after-audio";
    case ProblemCode::CountMismatch:
        return "count-mismatch";
    case ProblemCode::VbrWithoutHeader:
        return "vbr-without-header";
    case ProblemCode::SeveralStreams:
        return "several-streams";
    case ProblemCode::TagInAudio:
        return "tag-in-audio";
    case ProblemCode::TagSizeWrong:
        return "tag-size-wrong";
    case ProblemCode::CrcMismatch:
        return "crc-mismatch";
    case ProblemCode::ReservedField:
        return "reserved-field";
    case ProblemCode::NoAudio:
        return "no-audio";
    case ProblemCode::NotMpeg:
        return "not-mpeg";
    case ProblemCode::Container:
        break;
    }
    return "container";
}

} // namespace quaverly
