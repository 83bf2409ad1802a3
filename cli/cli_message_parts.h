#pragma once
// Pieces every family of the command line's messages words the same way.

#include "cli_failure.h"

#include <QString>

#include <cstdint>
#include <string>

namespace trimconv::message_parts {

// A label or other bytes as given: shown as UTF-8 where they are, other bytes as \xHH.
[[nodiscard]] QString fromStd(const std::string& text);

// Numbers go in with the names in one arg() call, so a name holding "%1" stays as it is.
[[nodiscard]] QString number(std::int64_t value);

// "sprites.jobs:7: ship.bmp (label 'ship')", or the IMAGE argument alone.
[[nodiscard]] QString describe(const JobRef& job);

} // namespace trimconv::message_parts
