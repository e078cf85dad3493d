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
    case FrameCountSource::EveryFrame:
        break;
    }
    return "every frame";
}

std::string_view ProblemCodeName(ProblemCode code) {
    return kProblemCodeNames[static_cast<std::size_t>(code)];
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
