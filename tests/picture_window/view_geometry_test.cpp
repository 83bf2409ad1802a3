/*
 * Checks the picture window's integer geometry with table-driven gtest cases. The cases cover
 * half-to-even rounding, which cell a view position falls in at four view pixels per cell, drag
 * and key steps, grab hit-testing, box outlines, axis setup on load, and which image pixel a
 * stretched view shows. Each table row carries a rule string that is streamed into the failure
 * message, so a failing row names itself. The numbers tie together: a 589 x 381 client holds 147 x
 * 95 whole cells, and the large steps 8865 and 5775 divided by 64 give the ratios in the rounding
 * table.
 */
#include "view_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace trimconv {
namespace {

TEST(ViewGeometry, RoundHalfEven) {
    struct Case {
        const char* rule;
        double value;
        double rounded;
    };
    // Exact halves must go to the even neighbour in both signs, so 0.5 and -0.5 both give 0 and
    // 2.5 gives 2. Anything off the half rounds to the nearest whole number. 138.515625 is 8865 /
    // 64 and 90.234375 is 5775 / 64, the values largeStep rounds further down.
    const Case cases[] = {
        {"half rounds up to an even neighbour", 1.5, 2},
        {"half rounds down to an even neighbour", 2.5, 2},
        {"half below one goes to zero", 0.5, 0},
        {"negative half goes to zero", -0.5, 0},
        {"negative half goes to the even neighbour", -1.5, -2},
        {"negative half stays at the even neighbour", -2.5, -2},
        {"half above an odd number goes up", 3.5, 4},
        {"just under a half rounds down", 0.49, 0},
        {"just over a half rounds up", 0.51, 1},
        {"just past a negative half rounds away from zero", -0.51, -1},
        {"the large horizontal step's ratio rounds up", 138.515625, 139},
        {"the large vertical step's ratio rounds down", 90.234375, 90},
        {"whole numbers stay", 7.0, 7},
        {"negative whole numbers stay", -7.0, -7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.rule << ": value " << c.value;
    }
}

TEST(ViewGeometry, CellOfPointIsFloorAndStays16Bit) {
    struct Case {
        const char* rule;
        double position;
        std::int16_t cell;
    };
    // The cell is the floor of position / 4, not a truncation: -0.25 / 4 = -0.0625 floors to -1,
    // and -4.01 / 4 = -1.0025 floors to -2. Results beyond the int16 range saturate at 32767 and
    // -32768 rather than wrapping.
    const Case cases[] = {
        {"a cell starts at its first pixel", 0.0, 0},
        {"the end of a cell still belongs to it", 3.99, 0},
        {"the next cell starts four pixels on", 4.0, 1},
        {"a fraction inside a cell stays in it", 7.5, 1},
        {"just left of zero is cell -1, not 0", -0.25, -1},
        {"the start of cell -1", -4.0, -1},
        {"past cell -1 is cell -2", -4.01, -2},
        {"the last client pixel's cell", 588.0, 147},
        {"far right sticks at the 16-bit top", 1e9, 32767},
        {"far left sticks at the 16-bit bottom", -1e9, -32768},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellOf(c.position, 4), c.cell) << c.rule << ": position " << c.position;
    }
}

TEST(ViewGeometry, DragStepRoundsHalfToEven) {
    // Grabbed in cell 12; the pointer at 4 * (12 + delta) gives X / Zoom - GrabX = delta.
    struct Case {
        const char* rule;
        double delta;
        std::int16_t step;
    };
    const Case cases[] = {
        {"one and a half cells moves two", 1.5, 2},
        {"two and a half cells moves two", 2.5, 2},
        {"half a cell does not move", 0.5, 0},
        {"half a cell back does not move", -0.5, 0},
        {"one and a half cells back moves two back", -1.5, -2},
        {"three quarters of a cell moves one", 0.75, 1},
        {"a quarter past three cells back moves three back", -3.25, -3},
        {"no movement, no step", 0.0, 0},
    };
    for (const Case& c : cases) {
        // With the grab in cell 12 at zoom 4, delta 2.5 puts the pointer at 58, and 58 / 4 - 12 =
        // 2.5 rounds half-even to 2. Delta -3.25 gives -3.
        EXPECT_EQ(dragStep(4 * (12 + c.delta), 12, 4), c.step) << c.rule << ": delta " << c.delta;
    }
}

TEST(ViewGeometry, GrabIncludesBothEdges) {
    struct Case {
        const char* rule;
        std::int16_t x, y;
        bool grabs;
    };
    // Box from (10, 20) to (15, 25).
    const Case cases[] = {
        {"the top-left corner grabs", 10, 20, true},  {"the bottom-right corner grabs", 15, 25, true},
        {"the top-right corner grabs", 15, 20, true}, {"inside grabs", 12, 22, true},
        {"left of the box misses", 9, 22, false},     {"right of the box misses", 16, 22, false},
        {"above the box misses", 12, 19, false},      {"below the box misses", 12, 26, false},
    };
    for (const Case& c : cases) {
        // Points on any of the four edges count as grabbing; one pixel past an edge does not.
        EXPECT_EQ(grabsBox(c.x, c.y, 10, 20, 15, 25), c.grabs) << c.rule << ": " << c.x << "," << c.y;
    }
}

TEST(ViewGeometry, KeyStepKeepsToItsLimitsButNeverPullsBack) {
    struct Case {
        const char* rule;
        std::int16_t cell;
        int step;
        int low, high;
        std::int16_t moved;
    };
    // keyStep adds the step, clamping to [low, high] only in the direction of travel. An edge
    // already past a limit (25 with high 20) may move back toward it but no further out. The
    // result also saturates at the int16 top even when high allows more: 32767 + 8 with high 40000
    // stays 32767.
    const Case cases[] = {
        {"a step within the limits is taken whole", 5, 8, 0, 20, 13},
        {"a step back within the limits is taken whole", 13, -8, 0, 20, 5},
        {"a step past the high limit stops on it", 15, 8, 0, 20, 20},
        {"a step past the low limit stops on it", 3, -8, 0, 20, 0},
        {"an edge beyond the high limit may come back", 25, -1, 0, 20, 24},
        {"an edge beyond the high limit goes no further", 25, 1, 0, 20, 25},
        {"an edge beyond the low limit goes no further", -3, -1, 0, 20, -3},
        {"no step leaves the edge", 7, 0, 0, 20, 7},
        {"the 16-bit end holds", 32767, 8, 0, 40000, 32767},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyStep(c.cell, c.step, c.low, c.high), c.moved) << c.rule;
    }
}

