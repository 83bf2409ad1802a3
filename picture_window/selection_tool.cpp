/*
 * Turns mouse and key events into changes of the box in the form's shared variables, each call
 * returning a ToolStep listing the outlines to invert, which size read-out to show and whether the
 * preview follows. SelState holds the box's phase: -1 while a press draws it, 1 once finished, 0
 * once cleared, and a StartX of -1 means no box. Moving marks a drag of a finished box. Outlines
 * are inverted, so each change lists the old outline before the new one.
 */
#include "selection_tool.h"

#include "view_geometry.h"

#include <utility>

namespace trimconv {

ToolStep SelectionTool::MouseDown(int Button, float X, float Y) {
    ToolStep step;
    Selection& s = v_.sel;
    const bool left = (Button & 1) != 0;
    // A press on a finished box either grabs it (a left press inside it, edges included) or erases
    // its outline before a new box or a clear.
    if (s.SelState == 1 && s.StartX != -1) {
        v_.GrabX = cellOf(X, v_.Zoom);
        v_.GrabY = cellOf(Y, v_.Zoom);
        if (grabsBox(v_.GrabX, v_.GrabY, s.StartX, s.StartY, s.EndX, s.EndY) && left) {
            v_.Moving = 1;
        } else {
            v_.Moving = 0;
            step.outlines.push_back({s.StartX, s.StartY, s.EndX, s.EndY});
        }
    }
    // A left press that grabbed nothing starts a new box at the pointer's cell with a one-cell
    // outline.
    if (left && v_.Moving != 1) {
        s.StartX = cellOf(X, v_.Zoom);
        s.StartY = cellOf(Y, v_.Zoom);
        s.SelState = -1;
        step.outlines.push_back({s.StartX, s.StartY, s.StartX, s.StartY});
    } else if ((Button & 2) != 0) {
        s.SelState = 0;
        v_.Moving = 0;
        s.StartX = -1;
        s.StartY = -1;
        step.size = ToolStep::SizeReadOut::Cleared;
    }
    step.boxChanged = true;
    return step;
}

ToolStep SelectionTool::MouseMove(float X, float Y) {
    ToolStep step;
    Selection& s = v_.sel;
    if (v_.Moving == 1) {
        // With Zoom 4 and GrabX 10, X = 46 gives 46/4 - 10 = 1.5, rounded to 2 cells; the grab
        // moves too, so the next move measures from there.
        const std::int16_t dx = dragStep(X, v_.GrabX, v_.Zoom);
        const std::int16_t dy = dragStep(Y, v_.GrabY, v_.Zoom);
        step.outlines.push_back({s.StartX, s.StartY, s.EndX, s.EndY});
        v_.GrabX = addCells(v_.GrabX, dx);
        v_.GrabY = addCells(v_.GrabY, dy);
        s.StartX = addCells(s.StartX, dx);
        s.EndX = addCells(s.EndX, dx);
        s.StartY = addCells(s.StartY, dy);
        s.EndY = addCells(s.EndY, dy);
        step.outlines.push_back({s.StartX, s.StartY, s.EndX, s.EndY});
    }
    // The band is erased at the old pointer cell and drawn again at the new one.
    if (s.SelState == -1) {
        step.outlines.push_back({s.StartX, s.StartY, v_.CurX, v_.CurY});
    }
    v_.CurX = cellOf(X, v_.Zoom);
    v_.CurY = cellOf(Y, v_.Zoom);
    step.pointerMoved = true;
    if (s.SelState == -1) {
        step.size = ToolStep::SizeReadOut::Shown;
        step.outlines.push_back({s.StartX, s.StartY, v_.CurX, v_.CurY});
    }
    // A plain hover changes no box, so the preview is left alone.
    step.boxChanged = s.SelState == -1 || v_.Moving == 1;
    return step;
}

ToolStep SelectionTool::MouseUp(int Button, float X, float Y) {
    ToolStep step;
    if ((Button & 1) == 0) {
        return step;
    }
    Selection& s = v_.sel;
    if (s.SelState != 1 && v_.Moving == 0) {
        s.EndX = cellOf(X, v_.Zoom);
        s.EndY = cellOf(Y, v_.Zoom);
        // Sorting the corners leaves the released box with StartX <= EndX and StartY <= EndY,
        // whichever way it was drawn.
        if (s.StartX > s.EndX) {
            std::swap(s.StartX, s.EndX);
        }
        if (s.StartY > s.EndY) {
            std::swap(s.StartY, s.EndY);
        }
        s.SelState = 1;
        // A release with no press before it finishes no box worth a size.
        if (s.StartX != -1) {
            step.size = ToolStep::SizeReadOut::Finished;
        }
    } else {
        // A release after a drag ends it and leaves the box where it lies.
        v_.Moving = 0;
    }
    step.boxChanged = true;
    return step;
}

bool SelectionTool::hasFinishedBox() const {
    return v_.sel.SelState == 1 && v_.sel.StartX != -1 && v_.Moving == 0;
}

ToolStep SelectionTool::MoveBox(int dx, int dy, const PictureRoom& room) {
    ToolStep step;
    if (!hasFinishedBox()) {
        return step;
    }
    Selection& s = v_.sel;
    step.outlines.push_back({s.StartX, s.StartY, s.EndX, s.EndY});
    // The far edge moves as far as the first cell actually went, keeping the size: StartX 5, EndX
    // 9, dx -10 gives StartX 0, EndX 4.
    const std::int16_t left = keyStep(s.StartX, dx, 0, room.lastStartX);
    const std::int16_t top = keyStep(s.StartY, dy, 0, room.lastStartY);
    s.EndX = addCells(s.EndX, static_cast<std::int16_t>(left - s.StartX));
    s.EndY = addCells(s.EndY, static_cast<std::int16_t>(top - s.StartY));
    s.StartX = left;
    s.StartY = top;
    step.outlines.push_back({s.StartX, s.StartY, s.EndX, s.EndY});
    step.boxChanged = true;
    return step;
}

ToolStep SelectionTool::GrowBox(int dw, int dh, const PictureRoom& room) {
    ToolStep step;
    if (!hasFinishedBox()) {
        return step;
    }
    Selection& s = v_.sel;
    step.outlines.push_back({s.StartX, s.StartY, s.EndX, s.EndY});
    // The bound StartX + 1 keeps one cell: StartX 3, EndX 5, dw -4 stops EndX at 4.
    s.EndX = keyStep(s.EndX, dw, s.StartX + 1, room.endX);
    s.EndY = keyStep(s.EndY, dh, s.StartY + 1, room.endY);
    step.outlines.push_back({s.StartX, s.StartY, s.EndX, s.EndY});
    step.boxChanged = true;
    return step;
}

ToolStep SelectionTool::SetBox(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
    ToolStep step;
    Selection& s = v_.sel;
    if (s.SelState == -1 || v_.Moving == 1 || left == -1) {
        return step;
    }
    // Only a finished box has an outline on the view to erase.
    if (hasFinishedBox()) {
        step.outlines.push_back({s.StartX, s.StartY, s.EndX, s.EndY});
    }
    s.StartX = left;
    s.StartY = top;
    s.EndX = right;
    s.EndY = bottom;
    s.SelState = 1;
    step.outlines.push_back({s.StartX, s.StartY, s.EndX, s.EndY});
    step.boxChanged = true;
    return step;
}

std::optional<Selection> SelectionTool::shownBox() const {
    const Selection& s = v_.sel;
    if (s.StartX == -1 || s.SelState == 0) {
        return std::nullopt;
    }
    Selection box = s;
    // While drawing, the far corner is the unsorted pointer cell, so the box may come in any
    // corner order.
    if (s.SelState == -1) {
        box.EndX = v_.CurX;
        box.EndY = v_.CurY;
    }
    return box;
}

} // namespace trimconv
