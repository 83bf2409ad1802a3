#pragma once
// The command line's warning lines, "warning: ...": the run goes on and the output is as the window
// program writes it.

#include "cli_failure.h"

#include <QString>

namespace trimconv {

[[nodiscard]] QString warningText(const LabelRefused& warning);
[[nodiscard]] QString warningText(const HeaderWraps& warning);
[[nodiscard]] QString warningText(const FramesLeaveCells& warning);
[[nodiscard]] QString warningText(const GlyphsChanged& warning);
[[nodiscard]] QString warningText(const DecodedSymbolTwice& warning);
[[nodiscard]] QString warningText(const MaskPolarityRead& warning);

} // namespace trimconv
