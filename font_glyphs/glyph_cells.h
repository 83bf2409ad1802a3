#pragma once
// The glyphs of a selection laid into cells, as a game draws text: ink black on white, the glyph's
// origin at the cell's left edge and its baseline at row `baseline`. Every cell is as high as the
// font's lines (ascent + descent), grown so that every selected glyph's ink fits; a fixed cell is as
// wide as the widest advance, a proportional one as the glyph's own advance. Glyph k is frame k of a
// FrameSource, so a font converts, previews and counts exactly as the frames of a picture do.

#include "char_selection.h"
#include "font_face.h"
#include "frame_source.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trimconv {

enum class CellWidth { Fixed, Proportional };

// Which code a glyph table gives each glyph.
enum class GlyphCodes { Unicode, ShiftJis };

struct GlyphLayout {
    std::vector<char32_t> chars;   // in block order: by code point
    std::vector<int> widths;       // each glyph's cell width
    int height = 0;                // every cell's height
    int baseline = 0;              // the row the glyphs' baseline is on: ink above it is above the line
    std::vector<char32_t> missing; // characters the font has no glyph for (blank cells)
    std::vector<char32_t> cut;     // glyphs whose ink passes their cell's left or right side
    [[nodiscard]] std::int64_t cells() const;
};

// Lays the glyphs of `chars` at the font's size: `grey` reads them as TCP does (coverage), else as
// MMP (one-bit ink). A character the font lacks is listed in `missing` and takes a white cell as
// wide as the widest advance.
[[nodiscard]] FontProblem layGlyphs(const FontFace& font, const std::vector<char32_t>& chars, CellWidth width,
                                    bool grey, GlyphLayout& layout);

// The pixels of one cell as a picture seen at kViewZoom: grey 255 - coverage, white outside.
class GlyphCell final : public PixelSource {
public:
    void draw(const GlyphImage& glyph, int width, int height, int baseline);
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] std::uint8_t grey(int x, int y) const {
        return greys_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    }
    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override;
    void rowAt(std::int32_t x, std::int32_t y, std::int32_t step, std::size_t count, std::int32_t* out) const override;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> greys_;
};

// The glyphs of a layout as frames: frame k is glyph k's cell, labelled NAME_k. A glyph is drawn
// when its frame is asked for, so only one cell is held at a time.
class GlyphFrames final : public FrameSource {
public:
    GlyphFrames(const FontFace& font, const GlyphLayout& layout, bool grey)
        : font_(font), layout_(layout), grey_(grey) {}

    [[nodiscard]] std::int64_t count() const override { return static_cast<std::int64_t>(layout_.chars.size()); }
    [[nodiscard]] SourceFrame frame(std::int64_t k) override;
    [[nodiscard]] std::string label(const std::string& name, std::int64_t k) const override {
        return frameLabel(name, k);
    }
    // The cell of the frame last given.
    [[nodiscard]] const GlyphCell& cell() const { return cell_; }
    // Why the frame last asked for could not be drawn; none while every glyph renders.
    [[nodiscard]] const FontProblem& problem() const { return problem_; }

private:
    const FontFace& font_;
    const GlyphLayout& layout_;
    bool grey_;
    GlyphCell cell_;
    GlyphImage glyph_;
    FontProblem problem_;
};

// The glyph table a game indexes: each glyph's code, two bytes a glyph, low byte first, in block
// order. With Shift_JIS, a character Shift_JIS does not hold is listed in `uncoded`.
[[nodiscard]] std::vector<std::uint8_t> glyphCodeTable(const GlyphLayout& layout, GlyphCodes codes,
                                                       std::vector<char32_t>& uncoded);
// Each glyph's width, one byte a glyph; a width past 255 is listed in `tooWide` (by character).
[[nodiscard]] std::vector<std::uint8_t> glyphWidthTable(const GlyphLayout& layout, std::vector<char32_t>& tooWide);

// The tables after a font's glyph blocks as the text holds them: NAME_codes, then with proportional
// cells NAME_widths, each followed by an empty line. Empty text when a character has no code in
// `codes` (listed in `uncoded`) or a width does not fit a byte (listed in `tooWide`).
struct GlyphTables {
    std::string text;
    std::vector<std::string> labels; // the tables' labels, in order
    std::vector<char32_t> uncoded;
    std::vector<char32_t> tooWide;
    [[nodiscard]] bool written() const { return uncoded.empty() && tooWide.empty(); }
};
[[nodiscard]] GlyphTables glyphTables(const GlyphLayout& layout, const std::string& name, GlyphCodes codes,
                                      CellWidth width, std::int16_t Target);

// The cells of a layout drawn as one picture, as a sheet of frames is shown: 16 a row in order, one
// pixel apart, each place as wide as the widest cell and the cell at its left. Pixels outside the
// cells are `gapGrey`.
struct GlyphSheet {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> greys; // row after row, 255 white
    std::vector<CellBox> cells;      // glyph k's cell in the sheet
    [[nodiscard]] std::uint8_t grey(int x, int y) const {
        return greys[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};
[[nodiscard]] FontProblem drawGlyphSheet(const FontFace& font, const GlyphLayout& layout, bool grey,
                                         std::uint8_t gapGrey, GlyphSheet& sheet);

} // namespace trimconv
