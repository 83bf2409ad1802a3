#pragma once
// Each assembler dialect the text is written in, as one row of facts. The writer, the reader of the
// text, the label rule, the command line and the window all look a dialect up here, so a further
// target is a further row.

#include "device_choices.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trimconv {

// How a block states its size before its data lines.
enum class SizeHeader {
    // "NAME:", then a data line of two values: W - 1 and H - 1.
    ValuesAfterLabel,
    // "external<TAB>NAME<TAB>; Xsize = W  Ysize = H", then NAME<size symbol><TAB>equ<TAB> W and the same
    // for H, then "NAME:".
    EquBeforeLabel,
};

struct Dialect {
    DeviceTarget target;
    const char* name;      // as captions and messages say it
    const char* word;      // what --target takes (in any case)
    const char* directive; // starts each data line, between tabs
    // A value is hexPrefix, a 0 when leadingZero (so a value never starts with a letter), two
    // hexadecimal digits and hexSuffix. A reader requires the prefix and the suffix only.
    const char* hexPrefix;
    bool leadingZero;
    const char* hexSuffix;
    const char* valueShape;                 // a value as the help shows it
    std::array<int, 2> valuesPerLine;       // data values a line in plane 0 and in plane 1
    SizeHeader header;                      // how the size is written and read back
    std::array<const char*, 2> sizeSymbols; // EquBeforeLabel: appended to NAME, width then height; else none
    std::int64_t headerSideLimit;           // the largest side the header holds; 0 for no limit
};

inline constexpr std::array<Dialect, 2> kDialects = {{
    {DeviceTarget::Ruputer,
     "Ruputer",
     "ruputer",
     ".byte",
     "0x",
     false,
     "",
     "0x..",
     {8, 8},
     SizeHeader::ValuesAfterLabel,
     {nullptr, nullptr},
     256},
    {DeviceTarget::CBit,
     "C-Bit",
     "c-bit",
     "db",
     "",
     true,
     "h",
     "0..h",
     {16, 8},
     SizeHeader::EquBeforeLabel,
     {"_w", "_h"},
     0},
}};

[[nodiscard]] constexpr const Dialect& dialectOf(DeviceTarget target) {
    for (const Dialect& dialect : kDialects) {
        if (dialect.target == target) {
            return dialect;
        }
    }
    return kDialects[0];
}

// The dialect of the engine's Target variable.
[[nodiscard]] constexpr const Dialect& dialectOf(std::int16_t Target) {
    return dialectOf(deviceTarget(Target));
}

// Whether a block of `width` x `height` cells has a size its header cannot hold, so the header
// states a wrapped size that a reader of the text cannot undo.
[[nodiscard]] constexpr bool headerWraps(const Dialect& dialect, std::int64_t width, std::int64_t height) {
    return dialect.headerSideLimit > 0 && (width > dialect.headerSideLimit || height > dialect.headerSideLimit);
}

// The characters a written value takes: every dialect writes four, which the reader's quick path
// relies on.
[[nodiscard]] constexpr std::size_t writtenValueLength(const Dialect& dialect) {
    return std::string_view(dialect.hexPrefix).size() + (dialect.leadingZero ? 1 : 0) + 2 +
           std::string_view(dialect.hexSuffix).size();
}
[[nodiscard]] constexpr bool everyValueTakesFour() {
    for (const Dialect& dialect : kDialects) {
        if (writtenValueLength(dialect) != 4) {
            return false;
        }
    }
    return true;
}
static_assert(everyValueTakesFour(), "a written value takes four characters");

// What captions and messages call the target, and the directive its data lines start with.
[[nodiscard]] constexpr const char* targetName(DeviceTarget target) {
    return dialectOf(target).name;
}
[[nodiscard]] constexpr const char* directiveName(DeviceTarget target) {
    return dialectOf(target).directive;
}

} // namespace trimconv
