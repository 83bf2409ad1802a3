#pragma once
// The command line's English for every failure: one line each, worded from the failure's kind and
// numbers.

#include "cli_failure.h"

#include <QString>

namespace trimconv {

// The one line for a failure, without the program's name; empty for no failure.
[[nodiscard]] QString failureText(const Failure& failure);

} // namespace trimconv
