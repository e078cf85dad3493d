#pragma once

#include <cstddef>
#include <streambuf>
#include <system_error>
#include <vector>

namespace quaverly::cli {

// A stream buffer that writes to standard output in whole records: what is written is held
// until a record ends, so that a run stopped at any moment leaves no record cut in two (a JSON
// line that does not parse, half a CSV row). It keeps the system's error of the first write that
// failed; after it, every write fails, so the stream's state shows the loss.
class StandardOutput : public std::streambuf {
public:
    StandardOutput();
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // A record ended: what is held goes out now when `promptly`, or once a block's worth is
    // held, so that a long list costs few writes.
    void recordEnded(bool promptly);

    // The error of the failed write; none while no write failed.
    [[nodiscard]] const std::error_code& error() const { return error_; }

protected:
    int_type overflow(int_type character) override;
    int sync() override;

private:
    static constexpr std::size_t kBlock = 64 * 1024;

    bool writeHeld();
    [[nodiscard]] std::size_t held() const { return static_cast<std::size_t>(pptr() - pbase()); }

    std::error_code error_;
    std::vector<char> buffer_;
};

} // namespace quaverly::cli
