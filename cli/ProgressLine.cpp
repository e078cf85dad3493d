#include "ProgressLine.h"

#include <string>
#include <utility>

namespace quaverly::cli {
namespace {

constexpr auto kFirstShownAfter = std::chrono::seconds(1);
constexpr auto kRedrawnAfter = std::chrono::milliseconds(100);
constexpr std::string_view kClearLine = "\r\033[K";

} // namespace

ProgressLine::ProgressLine(std::ostream& err, bool shown, Clock clock)
    : err_(err), shown_(shown), clock_(std::move(clock)), start_(clock_()), drawn_(start_) {}

void ProgressLine::update(std::size_t done, std::optional<std::size_t> total) {
    if (!shown_) {
        return;
    }
    const auto now = clock_();
    // Measured from the last drawing, not from the last showing: a line cleared for each record
    // written to the same terminal is drawn again no sooner.
    if (now - start_ < kFirstShownAfter || now - drawn_ < kRedrawnAfter) {
        return;
    }
    drawn_ = now;
    showing_ = true;
    std::string line = std::string(kClearLine) + "Analysed " + std::to_string(done);
    if (total) {
        line += " of " + std::to_string(*total);
    }
    err_ << line << " files" << std::flush;
}

void ProgressLine::clear() {
    if (showing_) {
        showing_ = false;
        err_ << kClearLine << std::flush;
    }
}

} // namespace quaverly::cli
