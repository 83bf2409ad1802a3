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

FrameFit layFrames(const CellBox& box, const FrameGrid& grid, FrameLayout& layout) {
    if (grid.width < 1 || grid.height < 1) {
        return {FrameFault::NoSize, 0};
    }
    if (grid.gapX < 0 || grid.gapY < 0) {
        return {FrameFault::NegativeGap, 0};
    }
    if (grid.count < 0) {
        return {FrameFault::NegativeCount, 0};
    }
    FrameLayout laid;
    laid.grid = grid;
    laid.box = box;
    laid.columns = wholeFrames(std::max<std::int64_t>(box.width, 0), grid.width, grid.gapX, laid.leftRight);
    laid.rows = wholeFrames(std::max<std::int64_t>(box.height, 0), grid.height, grid.gapY, laid.leftBelow);
    if (laid.columns == 0 || laid.rows == 0) {
        return {FrameFault::NoFrameFits, 0};
    }
    // Both are at most a box side, so the product stays far inside 64 bits for any box checkBox takes;
    // a larger box saturates rather than wraps.
    const std::int64_t whole = laid.columns > kMax / laid.rows ? kMax : laid.columns * laid.rows;
    if (grid.count > whole) {
        return {FrameFault::CountPastGrid, whole};
    }
    laid.count = grid.count == 0 ? whole : grid.count;
    layout = laid;
    return {FrameFault::None, whole};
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

SheetRows::SheetRows(std::int64_t count, std::int64_t width, std::int64_t height, Row row)
    : count_(count), width_(width), height_(height), row_(std::move(row)) {
    const auto [sheetWidth, sheetHeight] = sheetSize(count, width, height);
    sheetWidth_ = sheetWidth;
    sheetHeight_ = sheetHeight;
    bands_ = width * ((height + 7) / 8);
    const std::int64_t across = std::min(count, kSheetColumns);
    frames_.assign(static_cast<std::size_t>(across * 3 * bands_), 0);
    levels_.assign(static_cast<std::size_t>(width), 0);
    covered_.assign(static_cast<std::size_t>(width), 1);
    sheetLevels_.assign(static_cast<std::size_t>(sheetWidth), 0);
    sheetCovered_.assign(static_cast<std::size_t>(sheetWidth), 0);
}

void SheetRows::place(std::int64_t k, LevelRows& frame) {
    const std::int64_t slot = k % kSheetColumns;
    std::uint8_t* low = frames_.data() + slot * 3 * bands_;
    std::uint8_t* high = low + bands_;
    std::uint8_t* covered = high + bands_;
    std::fill(low, low + 3 * bands_, 0);
    for (std::int64_t y = 0; y < height_; ++y) {
        std::fill(covered_.begin(), covered_.end(), 1);
        frame.row(y, levels_.data(), covered_.data());
        const std::int64_t band = (y / 8) * width_;
        const auto bit = static_cast<unsigned>(y % 8);
        for (std::int64_t x = 0; x < width_; ++x) {
            const unsigned level = levels_[static_cast<std::size_t>(x)];
            low[band + x] = static_cast<std::uint8_t>(low[band + x] | ((level & 1U) << bit));
            high[band + x] = static_cast<std::uint8_t>(high[band + x] | (((level >> 1) & 1U) << bit));
            covered[band + x] = static_cast<std::uint8_t>(
                covered[band + x] | ((covered_[static_cast<std::size_t>(x)] != 0 ? 1U : 0U) << bit));
        }
    }
    if (slot == kSheetColumns - 1 || k == count_ - 1) {
        handOn(slot + 1);
        // One row of gap below every row of frames but the last.
        if (k != count_ - 1) {
            std::fill(sheetLevels_.begin(), sheetLevels_.end(), 0);
            std::fill(sheetCovered_.begin(), sheetCovered_.end(), 0);
            row_(sheetLevels_.data(), sheetCovered_.data());
        }
    }
}

void SheetRows::handOn(std::int64_t frames) {
    std::fill(sheetLevels_.begin(), sheetLevels_.end(), 0);
    std::fill(sheetCovered_.begin(), sheetCovered_.end(), 0);
    for (std::int64_t y = 0; y < height_; ++y) {
        const std::int64_t band = (y / 8) * width_;
        const auto bit = static_cast<unsigned>(y % 8);
        for (std::int64_t slot = 0; slot < frames; ++slot) {
            const std::uint8_t* low = frames_.data() + slot * 3 * bands_ + band;
            const std::uint8_t* high = low + bands_;
            const std::uint8_t* covered = high + bands_;
            std::uint8_t* levels = sheetLevels_.data() + slot * (width_ + 1);
            std::uint8_t* cover = sheetCovered_.data() + slot * (width_ + 1);
            for (std::int64_t x = 0; x < width_; ++x) {
                levels[x] = static_cast<std::uint8_t>(((high[x] >> bit) & 1U) * 2U + ((low[x] >> bit) & 1U));
                cover[x] = static_cast<std::uint8_t>((covered[x] >> bit) & 1U);
            }
        }
        row_(sheetLevels_.data(), sheetCovered_.data());
    }
}

} // namespace trimconv
