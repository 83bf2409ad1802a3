#pragma once

#include "frame_grid.h"

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>

class QComboBox;
class QLabel;
class QSpinBox;

namespace trimconv {

// The box a grid is laid over, in image pixels: a box of exactly one frame is the first frame of a
// sheet that runs on to the picture's right and bottom edges; any other box holds the frames itself.
[[nodiscard]] QRect splitBox(const QRect& box, const FrameGrid& grid, const QSize& picture);

// What the read-out says about a split: "コマ 8 個（32 × 32）".
[[nodiscard]] QString framesText(const FrameLayout& layout);

// Why `grid` cannot be laid over `box` (image pixels), in the window's words; empty when it can.
// `layout` gets the frames when they can be laid.
[[nodiscard]] QString framesFault(const QRect& box, const FrameGrid& grid, FrameLayout& layout);

// The window's words for a fault of laying a grid (empty for none): the one place the frame-grid
// faults are worded in the window's language.
[[nodiscard]] QString frameFitText(const FrameFit& fit);

// "コマに分ける": the frame size, the gap between frames, their order and how many to take (0 all).
// It says how many frames result, or why none do, and OK waits until some do.
class FramesDialog : public QDialog {
    Q_OBJECT
public:
    // `box` is the box there is (image pixels), `start` the settings to begin with; the frame size
    // starts at the box's size.
    FramesDialog(QWidget* parent, const FrameGrid& start, const QRect& box, const QSize& picture);

    [[nodiscard]] FrameGrid grid() const;

    QSpinBox* W = nullptr;
    QSpinBox* H = nullptr;
    QSpinBox* GX = nullptr;
    QSpinBox* GY = nullptr;
    QComboBox* order = nullptr; // 0 rows, 1 columns
    QSpinBox* count = nullptr;  // 0 takes every whole frame
    QLabel* result = nullptr;   // how many frames of what size, or why none

private:
    QRect box_;
    QSize picture_;
};

} // namespace trimconv
