#pragma once
// The command line's English for options it refuses: one line each, worded from the problem's kind,
// option and numbers.

#include "option_problem.h"

#include <QString>

namespace trimconv {

// "--rect: width and height must be at least 1, got '0,0,0,4'"; empty for no problem.
[[nodiscard]] QString optionProblemText(const OptionProblem& problem);

} // namespace trimconv
