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

} // namespace trimconv
