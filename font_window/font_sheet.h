#pragma once

#include "box_rule.h"
#include "font_choice.h"
#include "glyph_cells.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace trimconv {

// Why a font choice gives no sheet, apart from its wording.
enum class FontSheetFault {
    None,
    FontUnread,   // the font file does not read (`reason`: the system's words) or is too large
    Font,         // the font refuses (`font`)
    NeedsSize,    // an outline font, or a bitmap font of several sizes (`font.sizes`), with no size
    CharsUnread,  // the characters' text file does not read (`reason`) or is too large
    Chars,        // a list item or text refused (`chars`; `where` says which)
    NoChars,      // no characters chosen
    Missing,      // characters the font lacks, with missing glyphs refused (`named`, `count`)
    NoShiftJis,   // characters Shift_JIS has no code for (`named`, `count`)
    TooWide,      // proportional glyphs wider than a width byte holds (`named`, `count`)
    SheetTooLarge // the sheet would pass the largest picture the view scrolls over (`width`, `height`)
};

// Where refused characters were given.
enum class CharsPlace { List, File, Text };

struct FontSheetProblem {
    FontSheetFault fault = FontSheetFault::None;
    FontProblem font;
    int size = 0; // the size asked for, for FontFault::NoSuchSize
    CharListProblem chars;
    CharsPlace where = CharsPlace::List;
    QString reason;
    std::vector<char32_t> named; // the first character named
    std::int64_t count = 0;      // how many characters in all
    int width = 0;
    int height = 0;
    [[nodiscard]] bool failed() const { return fault != FontSheetFault::None; }
};

// The largest font file and characters' text read, as the command line bounds them.
inline constexpr std::int64_t kMaxFontFileBytes = std::int64_t{64} * 1024 * 1024;
inline constexpr std::int64_t kMaxCharsFileBytes = std::int64_t{64} * 1024 * 1024;
// The widest and tallest sheet: the largest picture the window opens, so a sheet costs the memory of
// a picture at most.
inline constexpr int kMaxSheetSide = kMaxImageSide;
// Pixels between the cells: a light grey, so each cell's white stands out.
inline constexpr std::uint8_t kSheetGapGrey = 0xD0;

// The characters a choice asks for, in code point order; refused items leave `problem` set.
[[nodiscard]] std::vector<char32_t> chosenChars(const FontChoice& choice, FontSheetProblem& problem);

// Reads a file of at most `limit` bytes; false with the reason in `reason`.
[[nodiscard]] bool readSmallFile(const QString& path, std::int64_t limit, std::string& bytes, QString& reason);

// A font's glyphs laid out as the command line lays them and drawn as a sheet the main view shows:
// glyph k is frame k at cells()[k]. Both renderings are made when it opens, one-bit ink (MMP) and
// coverage (TCP), so the sheet follows the conversion at once; opening takes long enough for a large
// selection to be done off the window's thread.
class FontSheet {
public:
    // Opens the font of `choice` and draws its glyphs, in coverage when `grey`; null with the
    // problem when it cannot.
    [[nodiscard]] static std::unique_ptr<FontSheet> open(const FontChoice& choice, bool grey,
                                                         FontSheetProblem& problem);

    // Shows the rendering for `grey`, made when the font opened, or laid out and drawn now where it
    // could not be then; the sheet is unchanged on failure.
    [[nodiscard]] FontSheetProblem redraw(bool grey);

    [[nodiscard]] const FontChoice& choice() const { return choice_; }
    [[nodiscard]] bool grey() const { return current_.grey; }
    [[nodiscard]] const FontFace& font() const { return *font_; }
    [[nodiscard]] const GlyphLayout& layout() const { return current_.layout; }
    [[nodiscard]] const GlyphSheet& sheet() const { return current_.sheet; }
    // Glyph k's cell in the sheet's pixels.
    [[nodiscard]] const std::vector<CellBox>& cells() const { return current_.sheet.cells; }
    // The sheet as the view shows it: one grey pixel a sheet pixel.
    [[nodiscard]] QImage picture() const;
    // The tables written after the glyph blocks, labelled after `name`, in the target's numbers.
    [[nodiscard]] std::string tables(const std::string& name, std::int16_t Target) const;

private:
    // The glyphs laid out and drawn for one conversion.
    struct Drawing {
        GlyphLayout layout;
        GlyphSheet sheet;
        bool grey = false;
        bool made = false;
    };

    FontSheet() = default;
    // Lays out and draws the glyphs for `grey`, with the command line's refusals.
    [[nodiscard]] FontSheetProblem draw(bool grey, Drawing& drawing) const;

    FontChoice choice_;
    std::unique_ptr<FontFace> font_;
    std::vector<char32_t> chars_;
    Drawing current_; // the one shown
    Drawing other_;   // the other conversion's, when it could be made
};

} // namespace trimconv
