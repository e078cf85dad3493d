/*
 * Builds the whole help text as one string: the usage line, the description, then a section each
 * for options and arguments. The names are measured before an entry is written, because both
 * sections share one column width. Each entry then walks through its description and puts out a
 * line at every break, with the next piece of the name beside it.
 */
#include "HelpText.h"

#include <algorithm>

namespace quaverly::cli {
namespace {

constexpr std::string_view kIndentation = "  ";
constexpr std::size_t kLineWidth = 79;
constexpr std::size_t kWidestNameColumn = 50;

// The range from tab to carriage return takes in the line end too. Unlike std::isspace, this
// depends on no locale and is defined for negative chars, such as UTF-8 bytes where char is
// signed.
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// "-h, --help", "--jobs <N>".
std::string NamesText(const OptionDeclaration& option) {
    std::string text;
    for (const std::string& name : option.names) {
        text += (text.empty() ? "" : ", ") + std::string(name.size() == 1 ? "-" : "--") + name;
    }
    return option.valueName.empty() ? text : text + " <" + option.valueName + ">";
}

// Never cuts: a text already as wide as `width` comes back unchanged.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

// The names in their column, and the description wrapped beside them at its last space before
// the line is full (within a word only when it has none); a name longer than the column goes on
// over the next lines' columns.
std::string Entry(const std::string& names, std::size_t nameWidth, const std::string& description) {
    std::size_t nameAt = 0;
    // Hands out the name in pieces of `nameWidth`, one per line written: 60 characters in a column
    // of 50 give 50, then 10, then empty pieces that Padded turns into blanks.
    const auto nextNames = [&] {
        const std::string part = names.substr(std::min(nameAt, names.size()), nameWidth);
        nameAt += part.size();
        return part;
    };
    // The 1 is the blank between the columns. With a name column of 21, the description has 79 -
    // (2 + 21 + 1) = 55 characters.
    const std::size_t room = kLineWidth - (kIndentation.size() + nameWidth + 1);
    constexpr std::size_t kNone = std::string::npos;
    std::string text;
    std::size_t lineStart = 0;
    std::size_t lastSpace = kNone;
    std::size_t column = 0;
    for (std::size_t i = 0; i < description.size(); ++i) {
        ++column;
        if (IsSpace(description[i])) {
            lastSpace = i;
        }
        std::size_t breakAt = kNone;
        std::size_t nextStart = 0;
        // Tested before the end of the text, so that a last word that does not fit moves down
        // instead of being written with the rest. In a room of 55, the first line overflows at
        // character 56; if that is itself a space, all 55 before it stay.
        if (column > room && lastSpace != kNone) {
            breakAt = lastSpace;
            nextStart = lastSpace + 1;
        } else if ((column > room - 1 && lastSpace == kNone) || i == description.size() - 1) {
            breakAt = i + 1;
            nextStart = i + 1;
        } else if (description[i] == '\n') {
            // A line end in the description forces a break and is itself left out.
            breakAt = i;
            nextStart = i + 1;
        }
        if (breakAt != kNone) {
            text += std::string(kIndentation) + Padded(nextNames(), nameWidth) + ' ' +
                    description.substr(lineStart, breakAt - lineStart) + '\n';
            column = 0;
            lastSpace = kNone;
            lineStart = nextStart;
            if (lineStart < description.size() && IsSpace(description[lineStart])) {
                ++lineStart; // no line starts with a space
            }
            i = lineStart;
        }
    }
    // Pieces of the name that found no description line beside them get lines of their own; with
    // an empty description that is the whole name.
    while (nameAt < names.size()) {
        text += std::string(kIndentation) + nextNames() + '\n';
    }
    return text;
}

} // namespace

std::string HelpText(const std::string& program, const std::string& description,
                     const std::vector<OptionDeclaration>& options,
                     const std::vector<PositionalDeclaration>& positional) {
    // Runs parallel to `options`: the index of an option finds its name text again below.
    std::vector<std::string> names;
    std::size_t widest = 0;
    for (const OptionDeclaration& option : options) {
        names.push_back(NamesText(option));
        widest = std::max(widest, names.back().size());
    }
    for (const PositionalDeclaration& argument : positional) {
        widest = std::max(widest, argument.name.size());
    }
    // The extra 1 sets the longest name off from the descriptions: a widest name of 20 gives a
    // column of 21. From 50 on the cap holds, and Entry splits what is longer.
    const std::size_t nameWidth = std::min(kWidestNameColumn, widest + 1);

    std::string text = "Usage: " + program;
    if (!options.empty()) {
        text += " [options]";
    }
    for (const PositionalDeclaration& argument : positional) {
        // The usage line takes the syntax, while the list of arguments below shows the name.
        text += " " + argument.syntax;
    }
    text += "\n";
    if (!description.empty()) {
        text += description + "\n";
    }
    if (!options.empty()) {
        text += "\nOptions:\n";
    }
    for (std::size_t i = 0; i < options.size(); ++i) {
        text += Entry(names[i], nameWidth, options[i].description);
    }
    if (!positional.empty()) {
        text += "\nArguments:\n";
    }
    for (const PositionalDeclaration& argument : positional) {
        text += Entry(argument.name, nameWidth, argument.description);
    }
    return text;
}

} // namespace quaverly::cli
