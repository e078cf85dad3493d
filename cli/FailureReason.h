#pragma once

#include "ExactAnalysis.h"
#include "clsMP3time.h"

#include <optional>
#include <string>
#include <string_view>

namespace quaverly::cli {

// Why a file could not be analysed: a short code that stays the same for scripts, and the text
// for a person (which may carry the system's reason, in the user's language).
struct FailureReason {
    std::string_view code;
    std::string text;
};

// The reason a file failed, found from the file system and what the analyses gave: the
// analyser after refresh(), the exact result when that analysis ran (then it alone decides),
// and the system's words for why the file did not open, if it did not.
[[nodiscard]] FailureReason DiagnoseFailure(const std::string& path, const clsMP3time& analyser,
                                            const std::optional<ExactResult>& exact,
                                            const std::string& openError);

// Every code DiagnoseFailure can give, for the documentation's tests.
inline constexpr std::string_view kFailureCodes[] = {
    "not-found",       "not-regular", "not-readable", "too-short",
    "no-frame-header", "no-length",   "no-audio",
};

} // namespace quaverly::cli
