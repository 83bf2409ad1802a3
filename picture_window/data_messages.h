#pragma once

#include "data_decoder.h"

#include <QString>

namespace trimconv {

// Why a data text did not read, in the window's language: "N 行目：…" with the quoted parts of the text left as
// they are.
[[nodiscard]] QString dataErrorMessage(const DecodeError& error);

} // namespace trimconv
