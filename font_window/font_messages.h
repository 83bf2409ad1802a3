#pragma once

#include "font_sheet.h"

#include <QString>

namespace trimconv {

// Why a font choice gives no sheet, in the window's language.
[[nodiscard]] QString fontSheetReason(const FontSheetProblem& problem);

// The message for a font that did not open: the path, then the reason.
[[nodiscard]] QString fontSheetMessage(const QString& path, const FontSheetProblem& problem);

} // namespace trimconv
