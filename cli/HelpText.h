#pragma once

#include "ArgumentParser.h"

#include <string>
#include <vector>

namespace quaverly::cli {

// A path argument as the help shows it: its name, its line and how the usage line writes it.
struct PositionalDeclaration {
    std::string name;
    std::string description;
    std::string syntax;
};

// "Usage: PROGRAM [options] SYNTAX", the description, then the options and the arguments, each
// name in a column and its help wrapped beside it to lines of 79 characters at most.
[[nodiscard]] std::string HelpText(const std::string& program, const std::string& description,
                                   const std::vector<OptionDeclaration>& options,
                                   const std::vector<PositionalDeclaration>& positional);

} // namespace quaverly::cli
