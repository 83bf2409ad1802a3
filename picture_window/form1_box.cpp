// The main window's box: the mouse and the keys that draw, move and size it, the commands that set
// it exactly, and what the window says about it.
#include "Form1.h"

#include "box_rule.h"
#include "frame_outlines.h"
#include "picture_view.h"
#include "preview_plumbing.h"
#include "view_geometry.h"
#include "wheel_scroll.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace trimconv {

void Form1::DrawSelectionBox(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d) {
    const OutlineCorners corners = boxOutline(a, b, c, d, v_.Zoom);
    Picture1->drawOutline(corners.left, corners.top, corners.right, corners.bottom);
}

void Form1::showStep(const ToolStep& step) {
    for (const auto& box : step.outlines) {
        DrawSelectionBox(box[0], box[1], box[2], box[3]);
    }
    if (step.pointerMoved) {
        Label3->setText(QString::number(v_.CurX + HScroll1->value()));
        Label4->setText(QString::number(v_.CurY + VScroll1->value()));
    }
    if (step.size == ToolStep::SizeReadOut::Shown) {
        Label7->setText(QString::number(std::abs(v_.sel.StartX - v_.CurX)));
        Label8->setText(QString::number(std::abs(v_.sel.StartY - v_.CurY)));
    } else if (step.size == ToolStep::SizeReadOut::Finished) {
        Label7->setText(QString::number(std::abs(v_.sel.EndX - v_.sel.StartX)));
        Label8->setText(QString::number(std::abs(v_.sel.EndY - v_.sel.StartY)));
    } else if (step.size == ToolStep::SizeReadOut::Cleared) {
        Label7->clear();
        Label8->clear();
    }
    if (step.boxChanged) {
        followBox();
    }
}

std::optional<QRect> Form1::boxInImage() const {
    const std::optional<Selection> box = tool_.shownBox();
    if (!box) {
        return std::nullopt;
    }
    const QPoint origin = conversionInput().boxOrigin(*box);
    return QRect(origin.x(), origin.y(), std::abs(box->EndX - box->StartX), std::abs(box->EndY - box->StartY));
}

void Form1::followBox() {
    // Moving or growing the box keeps its split; clearing it, drawing a new one or scrolling ends
    // it, as does growing it past every frame.
    if (document_->split() && (v_.sel.SelState != 1 || v_.sel.StartX == -1 || !frameLayout())) {
        document_->setSplit(std::nullopt);
    }
    const std::optional<FrameLayout> layout = frameLayout();
    const QSize client(Picture1->clientWidth(), Picture1->clientHeight());
    // A font's glyph cells stay outlined under a box drawn over them.
    Picture1->setFrameOutlines(layout              ? frameOutlines(*layout, client, v_.Zoom)
                               : document_->font() ? placedOutlines(glyphCellsInView(), client, v_.Zoom)
                                                   : QList<QRect>());
    boxReadOut->setText(glyphsTaken()
                            ? glyphsReadOutText(*document_->font())
                            : boxReadOutText(boxInImage(), layout, document_->frameShown(), document_->frameCount()));
    // The menu bar places its corner widget only when its items change, which in a fixed window
    // they seldom do: the read-out would keep the width it had while empty and show "X (".
    resizeCornerReadOut();
    preview_->changed();
}

void Form1::resizeCornerReadOut() {
    if (boxReadOut->width() < boxReadOut->sizeHint().width()) {
        // Setting the corner widget again is what makes the menu bar lay it out anew.
        menuBar()->setCornerWidget(boxReadOut, Qt::TopRightCorner);
    }
}

