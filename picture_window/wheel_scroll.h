#pragma once

// How a turn of the mouse wheel moves a scroll bar of the view, kept free of widgets.

#include <cstdint>

namespace trimconv {

// A wheel line moves the view as far as a line of text would, 16 view pixels.
[[nodiscard]] constexpr int wheelLineCells(std::int16_t Zoom) {
    return Zoom > 0 && Zoom < 16 ? 16 / Zoom : 1;
}

struct WheelStep {
    int cells = 0;   // how far the scroll value moves; a turn away from the user moves it back
    int pending = 0; // a part of a cell left over, in 120ths of a cell
    friend constexpr bool operator==(const WheelStep& a, const WheelStep& b) {
        return a.cells == b.cells && a.pending == b.pending;
    }
};

// `delta` is in eighths of a degree, 120 to a notch; each notch moves `lines` wheel lines of
// `lineCells` cells. Fine-grained wheels and touchpads send parts of a notch: what does not make a
// whole cell yet is carried in `pending` to the next event.
[[nodiscard]] constexpr WheelStep wheelStep(int pending, int delta, int lines, int lineCells) {
    const long long units = pending + static_cast<long long>(delta) * lines * lineCells;
    const long long cells = units / 120;
    return {static_cast<int>(-cells), static_cast<int>(units - cells * 120)};
}

} // namespace trimconv
