#include "selection_tool.h"

#include "view_geometry.h"

#include <utility>

namespace trimconv {

ToolStep SelectionTool::MouseDown(int Button, float X, float Y) {
    ToolStep step;
    Selection& s = v_.sel;
    const bool left = (Button & 1) != 0;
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
        if (s.StartX > s.EndX) {
            std::swap(s.StartX, s.EndX);
        }
        if (s.StartY > s.EndY) {
            std::swap(s.StartY, s.EndY);
        }
        s.SelState = 1;
    } else {
        v_.Moving = 0;
    }
    step.boxChanged = true;
    return step;
}

std::optional<Selection> SelectionTool::shownBox() const {
    const Selection& s = v_.sel;
    if (s.StartX == -1 || s.SelState == 0) {
        return std::nullopt;
    }
    Selection box = s;
    if (s.SelState == -1) {
        box.EndX = v_.CurX;
        box.EndY = v_.CurY;
    }
    return box;
}

} // namespace trimconv
