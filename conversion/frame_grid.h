#pragma once
// A sprite sheet's frames: a grid of equal frames laid over a box, read in rows or in columns. The
// window's "コマに分ける…" and the command line's --frame-* options both lay frames with it, so
// the two programs cut a sheet the same way.

#include "block_labels.h"
#include "change.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trimconv {

enum class FrameOrder {
    Rows,    // left to right, then the next row down
    Columns, // top to bottom, then the next column right
};

// The grid, in cells (image pixels).
struct FrameGrid {
    std::int64_t width = 0; // one frame
    std::int64_t height = 0;
    std::int64_t gapX = 0; // between two frames side by side
    std::int64_t gapY = 0; // between two frames one above the other
    FrameOrder order = FrameOrder::Rows;
    std::int64_t count = 0; // the first `count` frames in order; 0 takes every whole frame
};

enum class FrameFault {
    None,
    NoSize,        // a frame side below 1
    NegativeGap,   // a gap below 0
    NegativeCount, // a count below 0 (0 means all)
    NoFrameFits,   // the box holds no whole frame
    CountPastGrid, // more frames asked for than the box holds
};

// A box in cells: its top-left corner and size.
struct CellBox {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The frames of a grid over a box. Frames are computed one at a time, so a box of a million
// one-cell frames costs nothing until they are read.
struct FrameLayout {
    FrameGrid grid;
    CellBox box;
    std::int64_t columns = 0;   // whole frames across the box
    std::int64_t rows = 0;      // whole frames down the box
    std::int64_t count = 0;     // frames taken: grid.count, or columns x rows
    std::int64_t leftRight = 0; // cells of the box right of the last whole column
    std::int64_t leftBelow = 0; // cells of the box below the last whole row

    // Frame k (0 <= k < count) in order.
    [[nodiscard]] CellBox frame(std::int64_t k) const;
    // Whether the box is not filled exactly by its whole frames (the command line warns).
    [[nodiscard]] bool leavesCells() const { return leftRight > 0 || leftBelow > 0; }
};

// What laying a grid found, as data for each program to word: why no layout results (None when
// one does), and how many whole frames the box holds (the layout's columns x rows; 0 when the grid's
// values are refused before any frame is counted), which a count past the grid is measured against.
struct FrameFit {
    FrameFault fault = FrameFault::None;
    std::int64_t whole = 0;
};

// Lays `grid` over `box` from its top-left corner into `layout` (left as it was on a fault). Only
// whole frames inside the box count. Never overflows, whatever the values.
[[nodiscard]] FrameFit layFrames(const CellBox& box, const FrameGrid& grid, FrameLayout& layout);

// The selection variables of a cell box, complete (SelState 1), for `change`: a frame converts as
// a box drawn over exactly its cells (a box from column -1 comes with its columns exchanged, as
// "no selection" is StartX = -1). The caller keeps the box inside the 16-bit range (checkBox).
[[nodiscard]] Selection selectionOf(const CellBox& box);

// Converts every frame of `layout`, frame k labelled frameLabel(settings.name, k): the text is the
// concatenation of single conversions of each frame's box, in order, so error diffusion and the
// mask run inside each frame.
void changeFrames(const FrameLayout& layout, const ConversionSettings& settings, const PixelSource& pixels,
                  ProgressDisplay& progress, ResultSink& sink);

// How several frames are shown side by side, in a preview PNG and in data opened as an animation:
// 16 frames a row, in order, one fully transparent pixel between frames and between rows.
inline constexpr std::int64_t kSheetColumns = 16;

// Top-left of frame k (from 0) of `width` x `height` in such a sheet.
[[nodiscard]] constexpr std::pair<std::int64_t, std::int64_t> sheetOrigin(std::int64_t k, std::int64_t width,
                                                                          std::int64_t height) {
    return {(k % kSheetColumns) * (width + 1), (k / kSheetColumns) * (height + 1)};
}

// The whole sheet of `count` frames (count >= 1): as wide as its longest row, as high as its rows.
[[nodiscard]] constexpr std::pair<std::int64_t, std::int64_t> sheetSize(std::int64_t count, std::int64_t width,
                                                                        std::int64_t height) {
    const std::int64_t across = count < kSheetColumns ? count : kSheetColumns;
    const std::int64_t down = (count + kSheetColumns - 1) / kSheetColumns;
    return {across * (width + 1) - 1, down * (height + 1) - 1};
}

// Frames side by side in such a sheet, drawn as they come and handed on a row of cells at a time:
// each cell of a frame at its place, covered as the frame says (or wholly), the cells between
// frames white (level 0) and uncovered. Only the frames of the sheet's row being drawn are held,
// packed eight cells a byte, so a sheet of any length costs a row of frames.
class SheetRows {
public:
    // Takes each row of the sheet from the top: a level and 1 (covered) or 0 a cell, width() of each.
    using Row = std::function<void(const std::uint8_t* levels, const std::uint8_t* covered)>;

    // A sheet of `count` frames (count >= 1) of `width` x `height` cells.
    SheetRows(std::int64_t count, std::int64_t width, std::int64_t height, Row row);
    [[nodiscard]] std::int64_t width() const { return sheetWidth_; }
    [[nodiscard]] std::int64_t height() const { return sheetHeight_; }
    // Frame k, the next one from 0, read from `frame` (width x height cells). The sheet's rows
    // through a row of frames are handed on once its last frame is placed.
    void place(std::int64_t k, LevelRows& frame);

private:
    void handOn(std::int64_t frames);

    std::int64_t count_;
    std::int64_t width_;
    std::int64_t height_;
    std::int64_t sheetWidth_;
    std::int64_t sheetHeight_;
    Row row_;
    std::int64_t bands_; // bytes a plane of one frame takes: width x its bands of eight rows
    // The frames of the sheet's row being drawn, each three planes of bands: low and high bit of
    // its levels, then covered.
    std::vector<std::uint8_t> frames_;
    std::vector<std::uint8_t> levels_; // a frame's row, then the sheet's
    std::vector<std::uint8_t> covered_;
    std::vector<std::uint8_t> sheetLevels_;
    std::vector<std::uint8_t> sheetCovered_;
};

} // namespace trimconv
