/*
 * Writes messages of one line, led by the program's name, to the error stream. Each public method
 * builds its whole line and hands it to write; names and raw user text are escaped by ShownName on
 * the way, other text goes out as given.
 */
#include "Messages.h"

#include "ShownName.h"

namespace quaverly::cli {
namespace {

constexpr std::string_view kProgram = "quaverly-report: ";

} // namespace

void Messages::say(std::string_view text) {
    write(std::string(kProgram).append(text).append("\n"));
}

void Messages::about(std::string_view rawName, std::string_view text) {
    about("", rawName, text);
}

void Messages::about(std::string_view before, std::string_view rawName, std::string_view text) {
    write(std::string(kProgram)
              .append(before)
              .append(ShownName(rawName))
              .append(": ")
              .append(text)
              .append("\n"));
}

void Messages::usage(std::string_view rawText) {
    write(std::string(kProgram).append(ShownName(rawText)).append(" (see --help)\n"));
}

void Messages::write(const std::string& line) {
    // Pending output goes first and the progress display is cleared, so the message starts on its
    // own line.
    out_.flush();
    progress_.clear();
    // One write per message: standard error is unbuffered.
    err_ << line << std::flush;
}

} // namespace quaverly::cli
