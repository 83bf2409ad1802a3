#pragma once
// Reading back the text the conversion run writes, so a block made for one target can be shown,
// checked or converted again.

#include "change.h"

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

// What went wrong, apart from its wording, so each front end can say it in its own language.
// `args` are ready to show: quoted fragments already carry their quotes.
enum class DecodeErrorKind {
    NoBlock,           // -
    DataBeforeLabel,   // -
    UnreadableLine,    // line, "Name:", "external"
    EmptyValue,        // -
    UnreadableValue,   // value, lowest, highest (as the target writes them)
    ValueOutOfRange,   // value
    OtherTargetLine,   // target of the line, its directive, target of the block
    EndsAfterLabel,    // -
    SizeLineExpected,  // the size line's form
    SizeLineCount,     // number of values
    UnreadableHeader,  // header, its form
    EndsInHeader,      // -
    SizeLineMissing,   // "width" or "height", the line's form
    SizeNotDecimal,    // "width" or "height", the digits
    SizeTooLarge,      // "width" or "height", the digits
    SizeZero,          // "width" or "height"
    LabelLineExpected, // the label line
    TooFewValues,      // values found, width, height, values for MMP, values for TCP
    TooManyValues,     // width, height, values for MMP, values for TCP
    SizeWrapped,       // values found, width, height, values for MMP, values for TCP
    NoSuchLabel,       // label, the first few labels quoted and joined by ", ", how many more
    Count,             // not a kind: how many there are (stays last, so tests can walk them all)
};

struct DecodeError {
    std::int64_t line = 0; // 1-based line at fault; 0 when no single line is
    DecodeErrorKind kind = DecodeErrorKind::NoBlock;
    std::vector<std::string> args;
};

// The command line's one line of English: "line N: what went wrong".
[[nodiscard]] std::string decodeErrorText(const DecodeError& error);
// The same, or an empty text when there is no error.
[[nodiscard]] std::string decodeErrorText(const std::optional<DecodeError>& error);

struct DecodedData {
    std::vector<DataBlock> blocks;    // in text order; empty when `fault` is set
    std::optional<DecodeError> fault; // why the text did not read; empty on success
};

// Reads every block of a text written by the conversion run (CR LF or LF line ends, blocks
// separated by empty lines). Sizes come from the header: `_w`/`_h` for C-Bit, the two header bytes
// plus one for Ruputer. Any line that is not such text fails the whole read with one message.
// Linear in the text and never allocates more than a small multiple of its size.
[[nodiscard]] DecodedData decodeData(std::string_view text);

struct DecodedBlock {
    std::optional<DataBlock> block;   // empty when `fault` is set
    std::optional<DecodeError> fault; // as for DecodedData, or naming the missing label
};

// The block labelled `label` (the first one of that label), or the text's first block when no
// label is given. Labels may be empty, hence the optional.
[[nodiscard]] DecodedBlock decodeBlock(std::string_view text, const std::optional<std::string>& label);

} // namespace trimconv
