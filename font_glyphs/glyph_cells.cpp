/*
 * Measures a character selection's glyphs, lays them into cells, and draws those cells for frames,
 * for one preview sheet, and for the code and width tables. layGlyphs renders each glyph the font
 * has once to find its ink extents. It grows the line height to fit them and picks each cell's
 * width. GlyphCell::draw paints one glyph onto white at the layout's baseline; GlyphFrames and
 * drawGlyphSheet both use it and render again on demand instead of keeping glyphs. Both need a
 * layout made by layGlyphs from the same font and characters, since they index its widths, height
 * and baseline by glyph position.
 */
#include "glyph_cells.h"

#include "block_labels.h"

#include <algorithm>

namespace trimconv {

// The total pixel count of all cells, summed in 64 bits so many wide cells cannot overflow an int:
// widths {8, 12} at height 16 give 320.
std::int64_t GlyphLayout::cells() const {
    std::int64_t total = 0;
    for (const int width : widths) {
        total += std::int64_t{width} * height;
    }
    return total;
}

namespace {

// Where a glyph's ink lies against its origin and baseline: blank rows and columns of a bitmap do
// not grow a cell nor count as cut off.
struct InkBox {
    bool any = false;
    int above = 0; // ink rows above the baseline
    int below = 0; // ink rows from the baseline down
    int left = 0;  // the first column with ink, from the origin
    int right = 0; // one past the last
};

// Every nonzero pixel counts as ink. A bitmap row y lies top - y rows above the baseline, so with
// top 10, row 0 is 10 above, row 9 is 1 above, and row 10 is the first row counted below. Ink in
// rows 2 through 12 then gives above 8 and below 3. Columns are shifted by the left bearing, so
// they are measured from the origin.
[[nodiscard]] InkBox inkBox(const GlyphImage& glyph) {
    InkBox box;
    for (int y = 0; y < glyph.rows; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            if (glyph.at(x, y) == 0) {
                continue;
            }
            const int column = glyph.left + x;
            if (!box.any) {
                // The first ink pixel seeds every field, so the min and max below start from real
                // values rather than the zeros of an empty box.
                box = {true, glyph.top - y, y - glyph.top + 1, column, column + 1};
            }
            box.above = std::max(box.above, glyph.top - y);
            box.below = std::max(box.below, y - glyph.top + 1);
            box.left = std::min(box.left, column);
            box.right = std::max(box.right, column + 1);
        }
    }
    return box;
}

} // namespace

FontProblem layGlyphs(const FontFace& font, const std::vector<char32_t>& chars, CellWidth width, bool grey,
                      GlyphLayout& layout) {
    // The layout is reset first so that repeated calls do not pile up missing or cut characters.
    layout = GlyphLayout();
    layout.chars = chars;
    // Starting from the font's ascent and descent keeps every cell at least a full line high, even
    // when the chosen glyphs are short.
    int above = font.ascent();
    int below = font.descent();
    // The widest advance starts at 1, so missing-character cells and fixed cells are never zero
    // wide.
    int widest = 1;
    std::vector<int> advances(chars.size(), 0);
    std::vector<InkBox> inks(chars.size());
    std::vector<bool> present(chars.size(), false);
    GlyphImage glyph;
    for (std::size_t k = 0; k < chars.size(); ++k) {
        present[k] = font.has(chars[k]);
        if (!present[k]) {
            layout.missing.push_back(chars[k]);
            continue;
        }
        // The first glyph that fails to render stops the layout and returns its problem; the
        // layout then holds only what was gathered so far.
        if (FontProblem problem = font.render(chars[k], grey, glyph); problem.failed()) {
            return problem;
        }
        inks[k] = inkBox(glyph);
        above = std::max(above, inks[k].above);
        below = std::max(below, inks[k].below);
        // The widest advance is taken in both width modes, because missing characters use it even
        // in proportional layouts.
        widest = std::max(widest, glyph.advance);
        advances[k] = glyph.advance;
    }
    // The rows above the baseline are 0 through above-1. With ascent 12 and descent 4 but ink
    // reaching 14 rows above, the baseline is row 14 and the height 18.
    layout.baseline = above;
    layout.height = std::max(1, above + below);
    layout.widths.reserve(chars.size());
    for (std::size_t k = 0; k < chars.size(); ++k) {
        // A missing character's white cell is as wide as the widest glyph: room, not a gap.
        const int cellWidth = width == CellWidth::Fixed || !present[k] ? widest : std::max(1, advances[k]);
        layout.widths.push_back(cellWidth);
        // Only horizontal overflow is listed, because the height already grew to hold all ink.
        // With advance 8, ink ending at column 9 and widest 10, the glyph is cut in a proportional
        // cell but fits in a fixed one.
        if (inks[k].any && (inks[k].left < 0 || inks[k].right > cellWidth)) {
            layout.cut.push_back(chars[k]);
        }
    }
    return {};
}