void Form1::placeBox(const QRect& imageBox) {
    // Scrolling clears any box, so it comes first; the origin is brought into sight only when it
    // is out of it, so a box set within the view keeps the view where the user left it.
    const PictureClip& clip = document_->view().clip();
    if (imageBox.x() < clip.clipOrigin.x() || imageBox.x() >= clip.clipOrigin.x() + clip.clipSize.width()) {
        HScroll1->setValue(imageBox.x());
    }
    if (imageBox.y() < clip.clipOrigin.y() || imageBox.y() >= clip.clipOrigin.y() + clip.clipSize.height()) {
        VScroll1->setValue(imageBox.y());
    }
    const std::array<std::int16_t, 4> cells = document_->view().cellsFor(imageBox);
    // A start column of -1 means "no box"; a box whose left edge is there starts from its right edge
    // instead, as one dragged leftwards does.
    if (cells[0] == -1) {
        showStep(tool_.SetBox(cells[2], cells[1], cells[0], cells[3]));
    } else {
        showStep(tool_.SetBox(cells[0], cells[1], cells[2], cells[3]));
    }
    // The arrows go on from here.
    Picture1->setFocus(Qt::OtherFocusReason);
}

void Form1::mnuSelectAll_Click() {
    if (document_->hasImage()) {
        document_->setSplit(std::nullopt);
        placeBox(document_->view().clip().image.rect());
    }
}

void Form1::mnuSetBox_Click() {
    const QImage& image = document_->view().clip().image;
    if (image.isNull() || !services_.chooseBox) {
        return;
    }
    // The dialog starts from the box there is; a click that made no box leaves it nothing to start from.
    const QRect current = boxInImage().value_or(QRect());
    const std::optional<QRect> chosen = services_.chooseBox(this, current.isEmpty() ? QRect() : current, image.size());
    // The dialog gives only boxes the rule takes; anything else is refused all the same.
    if (chosen && checkBox(chosen->x(), chosen->y(), chosen->width(), chosen->height()) == BoxFault::None) {
        document_->setSplit(std::nullopt);
        placeBox(*chosen);
    }
}

void Form1::Picture1_KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    int dx = 0;
    int dy = 0;
    switch (key) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        return;
    }
    // Arrows on the keypad carry the keypad flag; they mean the same.
    const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (held == (Qt::ShiftModifier | Qt::ControlModifier)) {
        showStep(tool_.GrowBox(dx, dy, document_->view().room()));
    } else if (held == Qt::ShiftModifier) {
        showStep(tool_.MoveBox(dx * 8, dy * 8, document_->view().room()));
    } else if (held == Qt::NoModifier) {
        showStep(tool_.MoveBox(dx, dy, document_->view().room()));
    }
}

void Form1::Picture1_MouseDown(int Button, float X, float Y) {
    showStep(tool_.MouseDown(Button, X, Y));
}

void Form1::Picture1_MouseMove(int /*Button*/, float X, float Y) {
    showStep(tool_.MouseMove(X, Y));
}

void Form1::Picture1_MouseUp(int Button, float X, float Y) {
    showStep(tool_.MouseUp(Button, X, Y));
}

void Form1::Picture1_Wheel(QPoint angleDelta, Qt::KeyboardModifiers modifiers) {
    // Ctrl, Alt or Meta with the wheel mean something other than scrolling.
    if ((modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        return;
    }
    const bool across = (modifiers & Qt::ShiftModifier) != 0;
    const int lines = QApplication::wheelScrollLines();
    const int lineCells = wheelLineCells(v_.Zoom);
    const auto turn = [lines, lineCells](QScrollBar* bar, int delta, int& pending) {
        if (delta == 0) {
            return;
        }
        const WheelStep step = wheelStep(pending, delta, lines, lineCells);
        pending = step.pending;
        // However fast the wheel spins, one event moves at most a page, as the bar's own arrows would.
        const int cells = std::clamp(step.cells, -bar->pageStep(), bar->pageStep());
        if (cells != 0) {
            // Through the bar: its change handler redraws the view and clears the box.
            bar->setValue(bar->value() + cells);
        }
    };
    turn(HScroll1, angleDelta.x() + (across ? angleDelta.y() : 0), wheelPending_.rx());
    turn(VScroll1, across ? 0 : angleDelta.y(), wheelPending_.ry());
}

} // namespace trimconv
