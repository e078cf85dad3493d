#pragma once

#include "ExactAnalysis.h"

#include <string>
#include <string_view>
#include <vector>

namespace quaverly {

// What is wrong, where and how much, in one line without a line end; numbers in plain digits,
// so that the text is the same in every locale and for every script.
[[nodiscard]] std::string ProblemText(const Problem& problem);

// "<code>: <text>", the line of one problem without a line end, as the window lists them.
[[nodiscard]] std::string ProblemLine(const Problem& problem);

// "<name>: <code>, <code>", a file's problems by their codes, without a line end: the line of
// the batch command's check and of the window's list of files with problems.
[[nodiscard]] std::string NamedProblemCodes(std::string_view shownName,
                                            const std::vector<Problem>& problems);

// "Problems: none" (which says so when only the ends were read), or one
// "Problem: <code>: <text>" line per problem; each line ends in "\n".
[[nodiscard]] std::string ProblemLines(const std::vector<Problem>& problems, ReadExtent extent);

} // namespace quaverly
