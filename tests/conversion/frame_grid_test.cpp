// Frame grids over a box: where the frames fall and what is left over, the faults that give no
// layout, and that a sheet's text is exactly the single conversions of its frames, one after another.
#include "change.h"
#include "engine_fixtures.h"
#include "frame_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace trimconv {
namespace {

using namespace fixtures;

struct LayoutCase {
    const char* rule;
    CellBox box;
    FrameGrid grid;
    FrameFault fault;
    std::int64_t columns, rows, leftRight, leftBelow;
    std::vector<std::pair<std::int64_t, std::int64_t>> origins; // every frame's top-left, in order
    // The rule names the case wherever GoogleTest shows its value (CTest's test names too), instead of
    // the case's bytes, which hold a pointer and change from build to build.
    friend void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.rule; }
};

class FrameLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FrameLayoutTest, PlacesWholeFramesInOrder) {
    const LayoutCase& c = GetParam();
    FrameLayout layout;
    const FrameFit fit = layFrames(c.box, c.grid, layout);
    ASSERT_EQ(fit.fault, c.fault);
    // The whole grid's count comes with the fault that is measured against it, and with a layout.
    EXPECT_EQ(fit.whole, c.fault == FrameFault::None || c.fault == FrameFault::CountPastGrid ? c.columns * c.rows : 0);
    if (c.fault != FrameFault::None) {
        return;
    }
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_EQ(layout.leftRight, c.leftRight);
    EXPECT_EQ(layout.leftBelow, c.leftBelow);
    EXPECT_EQ(layout.leavesCells(), c.leftRight > 0 || c.leftBelow > 0);
    ASSERT_EQ(layout.count, static_cast<std::int64_t>(c.origins.size()));
    for (std::int64_t k = 0; k < layout.count; ++k) {
        const CellBox f = layout.frame(k);
        EXPECT_EQ(std::make_pair(f.x, f.y), c.origins[static_cast<std::size_t>(k)]) << "frame " << k;
        EXPECT_EQ(f.width, c.grid.width);
        EXPECT_EQ(f.height, c.grid.height);
    }
}

constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Grids, FrameLayoutTest,
    ::testing::Values(
        LayoutCase{"rows", {0, 0, 6, 4}, {3, 2}, FrameFault::None, 2, 2, 0, 0, {{0, 0}, {3, 0}, {0, 2}, {3, 2}}},
        LayoutCase{"columns",
                   {0, 0, 6, 4},
                   {3, 2, 0, 0, FrameOrder::Columns},
                   FrameFault::None,
                   2,
                   2,
                   0,
                   0,
                   {{0, 0}, {0, 2}, {3, 0}, {3, 2}}},
        LayoutCase{"gaps and an offset box",
                   {-1, 5, 8, 5},
                   {2, 2, 1, 1},
                   FrameFault::None,
                   3,
                   2,
                   0,
                   0,
                   {{-1, 5}, {2, 5}, {5, 5}, {-1, 8}, {2, 8}, {5, 8}}},
        LayoutCase{"left over right and below",
                   {0, 0, 7, 5},
                   {3, 2},
                   FrameFault::None,
                   2,
                   2,
                   1,
                   1,
                   {{0, 0}, {3, 0}, {0, 2}, {3, 2}}},
        LayoutCase{"a gap after the last frame is left over",
                   {0, 0, 4, 2},
                   {2, 2, 1, 0},
                   FrameFault::None,
                   1,
                   1,
                   2,
                   0,
                   {{0, 0}}},
        LayoutCase{"count in rows",
                   {0, 0, 6, 4},
                   {3, 2, 0, 0, FrameOrder::Rows, 3},
                   FrameFault::None,
                   2,
                   2,
                   0,
                   0,
                   {{0, 0}, {3, 0}, {0, 2}}},
        LayoutCase{"count in columns",
                   {0, 0, 6, 4},
                   {3, 2, 0, 0, FrameOrder::Columns, 3},
                   FrameFault::None,
                   2,
                   2,
                   0,
                   0,
                   {{0, 0}, {0, 2}, {3, 0}}},
        LayoutCase{"a count of every whole frame",
                   {0, 0, 6, 4},
                   {3, 2, 0, 0, FrameOrder::Rows, 4},
                   FrameFault::None,
                   2,
                   2,
                   0,
                   0,
                   {{0, 0}, {3, 0}, {0, 2}, {3, 2}}},
        LayoutCase{
            "one-cell frames", {2, 3, 2, 2}, {1, 1}, FrameFault::None, 2, 2, 0, 0, {{2, 3}, {3, 3}, {2, 4}, {3, 4}}},
        LayoutCase{"a frame as large as the box", {0, 0, 4, 4}, {4, 4}, FrameFault::None, 1, 1, 0, 0, {{0, 0}}},
        LayoutCase{
            "a gap too large to overflow", {0, 0, 9, 9}, {4, 4, kHuge, kHuge}, FrameFault::None, 1, 1, 5, 5, {{0, 0}}},
        LayoutCase{"no size", {0, 0, 4, 4}, {0, 2}, FrameFault::NoSize, 0, 0, 0, 0, {}},
        LayoutCase{"negative gap", {0, 0, 4, 4}, {2, 2, 0, -1}, FrameFault::NegativeGap, 0, 0, 0, 0, {}},
        LayoutCase{"negative count",
                   {0, 0, 4, 4},
                   {2, 2, 0, 0, FrameOrder::Rows, -1},
                   FrameFault::NegativeCount,
                   0,
                   0,
                   0,
                   0,
                   {}},
        LayoutCase{"frame wider than the box", {0, 0, 4, 4}, {5, 1}, FrameFault::NoFrameFits, 0, 0, 0, 0, {}},
        LayoutCase{"frame higher than the box", {0, 0, 4, 4}, {1, 5}, FrameFault::NoFrameFits, 0, 0, 0, 0, {}},
        LayoutCase{"more frames asked for than fit",
                   {0, 0, 6, 4},
                   {3, 2, 0, 0, FrameOrder::Rows, 5},
                   FrameFault::CountPastGrid,
                   2,
                   2,
                   0,
                   0,
                   {}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        std::string name;
        for (const char* p = info.param.rule; *p != '\0'; ++p) {
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        }
        return name;
    });

// A sheet whose every cell differs from its neighbours in every level, so a frame read one cell off
// or in the wrong order changes the text; it has transparent cells for the mask.
class SheetSource final : public PixelSource {
public:
    std::int32_t colorAt(std::int32_t x, std::int32_t y) const override {
        const std::uint32_t c = colorWithAlphaAt(x, y);
        return (c >> 24) == 0 && outside(x, y) ? -1 : static_cast<std::int32_t>(c & 0x00FFFFFFU);
    }
    std::uint32_t colorWithAlphaAt(std::int32_t x, std::int32_t y) const override {
        if (outside(x, y)) {
            return 0x00FFFFFFU;
        }
        const std::uint32_t cx = static_cast<std::uint32_t>(x / 4);
        const std::uint32_t cy = static_cast<std::uint32_t>(y / 4);
        const std::uint32_t grey = (cx * 37U + cy * 91U + cx * cy * 13U) % 256U;
        const std::uint32_t alpha = (cx + 2U * cy) % 5U == 0 ? 0U : 255U;
        return (alpha << 24) | (grey << 16) | (grey << 8) | grey;
    }

private:
    static bool outside(std::int32_t x, std::int32_t y) { return x < 0 || y < 0 || x >= 4 * 40 || y >= 4 * 24; }
};

struct SheetCase {
    const char* rule;
    CellBox box;
    FrameGrid grid;
    std::vector<std::pair<std::int16_t, std::int16_t>> origins; // every frame's top-left, in order
    friend void PrintTo(const SheetCase& c, std::ostream* out) { *out << c.rule; }
};

// Every target and mode, plain, dithered (diffusion must restart in each frame) and masked.
class SheetTest : public ::testing::TestWithParam<std::tuple<SheetCase, int, int, int>> {};

