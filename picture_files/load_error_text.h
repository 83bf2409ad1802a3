#pragma once

#include "load_error.h"

#include <QString>

namespace trimconv {

// The command line's English for an image that did not open: one sentence, no line end. The
// window program words the same kinds in Japanese and never links this.
[[nodiscard]] QString loadErrorText(const LoadError& error);

} // namespace trimconv
