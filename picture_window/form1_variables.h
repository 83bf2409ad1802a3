#pragma once

#include "change.h"
#include "image_pixels.h"

#include <cstdint>

namespace trimconv {

// The main window's variables, 16-bit as the tool defines them; ColorMode and Target belong to
// what a conversion is asked to do (ConversionChoices).
struct Form1Variables {
    std::int16_t Zoom = kViewZoom;
    Selection sel; // StartX, StartY, EndX, EndY, SelState
    std::int16_t CurX = 0;
    std::int16_t CurY = 0;
    std::int16_t GrabX = 0;
    std::int16_t GrabY = 0;
    std::int16_t Moving = 0;
};

} // namespace trimconv