// Fills the cell white and inverts coverage into grey. Glyph row y goes to cell row baseline - top
// + y, the same mapping inkBox measured. Ink outside the cell is clipped, which is what the cut
// list reports.
void GlyphCell::draw(const GlyphImage& glyph, int width, int height, int baseline) {
    width_ = width;
    height_ = height;
    greys_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 255);
    for (int y = 0; y < glyph.rows; ++y) {
        const int row = baseline - glyph.top + y;
        if (row < 0 || row >= height) {
            continue;
        }
        for (int x = 0; x < glyph.width; ++x) {
            const int column = glyph.left + x;
            if (column >= 0 && column < width) {
                greys_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(column)] = static_cast<std::uint8_t>(255 - glyph.at(x, y));
            }
        }
    }
}

// Coordinates are in zoomed view pixels. Multiplying the grey by 0x010101 repeats the byte into
// red, green and blue, so grey 200 becomes 0xC8C8C8; -1 marks a point outside the cell.
std::int32_t GlyphCell::colorAt(std::int32_t x, std::int32_t y) const {
    // Checked before dividing: truncating division would fold points -3..-1 onto column 0.
    if (x < 0 || y < 0 || x / kViewZoom >= width_ || y / kViewZoom >= height_) {
        return -1;
    }
    return static_cast<std::int32_t>(grey(x / kViewZoom, y / kViewZoom) * 0x010101U);
}

// Writes count pixels from x, moving step view pixels each time. A row outside the cell sets all
// of them to -1. Each x is checked for being negative before division, as colorAt does.
void GlyphCell::rowAt(std::int32_t x, std::int32_t y, std::int32_t step, std::size_t count, std::int32_t* out) const {
    if (y < 0 || y / kViewZoom >= height_) {
        std::fill(out, out + count, -1);
        return;
    }
    const std::uint8_t* row =
        greys_.data() + static_cast<std::size_t>(y / kViewZoom) * static_cast<std::size_t>(width_);
    for (std::size_t i = 0; i < count; ++i, x += step) {
        out[i] = x < 0 || x / kViewZoom >= width_ ? -1 : static_cast<std::int32_t>(row[x / kViewZoom] * 0x010101U);
    }
}

// Renders glyph k again on every call into the single cell_, so the returned frame points at cell_
// and changes at the next call; k must lie in 0..count-1. A failed render returns an empty frame
// and leaves its reason in problem().
SourceFrame GlyphFrames::frame(std::int64_t k) {
    const auto index = static_cast<std::size_t>(k);
    const char32_t c = layout_.chars[index];
    problem_ = font_.render(c, grey_, glyph_);
    if (problem_.failed()) {
        return {};
    }
    cell_.draw(glyph_, layout_.widths[index], layout_.height, layout_.baseline);
    return {&cell_, CellBox{0, 0, cell_.width(), cell_.height()}, 0};
}

