#pragma once

#include "glyph_cells.h"

#include <QString>

namespace trimconv {

// What "フォントを開く…" asks for, as the command line's font options do: the font, its size, the
// characters (a list of code points and ranges, the characters of a text file, the characters
// typed; together their union), the cells' width, the code table and what a missing glyph does.
struct FontChoice {
    QString path;
    int size = 0;                             // pixels; 0 takes a bitmap font's only size
    QString chars = QStringLiteral("32-126"); // "65,U+3042,32-126"; empty takes none from the list
    QString charsFile;                        // a UTF-8 text; empty for none
    QString charsText;                        // typed characters; empty for none
    CellWidth cell = CellWidth::Fixed;
    GlyphCodes codes = GlyphCodes::Unicode;
    bool missingBlank = false; // a character the font lacks gets a white cell, not a refusal
};

} // namespace trimconv
