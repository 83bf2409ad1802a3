#pragma once

#include "picture_module.h"

#include "output_file.h"

#include <QString>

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

} // namespace trimconv
