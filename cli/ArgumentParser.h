#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaverly::cli {

// An option the command knows: its names (one letter for -x, longer for --name), the name of its
// value when it takes one, and its line of help.
struct OptionDeclaration {
    std::vector<std::string> names;
    std::string valueName;
    std::string description;
};

// Reads arguments as scripts have always given them to this command: --name, --name=VALUE or
// --name VALUE; -abc for -a -b -c, -xVALUE or -x=VALUE for a one-letter option that takes one;
// a lone - is a path, and every argument after -- is one. Options may come after paths.
// Arguments are bytes, and stay so.
class ArgumentParser {
public:
    explicit ArgumentParser(std::vector<OptionDeclaration> options);

    // Reads every argument after the program's name; false on an error, which errorText() says.
    [[nodiscard]] bool parse(const std::vector<std::string>& arguments);
    // The value missing or given where none is taken, else the options unknown: "Unknown option
    // 'x'." or "Unknown options: a, b.".
    [[nodiscard]] std::string errorText() const;

    // Whether the option was given, by any of its names.
    [[nodiscard]] bool isSet(std::string_view name) const;
    // The value it was last given, if it was.
    [[nodiscard]] std::optional<std::string> value(std::string_view name) const;
    [[nodiscard]] const std::vector<std::string>& positional() const { return positional_; }

private:
    [[nodiscard]] std::optional<std::size_t> find(std::string_view name) const;
    // Notes the option of that name as given: false when there is none.
    bool found(const std::string& name);
    // Takes the value of the option named `name` that `argument` gave, from the argument itself
    // or from the next one; false on an error.
    bool takeValue(const std::string& name, const std::string& argument,
                   std::vector<std::string>::const_iterator& next,
                   std::vector<std::string>::const_iterator end);

    std::vector<OptionDeclaration> options_;
    std::vector<bool> given_;
    std::vector<std::vector<std::string>> values_;
    std::vector<std::string> positional_;
    std::vector<std::string> unknown_;
    std::string error_;
};

} // namespace quaverly::cli
