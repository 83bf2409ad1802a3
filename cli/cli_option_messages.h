#pragma once
// The command line's English for options it refuses: one line each, worded from the problem's kind,
// option and numbers.

#include "option_problem.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace trimconv {

// "--rect: width and height must be at least 1, got '0,0,0,4'"; empty for no problem.
[[nodiscard]] QString optionProblemText(const OptionProblem& problem);

// Why a character list or text is refused: "the range '126-32' ends before it starts".
[[nodiscard]] QString charListText(const CharListProblem& problem);

// "U+4E00, U+4E01 and 3 more": the characters named, and how many there are in all.
[[nodiscard]] QString charactersText(const std::vector<char32_t>& named, std::int64_t count);

} // namespace trimconv
