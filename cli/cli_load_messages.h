#pragma once
// The command line's English for an image that does not open.

#include "load_error.h"

#include <QString>

namespace trimconv {

// Why an image did not open: one sentence, no line end.
[[nodiscard]] QString loadErrorText(const LoadError& error);

} // namespace trimconv
