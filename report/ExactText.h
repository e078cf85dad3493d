#pragma once

#include "ExactAnalysis.h"
#include "Formatting.h"

#include <cstdint>
#include <string>

namespace quaverly {

// The exact analysis of one file as lines of text, each ending in "\n".
[[nodiscard]] std::string ExactLines(const ExactResult& result, const Separators& separators);

// A play length as [h:]m:ss.mmm, the time separator between the clock fields and the decimal
// separator before the thousandths, so that a "." between the fields stays readable.
[[nodiscard]] std::string ExactClock(std::int64_t milliseconds, const std::string& timeSeparator,
                                     const std::string& decimalSeparator);

// The running exact total over several files. It adds each file's unrounded play time and
// rounds once, at the end: rounding each file first would drift by up to half a millisecond per
// file.
class ExactTotals {
public:
    void add(const ExactResult& result);

    // "Exact total: 1:02:03.456 (3723456 ms) over 12 of 13 files", with "\n".
    [[nodiscard]] std::string Line(const Separators& separators) const;
    // To the nearest, half up.
    [[nodiscard]] std::int64_t milliseconds() const;
    [[nodiscard]] std::int64_t measuredFiles() const { return measured_; }
    [[nodiscard]] std::int64_t files() const { return files_; }
    [[nodiscard]] std::int64_t filesWithProblems() const { return filesWithProblems_; }

    // "Files with problems: 2 of 13", with "\n".
    [[nodiscard]] std::string ProblemsLine() const;

private:
    std::int64_t ticks_ = 0; // of ExactResult::ticks
    std::int64_t measured_ = 0;
    std::int64_t files_ = 0;
    std::int64_t filesWithProblems_ = 0;
};

} // namespace quaverly