TEST(ViewGeometry, BoxOutlineCornersInAnyOrder) {
    struct Case {
        const char* rule;
        std::int16_t a, b, c, d;
        OutlineCorners corners;
    };
    // Outlines are in view pixels at zoom 4. Left and top are the smaller cell times 4; right and
    // bottom are the larger cell times 4 plus 1. So columns 10 and 20 give 40 and 81, and a single
    // cell 3 spans 12 to 13. Corners are ordered per axis, so swapping either pair gives the same
    // outline.
    const Case cases[] = {
        {"corners in order", 10, 5, 20, 8, {40, 20, 81, 33}},
        {"corners swapped give the same outline", 20, 8, 10, 5, {40, 20, 81, 33}},
        {"only the columns swapped give the same outline", 20, 5, 10, 8, {40, 20, 81, 33}},
        {"one cell is outlined two pixels wide", 3, 3, 3, 3, {12, 12, 13, 13}},
        {"cells left of and above the view give negative edges", -2, 100, 1, -1, {-8, -4, 5, 401}},
    };
    for (const Case& c : cases) {
        const OutlineCorners got = boxOutline(c.a, c.b, c.c, c.d, 4);
        EXPECT_TRUE(got == c.corners) << c.rule << ": " << c.a << "," << c.b << " " << c.c << "," << c.d << " gave "
                                      << got.left << "," << got.top << " " << got.right << "," << got.bottom;
    }
}

