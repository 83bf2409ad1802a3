#pragma once

#include <QString>

namespace trimconv {

// The window program's message for a file that did not open. The loader's reasons are English,
// shared with the command line; the user reads them in Japanese (the message box keeps the English
// original among its details, for a report).
[[nodiscard]] QString loadErrorMessage(const QString& path, const QString& reason);

// The loader's reason in Japanese; a reason without a translation stays as it is.
[[nodiscard]] QString japaneseLoadReason(const QString& reason);

} // namespace trimconv
