#pragma once

#include <array>
#include <streambuf>
#include <system_error>

namespace quaverly::cli {

// A stream buffer that writes to standard output and keeps the system's error of the first
// write that failed; after it, every write fails, so the stream's state shows the loss.
class StandardOutput : public std::streambuf {
public:
    StandardOutput();
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // The error of the failed write; none while no write failed.
    [[nodiscard]] const std::error_code& error() const { return error_; }

protected:
    int_type overflow(int_type character) override;
    int sync() override;

private:
    bool flushBuffer();

    std::error_code error_;
    std::array<char, 64 * 1024> buffer_{};
};

} // namespace quaverly::cli
