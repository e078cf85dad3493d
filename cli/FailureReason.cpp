#include "FailureReason.h"

#include "HeadSize.h"
#include "PathNames.h"
#include "SystemCalls.h"

#include <filesystem>
#include <system_error>

namespace quaverly::cli {
namespace {

// "4096 bytes": the head the estimate reads.
std::string HeadBytes() {
    return std::to_string(kHeadSize) + " bytes";
}

FailureReason NotReadable(const std::string& systemReason) {
    return {"not-readable", "not readable: " + systemReason};
}

// What the analyses met answers most failures: a file that they opened and read is a regular,
// readable file, and asking the file system again would cost as much as the analysis itself.
std::optional<FailureReason> FromWhatWasRead(const clsMP3time& analyser,
                                             const std::optional<ExactResult>& exact) {
    if (exact) {
        if (exact->outcome == ExactOutcome::NoAudio) {
            return FailureReason{"no-audio", "no MPEG audio found"};
        }
        return std::nullopt;
    }
    // The length is set only once the whole head was read.
    if (analyser.FileSize() == 0) {
        return std::nullopt;
    }
    // The layer text is set only once the scan has accepted a header.
    if (analyser.LayerText().empty()) {
        return FailureReason{"no-frame-header", "no frame header in the first " + HeadBytes()};
    }
    return FailureReason{"no-length",
                         "the frame header in the first " + HeadBytes() + " gives no play length"};
}

} // namespace

FailureReason DiagnoseFailure(const std::string& path, const clsMP3time& analyser,
                              const std::optional<ExactResult>& exact,
                              const std::string& openError) {
    if (auto reason = FromWhatWasRead(analyser, exact)) {
        return std::move(*reason);
    }
    if (exact && !exact->readError.empty()) {
        return NotReadable(exact->readError); // opened, then a read failed in its middle
    }
    std::error_code error;
    const std::filesystem::path native = PathOfName(path);
    const auto status = std::filesystem::status(native, error);
    if (error) {
        if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
            return {"not-found", "not found"};
        }
        return NotReadable(error.message());
    }
    if (!std::filesystem::is_regular_file(status)) {
        return {"not-regular", "not a regular file"};
    }
    if (!openError.empty()) {
        return NotReadable(openError);
    }
    // Opened, yet not read to the end the analysis needed.
    if (exact) {
        return NotReadable("a read failed");
    }
    const auto size = std::filesystem::file_size(native, error);
    if (!error && size < clsMP3time::kHeadSize) {
        return {"too-short", "shorter than " + HeadBytes()};
    }
    return NotReadable("a read failed");
}

} // namespace quaverly::cli
