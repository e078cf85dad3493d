#pragma once

#include "ExactAnalysis.h"

#include <string>
#include <vector>

namespace quaverly {

// What is wrong, where and how much, in one line without a line end; numbers in plain digits,
// so that the text is the same in every locale and for every script.
[[nodiscard]] std::string ProblemText(const Problem& problem);

// "Problems: none" (which says so when only the ends were read), or one
// "Problem: <code>: <text>" line per problem; each line ends in "\n".
[[nodiscard]] std::string ProblemLines(const std::vector<Problem>& problems, ReadExtent extent);

} // namespace quaverly
