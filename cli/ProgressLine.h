#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>

namespace quaverly::cli {

// The line "Analysed 12 of 40 files" on a terminal's standard error, for a run long enough that
// a person waits on it: it shows once the run has lasted a second, is redrawn at most ten times
// a second, and is cleared before anything else is written to the terminal and when the run
// ends. Where standard error is no terminal, it writes nothing.
class ProgressLine {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    ProgressLine(std::ostream& err, bool shown, Clock clock = std::chrono::steady_clock::now);

    // `done` files of `total` (when the total is known) are analysed.
    void update(std::size_t done, std::optional<std::size_t> total);
    // Takes the line away, if it shows.
    void clear();

private:
    std::ostream& err_;
    bool shown_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point drawn_;
    bool showing_ = false;
};

} // namespace quaverly::cli
