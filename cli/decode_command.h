#pragma once

#include "mask.h"

#include <QString>

#include <optional>
#include <string>

namespace trimconv {

struct CliStreams;

// What --decode asks for.
struct DecodeOptions {
    QString textPath;                 // "-" reads standard input
    std::optional<std::string> label; // --name; none takes the text's first block
    QString outputPath;               // empty: standard output
    // --mask: the block's NAME_mask too, read as alpha
    MaskPolarity mask = MaskPolarity::None;
};

// trimconv-cli --decode: reads text the conversion writes and writes the chosen block's picture as
// an 8-bit greyscale PNG, one pixel per cell; with a mask, grey + alpha from the block's mask block.
// Text it cannot read is one message naming the line, and nothing is written. Returns the exit status.
[[nodiscard]] int runDecode(const DecodeOptions& options, const CliStreams& streams);

} // namespace trimconv
