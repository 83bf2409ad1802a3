#pragma once

#include "load_error.h"
#include "picture_limits.h"
#include "raster.h"

#include <optional>

class QIODevice;

namespace trimconv {

struct PngReading {
    std::optional<Raster> raster;   // empty on failure
    std::optional<LoadError> error; // the reason; empty on success
};

// Decodes the PNG at the device's position with libpng, as Qt's PNG reader does (the same library,
// options and colours, and the same refusals), straight to the pixels a conversion samples and the
// window shows: no Qt Gui, and no full-size copy in the file's own pixel format. The PNG structure
// check runs first, and a picture with a side over `maxSide` is refused before any pixel is
// allocated.
[[nodiscard]] PngReading readPng(QIODevice& device, int maxSide = kMaxImageSide);

} // namespace trimconv
