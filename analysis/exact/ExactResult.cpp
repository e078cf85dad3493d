/*
 * Turns the result enums into fixed names and joins problem codes into one text. The names are
 * views of string literals, so callers may keep them.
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
    // No default case, so compilers can warn when a new source has no name here.
    case FrameCountSource::EveryFrame:
        break;
    }
    return "every frame";
}

std::string_view ProblemCodeName(ProblemCode code) {
    // The code's value is the index: the enum and the table must keep the same order, as the
    // static_assert compares only their sizes.
    return kProblemCodeNames[static_cast<std::size_t>(code)];
}

std::string ProblemCodeList(const std::vector<ProblemCode>& codes) {
    std::string list;
    for (const ProblemCode code : codes) {
        // The separator precedes every name but the first, so no codes give an empty string.
        list += (list.empty() ? "" : ", ") + std::string(ProblemCodeName(code));
    }
    return list;
}

std::string ProblemCodeList(const std::vector<Problem>& problems) {
    std::vector<ProblemCode> codes;
    codes.reserve(problems.size());
    for (const Problem& problem : problems) {
        codes.push_back(problem.code);
    }
    return ProblemCodeList(codes);
}

std::vector<ProblemCode> AllProblemCodes() {
    std::vector<ProblemCode> codes;
    for (std::size_t index = 0; index < std::size(kProblemCodeNames); ++index) {
        codes.push_back(static_cast<ProblemCode>(index));
    }
    return codes;
}

std::string_view ReadExtentName(ReadExtent extent) {
    return extent == ReadExtent::Whole ? "whole" : "ends";
}

} // namespace quaverly
