#pragma once
// Inside the engine only: the preparation step between reading a box's cells and packing them.

#include "preparation.h"

#include <array>
#include <cstdint>
#include <vector>

namespace trimconv {

// Turns a box's colours into darkness levels (0 white ... 3 black), one row at a time from the top.
// Holds only a few rows of diffusion error, so a box of any height costs memory by its width.
class CellLevels {
public:
    CellLevels(const Preparation& preparation, std::int16_t ColorMode, std::int64_t width);

    // `colors` holds the row's cells as 0xAABBGGRR (not premultiplied); `levels` gets one level each.
    // In MMP every level is 0 or 3, except under the red tone without dithering, which keeps the
    // fixed thresholds' four levels so that the packing shows them as it always has.
    void nextRow(const std::uint32_t* colors, std::uint8_t* levels);

private:
    [[nodiscard]] float linear(std::uint32_t color) const;
    [[nodiscard]] int redByte(std::uint32_t color) const;
    [[nodiscard]] int nearest(float value) const;
    void ordered(const std::uint32_t* colors, std::uint8_t* levels) const;
    void diffuse(const std::uint32_t* colors, std::uint8_t* levels);

    Preparation preparation_;
    std::int64_t width_ = 0;
    std::int64_t row_ = 0;
    float backdrop_ = 1.0F;                   // linear light behind transparent pixels
    std::vector<float> greys_;                // the device's greys the mode can show, in linear light, darkest first
    std::vector<std::uint8_t> greyLevels_;    // the level of each of greys_
    std::array<std::vector<float>, 3> error_; // this row's diffusion error, then the next two rows'
};

} // namespace trimconv
