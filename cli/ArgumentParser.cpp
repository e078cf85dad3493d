/*
 * Turns a vector of argument strings into options, values and paths against a table of
 * declarations. An option's index in that table is the shared key: the lookup returns it, and the
 * flags for "given" and the lists of values are indexed by it. Parsing walks the arguments once
 * with an iterator that value-taking may move forward, and goes on after an error so that every
 * unknown name is gathered. The queries read what parsing left behind, so they come after it.
 */
#include "ArgumentParser.h"

#include <algorithm>

namespace quaverly::cli {

// The sizes are read from options_, not from the moved-from parameter; this works because options_
// is declared before given_ and values_, and members are initialised in that order.
ArgumentParser::ArgumentParser(std::vector<OptionDeclaration> options)
    : options_(std::move(options)), given_(options_.size()), values_(options_.size()) {}

std::optional<std::size_t> ArgumentParser::find(std::string_view name) const {
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const std::vector<std::string>& names = options_[i].names;
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            return i;
        }
    }
    return std::nullopt;
}

bool ArgumentParser::found(const std::string& name) {
    const std::optional<std::size_t> option = find(name);
    if (!option) {
        unknown_.push_back(name);
        return false;
    }
    given_[*option] = true;
    return true;
}

// `next` is parse's own iterator: moving it here keeps a value from being read again as a path.
bool ArgumentParser::takeValue(const std::string& name, const std::string& argument,
                               std::vector<std::string>::const_iterator& next,
                               std::vector<std::string>::const_iterator end) {
    const std::optional<std::size_t> option = find(name);
    if (!option) {
        return true; // already reported as unknown
    }
    const std::size_t assign = argument.find('=');
    if (options_[*option].valueName.empty()) {
        if (assign != std::string::npos) {
            error_ = "Unexpected value after '" + argument.substr(0, assign) + "'.";
            return false;
        }
        return true;
    }
    // Only the first '=' splits, so --files-from=a=b gives "a=b", and --files-from= gives an empty
    // value, not a missing one.
    if (assign != std::string::npos) {
        values_[*option].push_back(argument.substr(assign + 1));
        return true;
    }
    // The next argument is taken whatever it looks like, even when it starts with a dash.
    if (++next == end) {
        error_ = "Missing value after '" + argument + "'.";
        return false;
    }
    values_[*option].push_back(*next);
    return true;
}

bool ArgumentParser::parse(const std::vector<std::string>& arguments) {
    bool ok = true;
    bool onlyPaths = false;
    for (auto next = arguments.begin(); next != arguments.end(); ++next) {
        const std::string& argument = *next;
        if (onlyPaths || argument.size() < 2 || argument[0] != '-') {
            positional_.push_back(argument);
        } else if (argument == "--") {
            onlyPaths = true;
        } else if (argument[1] == '-') {
            // Without a '=' the count is npos - 2, which substr cuts to the rest of the name.
            const std::string name = argument.substr(2, argument.find('=') - 2);
            // `ok` stands last so that an earlier error does not stop this option from being read.
            ok = found(name) && takeValue(name, argument, next, arguments.end()) && ok;
        } else {
            // One letter after another, until one that takes a value takes the rest.
            std::string name;
            bool valueTaken = false;
            for (std::size_t at = 1; at < argument.size(); ++at) {
                name = argument.substr(at, 1);
                if (!found(name)) {
                    ok = false;
                    continue;
                }
                if (!options_[*find(name)].valueName.empty()) {
                    if (at + 1 < argument.size()) {
                        // With an option n that takes a value, -n5 and -n=5 both give "5"; -n=
                        // starts at the string's end and gives "".
                        const std::size_t start = at + 1 + (argument[at + 1] == '=' ? 1 : 0);
                        values_[*find(name)].push_back(argument.substr(start));
                        valueTaken = true;
                    }
                    break;
                }
                if (at + 1 < argument.size() && argument[at + 1] == '=') {
                    break;
                }
            }
            // Reached with the last letter looked at: it fetches a value from the next argument,
            // or reports a '=' after a letter that takes none.
            if (!valueTaken && !takeValue(name, argument, next, arguments.end())) {
                ok = false;
            }
        }
        // A missing value has already moved `next` to the end, and the loop's own increment must
        // not step past it.
        if (next == arguments.end()) {
            break;
        }
    }
    return ok;
}

std::string ArgumentParser::errorText() const {
    // A value error hides any unknown options; of several value errors the last one is kept.
    if (!error_.empty()) {
        return error_;
    }
    if (unknown_.size() == 1) {
        return "Unknown option '" + unknown_.front() + "'.";
    }
    std::string names;
    for (const std::string& name : unknown_) {
        names += (names.empty() ? "" : ", ") + name;
    }
    return unknown_.empty() ? std::string() : "Unknown options: " + names + ".";
}

bool ArgumentParser::isSet(std::string_view name) const {
    const std::optional<std::size_t> option = find(name);
    return option && given_[*option];
}

std::optional<std::string> ArgumentParser::value(std::string_view name) const {
    const std::optional<std::size_t> option = find(name);
    if (!option || values_[*option].empty()) {
        return std::nullopt;
    }
    return values_[*option].back();
}

} // namespace quaverly::cli
