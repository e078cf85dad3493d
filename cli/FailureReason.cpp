#include "FailureReason.h"

#include "SystemCalls.h"

#include <filesystem>
#include <system_error>

namespace quaverly::cli {
namespace {

FailureReason NotReadable(const std::string& systemReason) {
    return {"not-readable", "not readable: " + systemReason};
}

} // namespace

FailureReason DiagnoseFailure(const std::string& path, const clsMP3time& analyser,
                              const std::optional<ExactResult>& exact) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) {
        if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
            return {"not-found", "not found"};
        }
        return NotReadable(error.message());
    }
    if (!std::filesystem::is_regular_file(status)) {
        return {"not-regular", "not a regular file"};
    }
    if (const auto openError = system::OpenRefusal(path)) {
        return NotReadable(*openError);
    }
    if (exact) {
        if (exact->outcome == ExactOutcome::CannotRead) {
            return NotReadable("a read failed");
        }
        return {"no-audio", "no MPEG audio found"};
    }
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size < clsMP3time::kHeadSize) {
        return {"too-short", "shorter than 4096 bytes"};
    }
    // The layer text is set only once the scan has accepted a header.
    if (analyser.LayerText().empty()) {
        return {"no-frame-header", "no frame header in the first 4096 bytes"};
    }
    return {"no-length", "the frame header in the first 4096 bytes gives no play length"};
}

} // namespace quaverly::cli