TEST_P(SheetTest, IsTheSingleConversionsOfItsFramesInOrder) {
    const auto& [c, target, mode, preparation] = GetParam();
    ConversionSettings s = settings(static_cast<std::int16_t>(target), static_cast<std::int16_t>(mode), "Walk");
    if (preparation == 1) {
        s.preparation.tone = Tone::Luma;
        s.preparation.dither = Dither::FloydSteinberg;
    } else if (preparation == 2) {
        s.mask = MaskPolarity::Opaque;
    }
    const SheetSource sheet;
    FrameLayout layout;
    ASSERT_EQ(layFrames(c.box, c.grid, layout).fault, FrameFault::None);
    Recorder rec;
    rec.recordValues = false;
    changeFrames(layout, s, sheet, rec, rec);

    std::string expected;
    std::int64_t k = 0;
    for (const auto& [x, y] : c.origins) {
        ConversionSettings single = s;
        single.name = "Walk_" + std::to_string(k++);
        const auto x2 = static_cast<std::int16_t>(x + c.grid.width);
        const auto y2 = static_cast<std::int16_t>(y + c.grid.height);
        // Column -1 cannot start a selection ("no selection"), so that frame is drawn right to left.
        expected +=
            x == -1 ? convert(complete(x2, y, x, y2), single, sheet) : convert(complete(x, y, x2, y2), single, sheet);
    }
    EXPECT_EQ(rec.text, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetTest,
    ::testing::Combine(
        ::testing::Values(
            SheetCase{"rows", {0, 0, 16, 18}, {8, 9}, {{0, 0}, {8, 0}, {0, 9}, {8, 9}}},
            SheetCase{"columns with gaps and a count",
                      {3, 1, 23, 20},
                      {7, 9, 1, 2, FrameOrder::Columns, 5},
                      {{3, 1}, {3, 12}, {11, 1}, {11, 12}, {19, 1}}},
            SheetCase{"one-cell frames from column -1", {-1, 0, 3, 1}, {1, 1}, {{-1, 0}, {0, 0}, {1, 0}}},
            SheetCase{"past the picture, not filled exactly", {30, 14, 15, 13}, {6, 11, 1, 0}, {{30, 14}, {37, 14}}}),
        ::testing::Values(0, 1), ::testing::Values(0, 1), ::testing::Values(0, 1, 2)));

TEST(FrameSheet, SixteenARowOnePixelApart) {
    EXPECT_EQ(sheetOrigin(0, 32, 24), std::make_pair(std::int64_t{0}, std::int64_t{0}));
    EXPECT_EQ(sheetOrigin(15, 32, 24), std::make_pair(std::int64_t{15 * 33}, std::int64_t{0}));
    EXPECT_EQ(sheetOrigin(16, 32, 24), std::make_pair(std::int64_t{0}, std::int64_t{25}));
    EXPECT_EQ(sheetSize(1, 32, 24), std::make_pair(std::int64_t{32}, std::int64_t{24}));
    EXPECT_EQ(sheetSize(3, 1, 1), std::make_pair(std::int64_t{5}, std::int64_t{1}));
    EXPECT_EQ(sheetSize(17, 2, 3), std::make_pair(std::int64_t{16 * 3 - 1}, std::int64_t{7}));
}

// Frames placed in a sheet: each cell at its frame's place, covered as the frame says (or wholly),
// and the cells between frames white and uncovered; the rows come from the top, each once.
TEST(FrameSheet, PlacesEachFrameAndLeavesTheGapsUncovered) {
    // Frames of two rows, so the rows of a frame are packed and read back in their bands.
    const LevelImage a{2, 2, {1, 2, 3, 0}};
    const LevelImage b{2, 2, {3, 0, 2, 1}};
    const LevelImage bCovered{2, 2, {0, 1, 1, 0}};
    const LevelImage white{2, 2, {0, 0, 0, 0}};
    LevelImage levels{0, 0, {}};
    LevelImage covered{0, 0, {}};
    SheetRows sheet(17, 2, 2, [&](const std::uint8_t* rowLevels, const std::uint8_t* rowCovered) {
        levels.levels.insert(levels.levels.end(), rowLevels, rowLevels + 16 * 3 - 1);
        covered.levels.insert(covered.levels.end(), rowCovered, rowCovered + 16 * 3 - 1);
    });
    ASSERT_EQ(sheet.width(), 16 * 3 - 1);
    ASSERT_EQ(sheet.height(), 5);
    for (std::int64_t k = 0; k < 17; ++k) {
        LevelImageRows frame(k == 0 || k == 15 ? a : white);
        LevelImageRows masked(b, &bCovered);
        sheet.place(k, k == 16 ? static_cast<LevelRows&>(masked) : frame);
        // The first row of frames is handed on once its sixteenth frame is in, with the gap below it.
        EXPECT_EQ(levels.levels.size(), k < 15 ? 0U : k == 15 ? 3U * 47 : 5U * 47) << k;
    }
    levels.width = covered.width = sheet.width();
    levels.height = covered.height = sheet.height();
    for (std::int64_t y = 0; y < sheet.height(); ++y) {
        for (std::int64_t x = 0; x < sheet.width(); ++x) {
            std::uint8_t level = 0;
            std::uint8_t cover = 0;
            if (y < 2 && x < 2) {
                level = a.at(x, y);
                cover = 1;
            } else if (y < 2 && x >= 45) {
                level = a.at(x - 45, y);
                cover = 1;
            } else if (y < 2 && x % 3 != 2) {
                cover = 1; // the white frames between
            } else if (y >= 3 && x < 2) {
                level = b.at(x, y - 3);
                cover = bCovered.at(x, y - 3);
            }
            EXPECT_EQ(levels.at(x, y), level) << x << "," << y;
            EXPECT_EQ(covered.at(x, y), cover) << x << "," << y;
        }
    }
}

// Records every view point the run samples.
class RecordingPixels final : public PixelSource {
public:
    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override {
        points.emplace_back(x, y);
        return 0;
    }
    mutable std::vector<std::pair<std::int32_t, std::int32_t>> points;
};

// The run must sample cell (x, y) of the box at view point (4x + 2, 4y + 2), every cell once,
// wherever the box lies, including a box starting in column -1.
TEST(SelectionOf, RunSamplesEveryCellOfTheBoxAtItsCentre) {
    const CellBox boxes[] = {{0, 0, 3, 10}, {-1, 8, 5, 3},     {-1, -1, 2, 2},      {-3, -9, 4, 9},
                             {2, -1, 1, 1}, {-32768, 5, 3, 1}, {32765, 32766, 2, 1}};
    for (const CellBox& box : boxes) {
        SCOPED_TRACE(testing::Message() << box.x << "," << box.y << "," << box.width << "," << box.height);
        Selection sel = selectionOf(box);
        ConversionSettings settings;
        RecordingPixels pixels;
        NoProgress progress;
        KeptText sink;
        change(sel, settings, pixels, progress, sink);
        ASSERT_TRUE(sink.shown);
        EXPECT_EQ(sel.StartX, box.x);
        EXPECT_EQ(sel.StartY, box.y);
        EXPECT_EQ(sel.EndX, box.x + box.width);
        EXPECT_EQ(sel.EndY, box.y + box.height);
        std::vector<std::pair<std::int32_t, std::int32_t>> expected;
        for (std::int64_t y = box.y; y < box.y + box.height; ++y) {
            for (std::int64_t x = box.x; x < box.x + box.width; ++x) {
                expected.emplace_back(static_cast<std::int32_t>(4 * x + 2), static_cast<std::int32_t>(4 * y + 2));
            }
        }
        std::sort(expected.begin(), expected.end());
        std::sort(pixels.points.begin(), pixels.points.end());
        EXPECT_EQ(pixels.points, expected);
    }
}

} // namespace
} // namespace trimconv
