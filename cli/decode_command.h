#pragma once

#include "change.h"

#include <QString>

#include <cstdio>
#include <optional>
#include <string>

namespace trimconv {

// What --decode asks for.
struct DecodeOptions {
    QString textPath;                 // "-" reads standard input
    std::optional<std::string> label; // --name; none takes the text's first block
    QString outputPath;               // empty: standard output
};

// Reads text the conversion writes and writes the chosen block's picture as an 8-bit greyscale
// PNG, one pixel per cell. Returns an empty string on success, otherwise the one-line reason
// (naming the line for text it cannot read); nothing is written then.
[[nodiscard]] QString runDecode(const DecodeOptions& options, std::FILE* out);

// Writes the picture the device shows for the box `sel` to `path` as PNG, all or nothing.
// Returns an empty string on success, otherwise the one-line reason.
[[nodiscard]] QString writePreview(const Selection& sel, const ConversionSettings& settings, const PixelSource& pixels,
                                   const QString& path);

} // namespace trimconv
