/*
 * Turns frame positions into rectangles in view pixels and writes the read-out text for glyphs and
 * boxes. frameOutlines narrows a frame grid to the columns and rows that can reach the client
 * area. placedOutlines tests every cell it is given. Both multiply cell coordinates by the zoom
 * and keep only the rectangles that meet the client rectangle. The text functions build translated
 * strings, using %n so the count picks the plural form.
 */
#include "frame_outlines.h"

#include "frames_dialog.h"

#include <QCoreApplication>

#include <algorithm>

namespace trimconv {

QList<QRect> frameOutlines(const FrameLayout& layout, QSize client, std::int16_t zoom) {
    const FrameGrid& grid = layout.grid;
    // The step is one frame plus its gap: for example 32 wide with a gap of 8 gives 40 cells from
    // one column to the next.
    const std::int64_t stepX = grid.width + grid.gapX;
    const std::int64_t stepY = grid.height + grid.gapY;
    // The extra cell covers a partly shown cell: a client 100 wide at zoom 8 spans 13 cells.
    const std::int64_t cellsX = client.width() / zoom + 1;
    const std::int64_t cellsY = client.height() / zoom + 1;
    // Truncating division gives a cautious first column. With box.x -100, width 32 and step 40,
    // (100 − 32) / 40 = 1 skips column 0. A box starting at or right of the view gives 0 or less,
    // which is clamped to 0.
    const std::int64_t firstColumn = std::max<std::int64_t>(0, (-layout.box.x - grid.width) / stepX);
    // The last column is capped at the grid's last column; any extra that the estimate lets in is
    // dropped by the intersect test below.
    const std::int64_t lastColumn = std::min(layout.columns - 1, (cellsX - layout.box.x) / stepX);
    const std::int64_t firstRow = std::max<std::int64_t>(0, (-layout.box.y - grid.height) / stepY);
    const std::int64_t lastRow = std::min(layout.rows - 1, (cellsY - layout.box.y) / stepY);
    QList<QRect> outlines;
    const QRect shown(QPoint(0, 0), client);
    for (std::int64_t row = firstRow; row <= lastRow; ++row) {
        for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
            // This is the frame's number in counting order. With 4 columns and 3 rows, row 1,
            // column 2 is 6 by rows and 2 × 3 + 1 = 7 by columns.
            const std::int64_t k =
                grid.order == FrameOrder::Rows ? row * layout.columns + column : column * layout.rows + row;
            // A grid that is not full has cells past `count`; those have no frame and get no
            // outline.
            if (k >= layout.count) {
                continue;
            }
            const CellBox frame = layout.frame(k);
            const QRect outline(static_cast<int>(frame.x * zoom), static_cast<int>(frame.y * zoom),
                                static_cast<int>(frame.width * zoom), static_cast<int>(frame.height * zoom));
            if (outline.intersects(shown)) {
                outlines.append(outline);
            }
        }
    }
    return outlines;
}

// Nothing is windowed here, so the cost grows with the number of cells.
QList<QRect> placedOutlines(const std::vector<CellBox>& cells, QSize client, std::int16_t zoom) {
    QList<QRect> outlines;
    const QRect shown(QPoint(0, 0), client);
    for (const CellBox& cell : cells) {
        const QRect outline(static_cast<int>(cell.x * zoom), static_cast<int>(cell.y * zoom),
                            static_cast<int>(cell.width * zoom), static_cast<int>(cell.height * zoom));
        if (outline.intersects(shown)) {
            outlines.append(outline);
        }
    }
    return outlines;
}

QString glyphsReadOutText(const FontSheet& font) {
    const GlyphLayout& layout = font.layout();
    const auto count = static_cast<int>(layout.chars.size());
    // Proportional cells have no single width, so only the height is given. Fixed cells give the
    // first width, or 0 when there are no widths.
    if (font.choice().cell == CellWidth::Proportional) {
        return QCoreApplication::translate("trimconv::Form1", "グリフ %n 個（高さ %1）", nullptr, count)
            .arg(layout.height);
    }
    return QCoreApplication::translate("trimconv::Form1", "グリフ %n 個（%1 × %2）", nullptr, count)
        .arg(layout.widths.empty() ? 0 : layout.widths.front())
        .arg(layout.height);
}

QString boxReadOutText(const std::optional<QRect>& box, const std::optional<FrameLayout>& layout, int frameShown,
                       int frameCount) {
    // The main window's words.
    QString text = box ? QCoreApplication::translate("trimconv::Form1", "X %1, Y %2, %3 × %4 ピクセル")
                             .arg(box->x())
                             .arg(box->y())
                             .arg(box->width())
                             .arg(box->height())
                       : QString();
    if (layout) {
        text = QCoreApplication::translate("trimconv::Form1", "%1　%2").arg(text, framesText(*layout));
    }
    // The frame position appears only for a file of two or more frames; frameShown counts from 0
    // and is shown from 1.
    if (frameCount > 1) {
        const QString frame =
            QCoreApplication::translate("trimconv::Form1", "コマ %1 / %2").arg(frameShown + 1).arg(frameCount);
        text = text.isEmpty() ? frame : QCoreApplication::translate("trimconv::Form1", "%1　%2").arg(frame, text);
    }
    return text;
}

} // namespace trimconv
