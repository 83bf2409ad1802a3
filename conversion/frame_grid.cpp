#include "frame_grid.h"

#include "frame_source.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace trimconv {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Whole frames of side `side` with `gap` between them along `length` cells, and the cells left
// after the last one. All values are checked non-negative (side >= 1) before this is called.
std::int64_t wholeFrames(std::int64_t length, std::int64_t side, std::int64_t gap, std::int64_t& left) {
    if (length < side) {
        left = length;
        return 0;
    }
    // n frames take n * side + (n - 1) * gap cells: n = (length + gap) / (side + gap). Written so
    // that no sum overflows even for gaps near the int64 limit.
    const std::int64_t pitch = side > kMax - gap ? kMax : side + gap;
    const std::int64_t n = 1 + (length - side) / pitch;
    left = length - side - (n - 1) * pitch;
    return n;
}

} // namespace

CellBox FrameLayout::frame(std::int64_t k) const {
    const std::int64_t across = grid.order == FrameOrder::Rows ? k % columns : k / rows;
    const std::int64_t down = grid.order == FrameOrder::Rows ? k / columns : k % rows;
    // The first column and row take no pitch: a gap near the int64 limit leaves a single frame, whose
    // pitch would overflow.
    const std::int64_t x = across == 0 ? box.x : box.x + across * (grid.width + grid.gapX);
    const std::int64_t y = down == 0 ? box.y : box.y + down * (grid.height + grid.gapY);
    return CellBox{x, y, grid.width, grid.height};
}

FrameFault layFrames(const CellBox& box, const FrameGrid& grid, FrameLayout& layout) {
    if (grid.width < 1 || grid.height < 1) {
        return FrameFault::NoSize;
    }
    if (grid.gapX < 0 || grid.gapY < 0) {
        return FrameFault::NegativeGap;
    }
    if (grid.count < 0) {
        return FrameFault::NegativeCount;
    }
    FrameLayout laid;
    laid.grid = grid;
    laid.box = box;
    laid.columns = wholeFrames(std::max<std::int64_t>(box.width, 0), grid.width, grid.gapX, laid.leftRight);
    laid.rows = wholeFrames(std::max<std::int64_t>(box.height, 0), grid.height, grid.gapY, laid.leftBelow);
    if (laid.columns == 0 || laid.rows == 0) {
        return FrameFault::NoFrameFits;
    }
    // Both are at most a box side, so the product stays far inside 64 bits for any box checkBox takes;
    // a larger box saturates rather than wraps.
    const std::int64_t whole = laid.columns > kMax / laid.rows ? kMax : laid.columns * laid.rows;
    if (grid.count > whole) {
        return FrameFault::CountPastGrid;
    }
    laid.count = grid.count == 0 ? whole : grid.count;
    layout = laid;
    return FrameFault::None;
}

std::string frameLabel(const std::string& name, std::int64_t k) {
    return name + "_" + std::to_string(k);
}

Selection selectionOf(const CellBox& box) {
    Selection sel;
    sel.StartX = static_cast<std::int16_t>(box.x);
    sel.StartY = static_cast<std::int16_t>(box.y);
    sel.EndX = static_cast<std::int16_t>(box.x + box.width);
    sel.EndY = static_cast<std::int16_t>(box.y + box.height);
    sel.SelState = 1;
    // StartX = -1 means "no selection" to the run; a box starting in column -1 is handed over with
    // its columns exchanged, which the run puts back in order before it converts.
    if (sel.StartX == -1) {
        std::swap(sel.StartX, sel.EndX);
    }
    return sel;
}

void changeFrames(const FrameLayout& layout, const ConversionSettings& settings, const PixelSource& pixels,
                  ProgressDisplay& progress, ResultSink& sink) {
    SheetFrames sheet(pixels, layout);
    changeFrames(sheet, settings, progress, sink);
}

FrameSheet emptySheet(std::int64_t count, std::int64_t width, std::int64_t height) {
    const auto [sheetWidth, sheetHeight] = sheetSize(count, width, height);
    const auto cells = static_cast<std::size_t>(sheetWidth * sheetHeight);
    return {{sheetWidth, sheetHeight, std::vector<std::uint8_t>(cells, 0)},
            {sheetWidth, sheetHeight, std::vector<std::uint8_t>(cells, 0)}};
}

void placeFrame(FrameSheet& sheet, std::int64_t k, const LevelImage& levels, const LevelImage* covered) {
    const auto [left, top] = sheetOrigin(k, levels.width, levels.height);
    for (std::int64_t y = 0; y < levels.height; ++y) {
        for (std::int64_t x = 0; x < levels.width; ++x) {
            const auto at = static_cast<std::size_t>((top + y) * sheet.levels.width + left + x);
            sheet.levels.levels[at] = levels.at(x, y);
            sheet.covered.levels[at] = covered == nullptr ? 1 : covered->at(x, y);
        }
    }
}

} // namespace trimconv
