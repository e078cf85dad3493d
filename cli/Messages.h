#pragma once

#include "ProgressLine.h"

#include <ostream>
#include <string>
#include <string_view>

namespace quaverly::cli {

// The lines of standard error. Every name reaches them raw and is escaped here, in the one
// place, so that no message can let a name steer the terminal. Standard output is flushed and the
// progress line cleared first, so that a message follows every record written before it, on a
// terminal and in a file of both streams alike.
class Messages {
public:
    Messages(std::ostream& out, std::ostream& err, ProgressLine& progress)
        : out_(out), err_(err), progress_(progress) {}

    // "quaverly-report: text".
    void say(std::string_view text);
    // "quaverly-report: NAME: text", the name shown escaped.
    void about(std::string_view rawName, std::string_view text);
    // "quaverly-report: before NAME: text", the name shown escaped.
    void about(std::string_view before, std::string_view rawName, std::string_view text);
    // "quaverly-report: text (see --help)", the whole text shown escaped: it may quote an
    // option as it was typed.
    void usage(std::string_view rawText);

private:
    void write(const std::string& line);

    std::ostream& out_;
    std::ostream& err_;
    ProgressLine& progress_;
};

} // namespace quaverly::cli
