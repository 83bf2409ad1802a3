#pragma once
// Inside the engine only: the bit planes of a box, filled by the conversion run and read back by
// the data decoder, so that both turn planes into levels in one place.

#include "change.h"

#include <cstdint>
#include <vector>

namespace trimconv {

// Element i * W + j is band i, column j; bit k is row 8i + k. Rows below the box stay 0.
struct Planes {
    std::int64_t width = 0;           // W
    std::int64_t height = 0;          // H
    std::vector<std::uint8_t> plane0; // low bit of the darkness level; the only plane in MMP
    std::vector<std::uint8_t> plane1; // high bit of the darkness level; unused in MMP
};

// The levels the written planes stand for: MMP reads plane 0 alone.
[[nodiscard]] LevelImage levelsOfPlanes(const Planes& planes, std::int16_t ColorMode);

} // namespace trimconv
