#pragma once
// Which characters a font conversion takes: a list of code points and ranges as a user types it
// ("65,0x41,U+3042,32-126,U+3040-U+309F"), the distinct characters of a UTF-8 text (a game's own
// script), or both. The glyphs are written in code point order, so the selection is kept sorted.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trimconv {

// The characters of the Basic Multilingual Plane: a glyph's code is written in two bytes.
inline constexpr char32_t kLastSelectableChar = 0xFFFF;

// What the default selection holds: printable ASCII.
inline constexpr char32_t kDefaultFirstChar = 32;
inline constexpr char32_t kDefaultLastChar = 126;

// A list item or text a selection refuses.
enum class CharListFault {
    None,
    Empty,         // an empty list, or an empty item between commas
    NotANumber,    // the item (not decimal, 0x hex or U+ hex)
    Backward,      // the item (a range whose end is below its start)
    NotACharacter, // the item (a surrogate, or past U+10FFFF)
    AboveBmp,      // the characters past U+FFFF (the first ones, how many in all)
    NotUtf8,       // the byte offset of the first byte that is not UTF-8
};

struct CharListProblem {
    CharListFault fault = CharListFault::None;
    std::string item;                 // the list item as given
    std::vector<char32_t> characters; // AboveBmp: the first few characters named
    std::int64_t count = 0;           // AboveBmp: how many characters in all; NotUtf8: the byte offset
    [[nodiscard]] bool refused() const { return fault != CharListFault::None; }
};

// A sorted set of code points.
class CharSelection {
public:
    // Adds the items of a comma-separated list; on a refused item nothing is added.
    [[nodiscard]] CharListProblem addList(std::string_view list);
    // Adds the distinct characters of a UTF-8 text: a byte-order mark, CR and LF are not characters.
    [[nodiscard]] CharListProblem addText(std::string_view text);
    void addRange(char32_t first, char32_t last);
    // Adds characters in any order, repeats allowed.
    void addChars(std::vector<char32_t> more);

    [[nodiscard]] bool empty() const { return chars_.empty(); }
    [[nodiscard]] std::size_t size() const { return chars_.size(); }
    [[nodiscard]] const std::vector<char32_t>& chars() const { return chars_; }

private:
    std::vector<char32_t> chars_;
};

// U+0041, as messages and the window name characters: at least four hex digits.
[[nodiscard]] std::string codePointName(char32_t c);

} // namespace trimconv
