#pragma once

#include "picture_module.h"

#include "output_file.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace trimconv {

// The picture module, loaded on first use from beside trimconv-cli (the build tree) or from its
// folder under the installed library folder. Null when it cannot be loaded, with the reason in
// `failure`.
[[nodiscard]] const PictureModule* pictureModule(QString* failure);

// Makes `module` the one pictureModule gives, so a program that links the module's code in (the
// tests) loads nothing.
void usePictureModule(const PictureModule& module);

// Writes the device's levels as an 8-bit greyscale PNG into `file` through the picture module.
[[nodiscard]] PngWriting writeLevelsPngInto(LevelImage levels, OutputFile& file);

// Writes them as an 8-bit grey + alpha PNG, alpha 0 where `covered` holds 0.
[[nodiscard]] PngWriting writeMaskedLevelsPngInto(const LevelImage& levels, const LevelImage& covered,
                                                  OutputFile& file);
// Writes rows, one held at a time: masked rows as that grey + alpha PNG, others as an 8-bit
// greyscale PNG.
[[nodiscard]] PngWriting writeLevelRowsPngInto(LevelRows& rows, OutputFile& file);

// Either PNG of `width` x `height` cells written into `file` a row at a time, as the rows are made.
class LevelsPngInto {
public:
    LevelsPngInto(std::int64_t width, std::int64_t height, bool masked, OutputFile& file);
    LevelsPngInto(const LevelsPngInto&) = delete;
    LevelsPngInto& operator=(const LevelsPngInto&) = delete;
    // The next row: a level and, masked, 1 (covered) or 0 a cell.
    void addRow(const std::uint8_t* levels, const std::uint8_t* covered);
    // After the last row.
    [[nodiscard]] PngWriting finish();

private:
    OutputDevice device_;
    std::unique_ptr<LevelRowsPng> png_;
    PngWriting failed_; // the module did not load
};

} // namespace trimconv
