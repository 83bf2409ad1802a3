#include "window_layout.h"

#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace trimconv {

void placeInTwips(QWidget& control, int left, int top, int width, int height) {
    control.setGeometry(twipsRect(left, top, width, height));
}

QRect wholeOnScreen(const QRect& frame, const QRect& available) {
    QRect placed = frame;
    // Right and bottom first, then left and top, so the top-left corner wins where both cannot.
    if (placed.right() > available.right()) {
        placed.moveRight(available.right());
    }
    if (placed.bottom() > available.bottom()) {
        placed.moveBottom(available.bottom());
    }
    if (placed.left() < available.left()) {
        placed.moveLeft(available.left());
    }
    if (placed.top() < available.top()) {
        placed.moveTop(available.top());
    }
    return placed;
}

QRect besideWindow(const QRect& owner, const QSize& size, const QRect& available) {
    const int roomRight = available.right() - owner.right();
    const int roomLeft = owner.left() - available.left();
    const int roomBelow = available.bottom() - owner.bottom();
    const int roomAbove = owner.top() - available.top();
    QRect placed(QPoint(0, 0), size);
    if (roomRight >= size.width()) {
        placed.moveTopLeft(QPoint(owner.right() + 1, owner.top()));
    } else if (roomLeft >= size.width()) {
        placed.moveTopLeft(QPoint(owner.left() - size.width(), owner.top()));
    } else if (roomBelow >= size.height()) {
        placed.moveTopLeft(QPoint(owner.left(), owner.bottom() + 1));
    } else if (roomAbove >= size.height()) {
        placed.moveTopLeft(QPoint(owner.left(), owner.top() - size.height()));
    } else if (std::max(roomRight, roomLeft) >= std::max(roomBelow, roomAbove)) {
        placed.moveTopLeft(roomRight >= roomLeft ? QPoint(owner.right() + 1, owner.top())
                                                 : QPoint(owner.left() - size.width(), owner.top()));
    } else {
        placed.moveTopLeft(roomBelow >= roomAbove ? QPoint(owner.left(), owner.bottom() + 1)
                                                  : QPoint(owner.left(), owner.top() - size.height()));
    }
    return wholeOnScreen(placed, available);
}

namespace {

void moveOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        return;
    }
    const QRect frame = window.frameGeometry();
    const QRect placed = wholeOnScreen(frame, screen->availableGeometry());
    if (placed.topLeft() != frame.topLeft()) {
        window.move(window.pos() + (placed.topLeft() - frame.topLeft()));
    }
}

} // namespace

void keepOnScreen(QWidget& window) {
    moveOnScreen(window);
    QTimer::singleShot(0, &window, [&window] { moveOnScreen(window); });
}

QFont gothicFont(GothicFace face, double points) {
    QFont font;
    if (face == GothicFace::Proportional) {
        font.setFamilies({QStringLiteral("MS PGothic"), QStringLiteral("ＭＳ Ｐゴシック"),
                          QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP"),
                          QStringLiteral("IPAPGothic"), QStringLiteral("VL PGothic"), QStringLiteral("sans-serif")});
        font.setStyleHint(QFont::SansSerif);
    } else {
        font.setFamilies({QStringLiteral("MS Gothic"), QStringLiteral("ＭＳ ゴシック"),
                          QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic"),
                          QStringLiteral("VL Gothic"), QStringLiteral("Noto Mono"), QStringLiteral("DejaVu Sans Mono"),
                          QStringLiteral("monospace")});
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    font.setPointSizeF(points);
    return font;
}

} // namespace trimconv
