#include "view_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace trimconv {
namespace {

TEST(ViewGeometry, RoundHalfEven) {
    struct Case {
        double value;
        double rounded;
    };
    const Case cases[] = {
        {1.5, 2},  {2.5, 2},  {0.5, 0},    {-0.5, 0},         {-1.5, -2},      {-2.5, -2}, {3.5, 4},
        {0.49, 0}, {0.51, 1}, {-0.51, -1}, {138.515625, 139}, {90.234375, 90}, {7.0, 7},   {-7.0, -7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfEven(c.value), c.rounded) << "value " << c.value;
    }
}

TEST(ViewGeometry, CellOfPointIsFloorAndStays16Bit) {
    struct Case {
        double position;
        std::int16_t cell;
    };
    const Case cases[] = {
        {0.0, 0},   {3.99, 0},   {4.0, 1},     {7.5, 1},     {-0.25, -1},
        {-4.0, -1}, {-4.01, -2}, {588.0, 147}, {1e9, 32767}, {-1e9, -32768},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellOf(c.position, 4), c.cell) << "position " << c.position;
    }
}

TEST(ViewGeometry, DragStepRoundsHalfToEven) {
    // Grabbed in cell 12; the pointer at 4 * (12 + delta) gives X / Zoom - GrabX = delta.
    struct Case {
        double delta;
        std::int16_t step;
    };
    const Case cases[] = {{1.5, 2}, {2.5, 2}, {0.5, 0}, {-0.5, 0}, {-1.5, -2}, {0.75, 1}, {-3.25, -3}, {0.0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(dragStep(4 * (12 + c.delta), 12, 4), c.step) << "delta " << c.delta;
    }
}

TEST(ViewGeometry, GrabIncludesBothEdges) {
    struct Case {
        std::int16_t x, y;
        bool grabs;
    };
    // Box from (10, 20) to (15, 25).
    const Case cases[] = {
        {10, 20, true}, {15, 25, true},  {15, 20, true},  {12, 22, true},
        {9, 22, false}, {16, 22, false}, {12, 19, false}, {12, 26, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grabsBox(c.x, c.y, 10, 20, 15, 25), c.grabs) << c.x << "," << c.y;
    }
}

TEST(ViewGeometry, BoxOutlineCornersInAnyOrder) {
    struct Case {
        std::int16_t a, b, c, d;
        OutlineCorners corners;
    };
    const Case cases[] = {
        {10, 5, 20, 8, {40, 20, 81, 33}}, {20, 8, 10, 5, {40, 20, 81, 33}},   {20, 5, 10, 8, {40, 20, 81, 33}},
        {3, 3, 3, 3, {12, 12, 13, 13}},   {-2, 100, 1, -1, {-8, -4, 5, 401}},
    };
    for (const Case& c : cases) {
        const OutlineCorners got = boxOutline(c.a, c.b, c.c, c.d, 4);
        EXPECT_TRUE(got == c.corners) << c.a << "," << c.b << " " << c.c << "," << c.d << " gave " << got.left << ","
                                      << got.top << " " << got.right << "," << got.bottom;
    }
}

TEST(ViewGeometry, OutlineNeverCoversTheSamplePoint) {
    // The conversion reads offset 2 of each cell; edges lie on offsets 0 and 1 only.
    for (std::int16_t a = -3; a <= 3; ++a) {
        for (std::int16_t c = -3; c <= 3; ++c) {
            const OutlineCorners o = boxOutline(a, 0, c, 0, 4);
            for (const int edge : {o.left, o.right}) {
                const int offset = ((edge % 4) + 4) % 4;
                EXPECT_TRUE(offset == 0 || offset == 1) << "edge at " << edge;
            }
        }
    }
}

TEST(ViewGeometry, ViewCellsAndLargeSteps) {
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
        int image;
        std::int16_t cells;
        int client;
        AxisSetup expected;
    };
    const Case cases[] = {
        {100, 147, 589, {0, false, 100, 400}},      {147, 147, 589, {0, false, 147, 588}},
        {148, 147, 589, {1, true, 147, 589}},       {300, 147, 589, {153, true, 147, 589}},
        {16384, 147, 589, {16237, true, 147, 589}}, {50, 95, 381, {0, false, 50, 200}},
        {16384, 95, 381, {16289, true, 95, 381}},   {1, 95, 381, {0, false, 1, 4}},
    };
    for (const Case& c : cases) {
        const AxisSetup got = axisSetup(c.image, c.cells, c.client, 4);
        EXPECT_TRUE(got == c.expected) << "image " << c.image << " gave max " << got.maximum << " visible "
                                       << got.visible << " clip " << got.clip << " stretch " << got.stretch;
    }
}

TEST(ViewGeometry, StretchedViewShowsEachCellsOwnPixelAtTheSamplePoint) {
    // 147 pixels over 589 and 95 over 381: offset 2 of every cell shows exactly that cell's pixel.
    for (int cell = 0; cell < 147; ++cell) {
        EXPECT_EQ(sourcePixel(cell * 4 + 2, 147, 589), cell) << "column " << cell;
    }
    for (int cell = 0; cell < 95; ++cell) {
        EXPECT_EQ(sourcePixel(cell * 4 + 2, 95, 381), cell) << "row " << cell;
    }
    // At exactly four times every view pixel of a cell shows the same image pixel.
    for (int x = 0; x < 400; ++x) {
        EXPECT_EQ(sourcePixel(x, 100, 400), x / 4) << "view pixel " << x;
    }
}

} // namespace
} // namespace trimconv
