#pragma once

#include "form1_variables.h"
#include "view_geometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace trimconv {

// What one mouse event did, for the form to show.
struct ToolStep {
    // Box outlines to invert on the view, in this order, each as two corner cells (a, b, c, d).
    std::vector<std::array<std::int16_t, 4>> outlines;
    // Shown: |StartX - CurX| by |StartY - CurY|, the box being drawn; Finished: |EndX - StartX| by
    // |EndY - StartY|, the box as a release left it (0 by 0 after a click that drew nothing).
    enum class SizeReadOut { Kept, Cleared, Shown, Finished };
    SizeReadOut size = SizeReadOut::Kept;
    bool pointerMoved = false; // the pointer read-outs show CurX, CurY
    bool boxChanged = false;   // the preview follows the box
};

// The selection tool: what a press, a move and a release of the mouse do to the box, kept free of
// widgets. Positions are in view pixels; Button is a mask, 1 left and 2 right. It works on the
// form's variables, so the form and its tests read one state.
class SelectionTool {
public:
    explicit SelectionTool(Form1Variables& v) : v_(v) {}

    ToolStep MouseDown(int Button, float X, float Y);
    ToolStep MouseMove(float X, float Y);
    ToolStep MouseUp(int Button, float X, float Y);

    // The keyboard's part. Each works on a finished box only, never while the mouse draws or moves
    // one, and gives the same kind of box the mouse makes.
    // Moves the box by whole cells, its first cell kept within `room`.
    ToolStep MoveBox(int dx, int dy, const PictureRoom& room);
    // Moves the right and bottom edges; the box keeps at least one cell each way.
    ToolStep GrowBox(int dw, int dh, const PictureRoom& room);
    // Puts a finished box over cells left..right-1 by top..bottom-1 in place of any finished one.
    // Refused (nothing happens) while the mouse holds a box, or for a first cell of -1, which
    // marks "no box".
    ToolStep SetBox(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
    [[nodiscard]] bool hasFinishedBox() const;

    // The box as it shows now: while it is drawn it runs to the pointer's cell. Nothing when there
    // is no box.
    [[nodiscard]] std::optional<Selection> shownBox() const;

private:
    Form1Variables& v_;
};

} // namespace trimconv
