#pragma once

#include "device_choices.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trimconv {

// Why an assembler would refuse a label. The label is still written as typed; the programs only
// tell the user, each in its own language.
enum class LabelFault {
    None,
    Empty,
    LeadingDigit,
    Space,          // a space or tab
    OtherCharacter, // anything but ASCII letters, digits, '_', '.', '$' and '?'
};

struct LabelCheck {
    LabelFault fault = LabelFault::None;
    std::size_t offset = 0; // byte offset of the offending character
    std::string character;  // that character, a whole UTF-8 sequence where the label holds one
    // The names the block defines that the assembler refuses: the label, and for C-Bit also the
    // width and height names made from it. Empty when the label is fine.
    std::vector<std::string> names;
};

// The first thing an assembler refuses in `label` for the target: an empty label, a leading digit,
// or the first character outside the set labels may hold.
[[nodiscard]] LabelCheck checkLabel(const std::string& label, DeviceTarget target);

} // namespace trimconv
