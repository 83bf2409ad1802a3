#pragma once

#include "load_error.h"

#include <QString>

namespace trimconv {

// The window program's message for an image that did not open: the path, then the reason.
[[nodiscard]] QString loadErrorMessage(const QString& path, const LoadError& error);

// The reason alone, in the window's language.
[[nodiscard]] QString japaneseLoadReason(const LoadError& error);

} // namespace trimconv
