#pragma once
// A font read with FreeType: TrueType and OpenType (with their embedded bitmap sizes), BDF and PCF
// (gzip-compressed too). Characters are asked for by Unicode code point; a bitmap font encoded in
// JIS X 0208 or JIS X 0201 (the classic Japanese X11 fonts, whose character map FreeType leaves
// unnamed) is addressed through the JIS code of the character. Everything FreeType allocates for
// the face counts against a budget, so a hostile file ends in a refusal, not in the machine's
// memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct FT_FaceRec_;

namespace trimconv {

// Why a font did not open or a size could not be set, apart from its wording.
enum class FontFault {
    None,
    NotAFont,      // FreeType knows no such format
    Damaged,       // a format FreeType knows, but the file is cut short or broken (FreeType's error code)
    OutOfMemory,   // the face would need more than its budget
    NoCharacters,  // its characters are in neither Unicode nor JIS (the registry, as the font says it)
    NeedsSize,     // an outline font with no size asked for
    NoSuchSize,    // a bitmap font without the size asked for (its sizes)
    SeveralSizes,  // a bitmap font of several sizes with none asked for (its sizes)
    GlyphDamaged,  // a glyph that does not load or render (FreeType's error code)
    GlyphTooLarge, // a glyph past the largest side a glyph may have
};

struct FontProblem {
    FontFault fault = FontFault::None;
    int errorCode = 0;      // FreeType's error, for Damaged and GlyphDamaged
    std::vector<int> sizes; // NoSuchSize, SeveralSizes: the sizes the font has, in pixels
    std::string registry;   // NoCharacters
    char32_t character = 0; // GlyphDamaged, GlyphTooLarge: the glyph's
    [[nodiscard]] bool failed() const { return fault != FontFault::None; }
};

// How the font's character map is addressed.
enum class FontEncoding { Unicode, JisX0208, JisX0201 };

// The largest pixel size an outline font is set at, and the largest side of a glyph's ink.
inline constexpr int kMaxFontSize = 1024;
inline constexpr int kMaxGlyphSide = 4096;
// What FreeType may hold for one face: the file's tables, its glyph caches, a rendered glyph.
inline constexpr std::int64_t kFontMemoryBudget = std::int64_t{512} * 1024 * 1024;

// A glyph as rendered: its ink and where it stands against the origin.
struct GlyphImage {
    int left = 0;  // the ink's left edge, pixels right of the origin
    int top = 0;   // the ink's top row, pixels above the baseline
    int width = 0; // the ink box
    int rows = 0;
    int advance = 0;                    // pixels to the next glyph's origin
    std::vector<std::uint8_t> coverage; // rows x width, 0 no ink .. 255 full ink
    [[nodiscard]] std::uint8_t at(int x, int y) const {
        return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

class FontFace {
public:
    // Opens the font held in `bytes`, which the face keeps. Null with the problem on failure.
    [[nodiscard]] static std::unique_ptr<FontFace> open(std::string bytes, FontProblem& problem);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The bitmap sizes the font has, in pixels, smallest first; and whether it has outlines.
    [[nodiscard]] const std::vector<int>& sizes() const { return sizes_; }
    [[nodiscard]] bool scalable() const { return scalable_; }
    [[nodiscard]] FontEncoding encoding() const { return encoding_; }
    // The family and style the font names itself by.
    [[nodiscard]] std::string familyName() const;
    [[nodiscard]] std::string styleName() const;

    // Sets the pixel size: a bitmap size the font has, any size from 1 to kMaxFontSize for an outline
    // font; none asked for takes a font's only bitmap size.
    [[nodiscard]] FontProblem setSize(std::optional<int> pixels);
    [[nodiscard]] int size() const { return size_; }
    // Pixels above and below the baseline the font gives its lines, at the size set.
    [[nodiscard]] int ascent() const { return ascent_; }
    [[nodiscard]] int descent() const { return descent_; }

    // Whether the font has a glyph for `c`.
    [[nodiscard]] bool has(char32_t c) const { return glyphIndex(c) != 0; }
    // The glyph of `c` at the size set: in one-bit ink for MMP (`grey` false), in 8-bit coverage
    // for TCP. A bitmap font's glyphs are ink or none either way. A character the font lacks has
    // no ink and no advance.
    [[nodiscard]] FontProblem render(char32_t c, bool grey, GlyphImage& image) const;

private:
    struct Library;
    FontFace() = default;
    [[nodiscard]] unsigned glyphIndex(char32_t c) const;

    std::unique_ptr<Library> library_;
    FT_FaceRec_* face_ = nullptr; // freed with the library
    std::string bytes_;
    std::vector<int> sizes_;
    bool scalable_ = false;
    FontEncoding encoding_ = FontEncoding::Unicode;
    int size_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
};

// The JIS X 0208 code (row and cell, 0x2121..0x7E7E) of a character; nothing for one outside it.
[[nodiscard]] std::optional<std::uint16_t> jisX0208Code(char32_t c);
// The JIS X 0201 code of a character (its Roman set and half-width katakana); nothing outside it.
[[nodiscard]] std::optional<std::uint16_t> jisX0201Code(char32_t c);
// The Shift_JIS code of a character: one byte (ASCII, half-width katakana) or two; nothing for one
// Shift_JIS does not hold.
[[nodiscard]] std::optional<std::uint16_t> shiftJisCode(char32_t c);

} // namespace trimconv
