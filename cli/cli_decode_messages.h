#pragma once
// The command line's English for a data text that does not read back.

#include "data_decoder.h"

#include <QString>

namespace trimconv {

// Why a data text did not read: "line N: what went wrong".
[[nodiscard]] QString decodeErrorText(const DecodeError& error);

} // namespace trimconv
