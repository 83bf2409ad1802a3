#pragma once

#include "font_sheet.h"
#include "frame_grid.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace trimconv {

// The outlines of the frames of `layout` (view cells) that the view's client area `client` shows,
// in view pixels. Only the columns and rows that reach the view are walked: a sheet of a million
// frames costs a screenful.
[[nodiscard]] QList<QRect> frameOutlines(const FrameLayout& layout, QSize client, std::int16_t zoom);

// The outlines of frames at `cells` (cells of the view, its top-left cell 0, 0) that the client
// area shows, in view pixels: a font's glyph cells, each of its own size.
[[nodiscard]] QList<QRect> placedOutlines(const std::vector<CellBox>& cells, QSize client, std::int16_t zoom);

// What the main window says of a font's glyphs shown as frames: "グリフ 95 個（6 × 13）", or with
// cells of their own widths "グリフ 95 個（高さ 13）".
[[nodiscard]] QString glyphsReadOutText(const FontSheet& font);

// What the main window says beside its menus: the frame of the file shown ("コマ 3 / 12", for a file
// of several frames), the box in image pixels ("X 81, Y 30, 40 × 30 ピクセル") and its split
// ("コマ 21 個（40 × 30）"); empty when there is none of them.
[[nodiscard]] QString boxReadOutText(const std::optional<QRect>& box, const std::optional<FrameLayout>& layout,
                                     int frameShown, int frameCount);

} // namespace trimconv
