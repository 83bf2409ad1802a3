#pragma once
// Reading back the text the conversion run writes, so a block made for one target can be shown,
// checked or converted again.

#include "change.h"
#include "dialect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trimconv {

// One block read back: what the run was given and what the device shows.
struct DataBlock {
    std::string label;          // the label name, byte for byte
    std::int16_t Target = 0;    // 0 Ruputer, 1 C-Bit: from the header's form
    std::int16_t ColorMode = 0; // 0 MMP, 1 TCP: from the number of values (W x B or 2 x W x B)
    std::int64_t firstLine = 0; // 1-based line of the block's first header line
    LevelImage image;           // W x H levels; equals deviceLevels of the box the block came from
};

// What went wrong, apart from its wording, so each front end can say it in its own language. The
// fields each kind fills are named beside it.
enum class DecodeErrorKind {
    NoBlock,           // -
    DataBeforeLabel,   // -
    UnreadableLine,    // text: the line (a label line or an "external" line was expected)
    EmptyValue,        // -
    UnreadableValue,   // text: the value; target: the block's, whose values were expected
    ValueOutOfRange,   // text: the value
    OtherTargetLine,   // target: the block's; lineTarget: whose directive the line has
    EndsAfterLabel,    // -
    SizeLineExpected,  // expected: the size line's form
    SizeLineCount,     // found: the values on the size line
    UnreadableHeader,  // text: the header; expected: its form
    EndsInHeader,      // -
    SizeLineMissing,   // side; expected: the size line's form
    SizeNotDecimal,    // side; text: the digits
    SizeTooLarge,      // side; text: the digits
    SizeZero,          // side
    LabelLineExpected, // expected: the label line
    TooFewValues,      // found: the values in the block; cells
    TooManyValues,     // cells
    SizeWrapped,       // found: the values in the block; cells
    NoSuchLabel,       // text: the label asked for; labels, moreLabels
    Count,             // not a kind: how many there are (stays last, so tests can walk them all)
};

// Which size of a C-Bit header.
enum class SizeSide { Width, Height };

// The cells a header states and the values they take in each colour mode.
struct HeaderCells {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t mmpValues = 0; // one plane
    std::int64_t tcpValues = 0; // two planes
};

struct DecodeError {
    std::int64_t line = 0; // 1-based line at fault; 0 when no single line is
    DecodeErrorKind kind = DecodeErrorKind::NoBlock;
    // Parts of the text as a message shows them: in double quotes, at most 40 bytes (then "..."
    // before the closing quote), a tab as \t and other control characters as '?'.
    std::string text;     // the part at fault
    std::string expected; // the form that was expected
    SizeSide side = SizeSide::Width;
    DeviceTarget target = DeviceTarget::Ruputer;
    DeviceTarget lineTarget = DeviceTarget::CBit;
    std::int64_t found = 0;
    HeaderCells cells;
    std::vector<std::string> labels; // the first few labels of the text, quoted
    std::int64_t moreLabels = 0;     // how many more it holds
};

struct DecodedData {
    std::vector<DataBlock> blocks;    // in text order; empty when `fault` is set
    std::optional<DecodeError> fault; // why the text did not read; empty on success
};

// Reads every block of a text written by the conversion run (CR LF or LF line ends, blocks
// separated by empty lines). Sizes come from the header: `_w`/`_h` for C-Bit, the two header bytes
// plus one for Ruputer. Any line that is not such text fails the whole read with one message.
// Linear in the text and never allocates more than a small multiple of its size.
[[nodiscard]] DecodedData decodeData(std::string_view text);

// A symbol the block read defines that another block of the text defines too (its label twice, or
// a label that is a C-Bit block's NAME_w or NAME_h): an assembler refuses such a text, and which
// block was meant is a guess. The first one is read; the programs say so.
struct SymbolTwice {
    std::string symbol;         // as defined, byte for byte
    std::int64_t firstLine = 0; // the first line of each block that defines it, in text order
    std::int64_t secondLine = 0;
};

struct DecodedBlock {
    std::optional<DataBlock> block;   // empty when `fault` is set
    std::optional<DecodeError> fault; // as for DecodedData, or naming the missing label
    std::optional<SymbolTwice> twice; // with a block: the first of its symbols defined again
};

// The block labelled `label` (the first one of that label), or the text's first block when no
// label is given. Labels may be empty, hence the optional.
[[nodiscard]] DecodedBlock decodeBlock(std::string_view text, const std::optional<std::string>& label);

} // namespace trimconv
