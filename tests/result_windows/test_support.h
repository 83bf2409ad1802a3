#pragma once

#include "change.h"

#include "qtest_printing.h"

#include <cstdint>
#include <string>

namespace trimconv::testing {

// A view whose every pixel has the same colour, large enough for any box the tests draw.
class SolidView : public PixelSource {
public:
    explicit SolidView(std::int32_t color) : color_(color) {}
    [[nodiscard]] std::int32_t colorAt(std::int32_t, std::int32_t) const override { return color_; }

private:
    std::int32_t color_;
};

// A complete selection of columns 0..width-1 and rows 0..height-1.
inline Selection box(std::int16_t width, std::int16_t height) {
    Selection sel;
    sel.StartX = 0;
    sel.StartY = 0;
    sel.EndX = width;
    sel.EndY = height;
    sel.SelState = 1;
    return sel;
}

inline ConversionSettings settings(const std::string& name, std::int16_t Target = 0, std::int16_t ColorMode = 0) {
    ConversionSettings s;
    s.name = name;
    s.Target = Target;
    s.ColorMode = ColorMode;
    return s;
}

} // namespace trimconv::testing
