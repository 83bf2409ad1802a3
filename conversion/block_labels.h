#pragma once
// Every name a block's text carries, made and read back in one place: the label NAME, the frames'
// NAME_k, the mask block's NAME_mask, and the symbols each dialect defines beside a label (C-Bit's
// NAME_w and NAME_h). Whatever a later block kind names (a font's NAME_codes, NAME_widths) belongs
// here too, so that what is written and what is read back cannot drift apart.

#include "change.h"
#include "data_decoder.h"
#include "dialect.h"
#include "mask.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trimconv {

// The label of frame k of `name`: NAME_k, k from 0 in decimal.
[[nodiscard]] std::string frameLabel(const std::string& name, std::int64_t k);

// NAME and k of a label frameLabel writes (k without a leading zero, at most nine digits); nothing
// for any other label.
struct FrameOfLabel {
    std::string_view name;
    std::int64_t k = 0;
};
[[nodiscard]] std::optional<FrameOfLabel> readFrameLabel(std::string_view label);

// The label of a block's mask block: NAME_mask.
[[nodiscard]] std::string maskLabel(const std::string& name);

// NAME of a label NAME_mask; nothing for any other label.
[[nodiscard]] std::optional<std::string_view> maskOwnerLabel(std::string_view label);

// The labels of a font's glyph tables, written after its glyph blocks NAME_k: NAME_codes and
// NAME_widths.
[[nodiscard]] std::string codesLabel(const std::string& name);
[[nodiscard]] std::string widthsLabel(const std::string& name);

// Whether `label` is one of the tables of the font whose glyph blocks are NAME_k for `name`.
[[nodiscard]] bool isGlyphTableOf(std::string_view label, std::string_view name);

// Every symbol a block labelled `label` defines in `dialect`: the label, then the size symbols the
// dialect adds (C-Bit's NAME_w and NAME_h).
[[nodiscard]] std::vector<std::string> blockSymbols(const std::string& label, const Dialect& dialect);

// Whether a block read back can be the mask of another: written for the same target, of the same
// size in cells, in one plane.
enum class MaskFit { Fits, OtherTarget, OtherSize, TwoPlanes };
[[nodiscard]] MaskFit maskFit(const DataBlock& block, const DataBlock& mask);

// Which cells a mask block read back says the sprite covers (1) and which it leaves to the screen
// (0) when it was written in `polarity`: with Opaque a set bit covers the cell, with Transparent a
// clear one (None reads as Opaque).
[[nodiscard]] LevelImage coveredByMask(const DataBlock& mask, MaskPolarity polarity);

// The text does not say which polarity a mask block was written in, but its data does: the polarity
// written is the one under which no inked cell (level above 0) of its block is left to the screen,
// since the conversion reads a cell the sprite leaves as white. A sprite's soft edge (alpha below
// 128, shown grey) is inked but left to the screen all the same: when each polarity hides inked
// cells, the one that hides no black cell (level 3, never a soft edge) is the one written. Clues
// from several blocks (the frames of an animation) add up.
struct MaskPolarityReading {
    enum class Found {
        Asked,   // the polarity asked for fits (so does the other when no cell is inked)
        Other,   // only the other polarity fits: it is read so
        Neither, // each polarity leaves inked cells to the screen: the one asked for is kept
    };
    MaskPolarity polarity = MaskPolarity::Opaque; // the polarity to read the mask in
    Found found = Found::Asked;
    std::int64_t hiddenIfOpaque = 0; // inked cells each polarity leaves to the screen
    std::int64_t hiddenIfTransparent = 0;
};

class MaskPolarityClues {
public:
    // A block's levels and its mask block's (one plane read back: 3 where the bit is set), of one size.
    void add(const LevelImage& levels, const LevelImage& mask);
    // The polarity to read in when `asked` was asked for (None is read as Opaque).
    [[nodiscard]] MaskPolarityReading reading(MaskPolarity asked) const;

private:
    std::int64_t hiddenIfOpaque_ = 0; // inked cells
    std::int64_t hiddenIfTransparent_ = 0;
    std::int64_t blackHiddenIfOpaque_ = 0; // black cells
    std::int64_t blackHiddenIfTransparent_ = 0;
};

// The symbols blocks define, with who defined each first, to find a symbol defined twice: an
// assembler refuses the second definition. Owners are the caller's numbers (a job, a line).
class SymbolBook {
public:
    struct Clash {
        std::string symbol;
        std::size_t first = 0; // the owner that defined it before
    };
    // Records every symbol of the block labelled `label` in `dialect` for `owner`; the first of them
    // that another block defined before, if any (then nothing of this block is recorded).
    [[nodiscard]] std::optional<Clash> define(const std::string& label, const Dialect& dialect, std::size_t owner);

private:
    std::unordered_map<std::string, std::size_t> owners_;
};

} // namespace trimconv
