#pragma once

#include "label_rule.h"

#include <QString>

namespace trimconv {

// What the window says, in its language, about a label an assembler refuses; empty for a label it
// takes, and for an empty one, which has a warning of its own.
[[nodiscard]] QString labelWarningText(const LabelCheck& check);

} // namespace trimconv
