#pragma once

#include <array>
#include <streambuf>

namespace quaverly::cli {

// A stream buffer that writes to a file descriptor and keeps the system's error of the first
// write that failed; after it, every write fails, so the stream's state shows the loss.
class DescriptorOutput : public std::streambuf {
public:
    explicit DescriptorOutput(int descriptor);
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    // The errno of the failed write, 0 while none failed.
    [[nodiscard]] int error() const { return error_; }

protected:
    int_type overflow(int_type character) override;
    int sync() override;

private:
    bool flushBuffer();

    int descriptor_ = -1;
    int error_ = 0;
    std::array<char, 64 * 1024> buffer_{};
};

// Puts /dev/null, opened for reading only, on each of the standard descriptors 0 to 2 that is
// closed: a file the program opens cannot then take the place of one, and a write to a closed
// standard output fails as it should instead of going nowhere.
void OccupyClosedStandardDescriptors();

} // namespace quaverly::cli
