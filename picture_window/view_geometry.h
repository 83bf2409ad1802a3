#pragma once

// The arithmetic of the view and the selection tool, kept free of widgets so it can be checked
// with plain tables.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace trimconv {

// Coordinates are 16-bit; anything further out than the type holds sticks at its end.
[[nodiscard]] inline std::int16_t toCell16(double value) {
    constexpr double lowest = std::numeric_limits<std::int16_t>::min();
    constexpr double highest = std::numeric_limits<std::int16_t>::max();
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<std::int16_t>(std::clamp(value, lowest, highest));
}

// Rounds to the nearest integer, a half to the even neighbour (1.5 and 2.5 both give 2).
[[nodiscard]] inline double roundHalfEven(double value) {
    const double down = std::floor(value);
    const double fraction = value - down;
    if (fraction < 0.5) {
        return down;
    }
    if (fraction > 0.5) {
        return down + 1.0;
    }
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

// The cell under a view position, relative to the visible part of the image. Positions left of
// or above the view give negative cells.
[[nodiscard]] inline std::int16_t cellOf(double position, std::int16_t Zoom) {
    return toCell16(std::floor(position / Zoom));
}

// How far a grabbed box moves for a pointer at `position` when it was grabbed in cell `grab`.
[[nodiscard]] inline std::int16_t dragStep(double position, std::int16_t grab, std::int16_t Zoom) {
    return toCell16(roundHalfEven(position / Zoom - grab));
}

[[nodiscard]] inline std::int16_t addCells(std::int16_t cell, std::int16_t step) {
    return toCell16(static_cast<double>(cell) + step);
}

// Both ends included: the right and bottom edge cells grab the box too.
[[nodiscard]] constexpr bool grabsBox(std::int16_t x, std::int16_t y, std::int16_t StartX, std::int16_t StartY,
                                      std::int16_t EndX, std::int16_t EndY) {
    return StartX <= x && x <= EndX && StartY <= y && y <= EndY;
}

// Where the keyboard may take a box, in view cells: its first cell stays on the part of the picture
// the view shows, so a key never pushes the box out of sight, and its far edge stays on the picture.
struct PictureRoom {
    int lastStartX = 0; // the last column and row a box may start in
    int lastStartY = 0;
    int endX = 0; // the furthest a right or bottom edge may go: the last 16-bit column and row
    int endY = 0;
};

// An edge moved `step` cells from the keyboard. It goes no further out than `low` or `high` in the
// direction it moves, but an edge already beyond them (a box the mouse dragged there) is not pulled
// back either.
[[nodiscard]] inline std::int16_t keyStep(std::int16_t cell, int step, int low, int high) {
    double target = static_cast<double>(cell) + step;
    if (step < 0) {
        target = std::max(target, static_cast<double>(std::min<int>(cell, low)));
    } else if (step > 0) {
        target = std::min(target, static_cast<double>(std::max<int>(cell, high)));
    }
    return toCell16(target);
}

// Corner pixels of a box outline, both included, in view pixels.
struct OutlineCorners {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend constexpr bool operator==(const OutlineCorners& a, const OutlineCorners& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

// The outline of the box between cells (a, b) and (c, d), in any order. Left and top edges lie at
// offset 0 of their cells, right and bottom edges at offset 1, so a sample at offset 2 is never
// covered and the enclosed cells are exactly left..right-1 by top..bottom-1.
[[nodiscard]] constexpr OutlineCorners boxOutline(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d,
                                                  std::int16_t Zoom) {
    const int left = a < c ? a : c;
    const int right = a < c ? c : a;
    const int top = b < d ? b : d;
    const int bottom = b < d ? d : b;
    return {left * Zoom, top * Zoom, right * Zoom + 1, bottom * Zoom + 1};
}

// Whole cells that fit in the view's client area.
[[nodiscard]] constexpr std::int16_t viewCells(int clientPixels, std::int16_t Zoom) {
    return static_cast<std::int16_t>(clientPixels / Zoom);
}

// The large step of a scroll bar: a sixteenth of its length, in cells.
[[nodiscard]] inline int largeStep(int barTwips, std::int16_t Zoom) {
    return static_cast<int>(roundHalfEven(static_cast<double>(barTwips) / (Zoom * 16)));
}

// One direction of the view after an image load: how far the scroll bar goes, whether it shows,
// how many image pixels the view takes (clip) and how many view pixels they cover (stretch).
struct AxisSetup {
    int maximum = 0;
    bool visible = false;
    int clip = 0;
    int stretch = 0;
    friend constexpr bool operator==(const AxisSetup& a, const AxisSetup& b) {
        return a.maximum == b.maximum && a.visible == b.visible && a.clip == b.clip && a.stretch == b.stretch;
    }
};

[[nodiscard]] constexpr AxisSetup axisSetup(int imagePixels, std::int16_t cells, int clientPixels, std::int16_t Zoom) {
    if (imagePixels > cells) {
        return {imagePixels - cells, true, cells, clientPixels};
    }
    return {0, false, imagePixels, imagePixels * Zoom};
}

// Nearest neighbour: the clip pixel that view pixel `viewPixel` shows when `clip` pixels are
// stretched over `stretch` view pixels.
[[nodiscard]] constexpr int sourcePixel(int viewPixel, int clip, int stretch) {
    return static_cast<int>(static_cast<std::int64_t>(viewPixel) * clip / stretch);
}

} // namespace trimconv