// Writes two bytes per character, low byte first: U+3042 in Unicode gives 0x42, 0x30. In Unicode
// mode the code point is cut to 16 bits.
std::vector<std::uint8_t> glyphCodeTable(const GlyphLayout& layout, GlyphCodes codes, std::vector<char32_t>& uncoded) {
    std::vector<std::uint8_t> table;
    table.reserve(layout.chars.size() * 2);
    uncoded.clear();
    for (const char32_t c : layout.chars) {
        std::uint16_t code = static_cast<std::uint16_t>(c);
        if (codes == GlyphCodes::ShiftJis) {
            const std::optional<std::uint16_t> sjis = shiftJisCode(c);
            if (!sjis) {
                uncoded.push_back(c);
            }
            // An uncoded character still takes two zero bytes, so table positions keep matching
            // glyph indices.
            code = sjis.value_or(0);
        }
        table.push_back(static_cast<std::uint8_t>(code & 0xFF));
        table.push_back(static_cast<std::uint8_t>(code >> 8));
    }
    return table;
}

// A width over 255 is stored as 255 and also listed, so the table stays one byte per glyph.
std::vector<std::uint8_t> glyphWidthTable(const GlyphLayout& layout, std::vector<char32_t>& tooWide) {
    std::vector<std::uint8_t> table;
    table.reserve(layout.widths.size());
    tooWide.clear();
    for (std::size_t k = 0; k < layout.widths.size(); ++k) {
        if (layout.widths[k] > 255) {
            tooWide.push_back(layout.chars[k]);
        }
        table.push_back(static_cast<std::uint8_t>(std::min(layout.widths[k], 255)));
    }
    return table;
}

GlyphTables glyphTables(const GlyphLayout& layout, const std::string& name, GlyphCodes codes, CellWidth width,
                        std::int16_t Target) {
    GlyphTables tables;
    // Both tables are built before deciding, so every uncoded and every too-wide character is
    // reported together. Fixed cells skip the width table, so tooWide stays empty for them.
    const std::vector<std::uint8_t> codeTable = glyphCodeTable(layout, codes, tables.uncoded);
    std::vector<std::uint8_t> widthTable;
    if (width == CellWidth::Proportional) {
        widthTable = glyphWidthTable(layout, tables.tooWide);
    }
    // With any unwritable character, the text and labels stay empty.
    if (!tables.written()) {
        return tables;
    }
    tables.labels.push_back(codesLabel(name));
    tables.text = tableText(tables.labels.back(), codeTable, Target);
    if (width == CellWidth::Proportional) {
        tables.labels.push_back(widthsLabel(name));
        tables.text += tableText(tables.labels.back(), widthTable, Target);
    }
    return tables;
}

FontProblem drawGlyphSheet(const FontFace& font, const GlyphLayout& layout, bool grey, std::uint8_t gapGrey,
                           GlyphSheet& sheet) {
    sheet = GlyphSheet();
    const auto count = static_cast<int>(layout.chars.size());
    // An empty layout gives an empty sheet; max_element below needs at least one width.
    if (count == 0) {
        return {};
    }
    // Each slot is as wide as the widest cell plus a one-pixel gap, and the sheet drops the
    // trailing gap. For 20 glyphs, 16 across, place 8 and height 12: 16 columns by 2 rows, 143 by
    // 25 pixels.
    const int place = *std::max_element(layout.widths.begin(), layout.widths.end());
    const int across = static_cast<int>(kSheetColumns);
    const int columns = std::min(count, across);
    const int rows = (count + across - 1) / across;
    sheet.width = columns * (place + 1) - 1;
    sheet.height = rows * (layout.height + 1) - 1;
    sheet.greys.assign(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height), gapGrey);
    GlyphImage glyph;
    GlyphCell cell;
    for (int k = 0; k < count; ++k) {
        const auto index = static_cast<std::size_t>(k);
        if (FontProblem problem = font.render(layout.chars[index], grey, glyph); problem.failed()) {
            return problem;
        }
        // Narrower cells sit at their slot's left, and the remainder keeps gapGrey; a render
        // failure returns with the sheet partly drawn.
        cell.draw(glyph, layout.widths[index], layout.height, layout.baseline);
        const int left = (k % across) * (place + 1);
        const int top = (k / across) * (layout.height + 1);
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = 0; x < cell.width(); ++x) {
                sheet.greys[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(sheet.width) +
                            static_cast<std::size_t>(left + x)] = cell.grey(x, y);
            }
        }
        sheet.cells.push_back(CellBox{left, top, cell.width(), cell.height()});
    }
    return {};
}

} // namespace trimconv
