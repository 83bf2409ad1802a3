#pragma once
// A font job's glyphs for the command line: the font read within its bound and set at its size, the
// characters chosen, the cells laid out, and each cell handed to the frame loop as a picture.

#include "cli_failure.h"
#include "cli_options.h"
#include "glyph_cells.h"
#include "picture_pixels.h"

#include <cstdio>
#include <memory>

namespace trimconv {

// The glyphs of one font job, laid out; or why they cannot be.
struct FontGlyphs {
    std::unique_ptr<FontFace> font;
    GlyphLayout layout;
    bool grey = false; // TCP reads coverage; MMP one-bit ink
};

// Opens the font of `job`, sets its size, reads its characters and lays the cells out. Characters
// the font lacks are a failure unless the job asks for blank cells.
[[nodiscard]] Failure openFontGlyphs(const Job& job, const JobRef& ref, std::FILE* in, FontGlyphs& glyphs);

// The characters a font job asks for: --chars, --chars-from, or 32-126 when neither is given.
[[nodiscard]] Failure chosenCharacters(const FontRequest& request, std::FILE* in, std::vector<char32_t>& chars);

// A glyph's cell as the frame loop reads pictures.
class GlyphPicture final : public PicturePixels {
public:
    explicit GlyphPicture(const GlyphCell& cell) : cell_(cell) {}
    [[nodiscard]] int width() const override { return cell_.width(); }
    [[nodiscard]] int height() const override { return cell_.height(); }
    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override { return cell_.colorAt(x, y); }
    void rowAt(std::int32_t x, std::int32_t y, std::int32_t step, std::size_t count, std::int32_t* out) const override {
        cell_.rowAt(x, y, step, count, out);
    }

private:
    const GlyphCell& cell_;
};

} // namespace trimconv
