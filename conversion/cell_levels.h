#pragma once
// Inside the engine only: the preparation step between reading a box's cells and packing them.

#include "preparation.h"

#include <array>
#include <cstdint>
#include <vector>

namespace trimconv {

struct LightTables; // sRGB bytes in linear light, fixed point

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
    void readValues(const std::uint32_t* colors);
    [[nodiscard]] int redByte(std::uint32_t color, std::int32_t value) const;
    [[nodiscard]] int nearest(std::int32_t value) const {
        return static_cast<int>(value > midpoints_[0]) + static_cast<int>(value > midpoints_[1]) +
               static_cast<int>(value > midpoints_[2]);
    }
    [[nodiscard]] int nearestInLightness(std::int32_t value) const {
        return static_cast<int>(value > lightnessMidpoints_[0]) + static_cast<int>(value > lightnessMidpoints_[1]) +
               static_cast<int>(value > lightnessMidpoints_[2]);
    }
    void ordered(std::uint8_t* levels) const;
    void floydSteinberg(const std::uint32_t* colors, std::uint8_t* levels);
    void atkinson(std::uint8_t* levels);

    // Light is fixed point, kOne = 1.0 in linear light: integer steps keep the diffusion's serial
    // chain short and make every run give the same levels on every machine.
    Preparation preparation_;
    std::int64_t width_ = 0;
    std::int64_t row_ = 0;
    // A cell's light from its colour: tone, invert and transparency.
    struct Light {
        const LightTables* tables = nullptr;
        bool luma = false;
        std::uint32_t flip = 0;    // XOR that inverts the colour components
        std::int32_t backdrop = 0; // light behind transparent pixels
        [[nodiscard]] std::int32_t operator()(std::uint32_t color) const;
    };
    Light light_;
    std::array<std::int32_t, 4> greys_{};              // the device greys the mode can show, darkest first
    std::array<std::int32_t, 3> midpoints_{};          // between neighbouring greys; past the last, never reached
    std::array<std::int32_t, 3> lightnessMidpoints_{}; // the same, halfway in lightness (CIE L*)
    std::array<std::uint8_t, 4> greyLevels_{};         // the level of each of greys_
    int greyCount_ = 0;
    std::vector<std::int32_t> values_;               // this row's light, cell by cell
    std::array<std::vector<std::int32_t>, 3> error_; // this row's diffusion error, then the next two rows'
};

} // namespace trimconv