TEST(ViewGeometry, OutlineNeverCoversTheSamplePoint) {
    // The conversion reads offset 2 of each cell; edges lie on offsets 0 and 1 only.
    for (std::int16_t a = -3; a <= 3; ++a) {
        for (std::int16_t c = -3; c <= 3; ++c) {
            const OutlineCorners o = boxOutline(a, 0, c, 0, 4);
            for (const int edge : {o.left, o.right}) {
                // C++ % keeps the dividend's sign, so the +4 and the second % bring negative edges
                // into 0..3: -8 gives 0, and -7 gives -3 + 4 = 1.
                const int offset = ((edge % 4) + 4) % 4;
                EXPECT_TRUE(offset == 0 || offset == 1) << "edge at " << edge;
            }
        }
    }
}

TEST(ViewGeometry, ViewCellsAndLargeSteps) {
    // viewCells counts the whole cells that fit: 589 / 4 = 147.25 gives 147, and a client narrower
    // than one cell gives 0. largeStep divides by 64 and rounds half-even, so 8865 gives
    // 138.515625, which becomes 139.
    EXPECT_EQ(viewCells(589, 4), 147);
    EXPECT_EQ(viewCells(381, 4), 95);
    EXPECT_EQ(viewCells(3, 4), 0);
    EXPECT_EQ(largeStep(8865, 4), 139);
    EXPECT_EQ(largeStep(5775, 4), 90);
    // An exact half goes to the even neighbour: 32 / 64 = 0.5 and 96 / 64 = 1.5.
    EXPECT_EQ(largeStep(32, 4), 0);
    EXPECT_EQ(largeStep(96, 4), 2);
}

TEST(ViewGeometry, AxisSetupOnLoad) {
    struct Case {
        const char* rule;
        int image;
        std::int16_t cells;
        int client;
        AxisSetup expected;
    };
    // An image that fits shows all its pixels over image * 4 view pixels (100 gives 400, 147 gives
    // 588) with no scroll range. A wider image scrolls over image - cells (300 - 147 = 153, 16384
    // - 95 = 16289) and stretches the view's cells over the whole client, 589 or 381 pixels.
    const Case cases[] = {
        {"a narrower image shows whole at four times, no scrolling", 100, 147, 589, {0, false, 100, 400}},
        {"an image exactly as wide as the view does not scroll", 147, 147, 589, {0, false, 147, 588}},
        {"one column more scrolls by one and stretches over the client", 148, 147, 589, {1, true, 147, 589}},
        {"a wider image scrolls by what does not fit", 300, 147, 589, {153, true, 147, 589}},
        {"the widest image scrolls over all it holds", 16384, 147, 589, {16237, true, 147, 589}},
        {"a shorter image shows whole, no scrolling", 50, 95, 381, {0, false, 50, 200}},
        {"the tallest image scrolls over all it holds", 16384, 95, 381, {16289, true, 95, 381}},
        {"a one-pixel image shows as one cell", 1, 95, 381, {0, false, 1, 4}},
    };
    for (const Case& c : cases) {
        const AxisSetup got = axisSetup(c.image, c.cells, c.client, 4);
        EXPECT_TRUE(got == c.expected) << c.rule << ": image " << c.image << " gave max " << got.maximum << " visible "
                                       << got.visible << " clip " << got.clip << " stretch " << got.stretch;
    }
}

TEST(ViewGeometry, StretchedViewShowsEachCellsOwnPixelAtTheSamplePoint) {
    // 147 pixels over 589 and 95 over 381: offset 2 of every cell shows exactly that cell's pixel.
    for (int cell = 0; cell < 147; ++cell) {
        // 147 pixels over 589 is slightly more than four view pixels per image pixel. Even so,
        // offset 2 of the last cell, view pixel 586, must still read pixel 146.
        EXPECT_EQ(sourcePixel(cell * 4 + 2, 147, 589), cell) << "column " << cell;
    }
    for (int cell = 0; cell < 95; ++cell) {
        EXPECT_EQ(sourcePixel(cell * 4 + 2, 95, 381), cell) << "row " << cell;
    }
    // At exactly four times every view pixel of a cell shows the same image pixel.
    for (int x = 0; x < 400; ++x) {
        // At exactly 400 view pixels for 100 image pixels, x / 4 must hold for every view pixel,
        // not only the sample points.
        EXPECT_EQ(sourcePixel(x, 100, 400), x / 4) << "view pixel " << x;
    }
}

} // namespace
} // namespace trimconv
