#pragma once

#include <QString>

#include <vector>

namespace trimconv {

// A font installed on the machine, as fontconfig knows it.
struct InstalledFont {
    QString family;
    QString style;
    QString path;
};

// The fonts fontconfig lists, by family then style; only the first face of a file, the one a font
// file opens at. Empty where fontconfig has none.
[[nodiscard]] std::vector<InstalledFont> installedFonts();

} // namespace trimconv
