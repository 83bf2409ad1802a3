#pragma once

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
};

// trimconv-cli --decode: reads text the conversion writes and writes the chosen block's picture as
// an 8-bit greyscale PNG, one pixel per cell. Text it cannot read is one message naming the line,
// and nothing is written. Returns the exit status.
[[nodiscard]] int runDecode(const DecodeOptions& options, const CliStreams& streams);

} // namespace trimconv
