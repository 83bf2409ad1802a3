#pragma once

#include "change.h"

#include <cstdint>

namespace trimconv {

// What a conversion reads from the main window. Inside the view's client area: the view itself,
// exactly as shown (outlines, and background beside a small image). Past the client area a box
// dragged beyond the edge still lies over the image: those points are read from `image`, the
// whole image seen as the view at the same magnification, shifted by the scroll position in view
// pixels; past the image's own edge that reads white (-1), as the command line reads it.
class ViewPastEdge final : public PixelSource {
public:
    ViewPastEdge(const PixelSource& view, int clientWidth, int clientHeight, const PixelSource& image, int scrollX,
                 int scrollY)
        : view_(view), image_(image), clientWidth_(clientWidth), clientHeight_(clientHeight), scrollX_(scrollX),
          scrollY_(scrollY) {}

    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override {
        if (x >= 0 && y >= 0 && x < clientWidth_ && y < clientHeight_) {
            return view_.colorAt(x, y);
        }
        // Cells are 16-bit and the scroll a few hundred thousand pixels at most: no overflow.
        return image_.colorAt(x + scrollX_, y + scrollY_);
    }

private:
    const PixelSource& view_;
    const PixelSource& image_;
    int clientWidth_;
    int clientHeight_;
    int scrollX_;
    int scrollY_;
};

} // namespace trimconv
