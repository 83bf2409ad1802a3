#include "window_layout.h"

#include <QApplication>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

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

// The largest rectangle of `available` that meets none of `obstacles`, judged by the part of it a
// window of at most `preferred` would take, and only where that is `minimum` or more; an empty
// rectangle where there is none. Its edges lie on the area's or the obstacles' edges, so trying
// every combination of those finds it.
QRect largestClearRect(const QRect& available, const QList<QRect>& obstacles, const QSize& preferred,
                       const QSize& minimum) {
    QList<int> lefts{available.left()};
    QList<int> rights{available.right()};
    QList<int> tops{available.top()};
    QList<int> bottoms{available.bottom()};
    for (const QRect& obstacle : obstacles) {
        lefts.append(obstacle.right() + 1);
        rights.append(obstacle.left() - 1);
        tops.append(obstacle.bottom() + 1);
        bottoms.append(obstacle.top() - 1);
    }
    QRect best;
    qint64 bestArea = 0;
    for (const int left : lefts) {
        for (const int right : rights) {
            for (const int top : tops) {
                for (const int bottom : bottoms) {
                    const QRect candidate = QRect(QPoint(left, top), QPoint(right, bottom)) & available;
                    const QSize taken = candidate.size().boundedTo(preferred);
                    const qint64 area = qint64{taken.width()} * taken.height();
                    if (candidate.isEmpty() || taken.width() < minimum.width() || taken.height() < minimum.height() ||
                        area <= bestArea) {
                        continue;
                    }
                    const bool clear = std::none_of(obstacles.begin(), obstacles.end(), [&](const QRect& obstacle) {
                        return obstacle.intersects(candidate);
                    });
                    if (clear) {
                        best = candidate;
                        bestArea = area;
                    }
                }
            }
        }
    }
    return best;
}

// One side of a window of `length` inside [low, high] along one axis: against the owner where the
// room lies wholly before or after it, else level with the owner's start where it can be.
int nextTo(int ownerLow, int ownerHigh, int low, int high, int length) {
    if (high < ownerLow) {
        return high + 1 - length;
    }
    if (low > ownerHigh) {
        return low;
    }
    return std::clamp(ownerLow, low, high + 1 - length);
}

// A window of `size` inside `clear`, as close to the owner as it goes.
QRect placeNextTo(const QRect& owner, const QRect& clear, const QSize& size) {
    return {QPoint(nextTo(owner.left(), owner.right(), clear.left(), clear.right(), size.width()),
                   nextTo(owner.top(), owner.bottom(), clear.top(), clear.bottom(), size.height())),
            size};
}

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

QRect firstPlace(const QRect& owner, const QList<QRect>& keepUncovered, const QSize& preferred, const QSize& minimum,
                 const QRect& available) {
    // Never larger than the screen, whatever the window would like.
    const QSize wanted = preferred.boundedTo(available.size());
    const QRect beside = besideWindow(owner, wanted, available);
    if (!beside.intersects(owner)) {
        return beside;
    }
    for (const QList<QRect>& obstacles : {QList<QRect>{owner}, keepUncovered}) {
        const QRect clear = largestClearRect(available, obstacles, wanted, minimum);
        if (!clear.isEmpty()) {
            return placeNextTo(owner, clear, clear.size().boundedTo(wanted));
        }
    }
    return beside;
}

namespace {

// Moves its window back on the screen a few times in the second after it was placed: a window
// manager adds its frame some time after the window shows, and the window need not move or grow
// when it does (the frame grows around it), so there is no event to wait for.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWidget& window) : QObject(&window) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, &window] {
            moveOnScreen(window);
            if (++checks_ == kChecks) {
                deleteLater();
            }
        });
        timer->start(kInterval);
    }

private:
    static constexpr int kInterval = 100; // milliseconds
    static constexpr int kChecks = 10;
    int checks_ = 0;
};

} // namespace

void keepOnScreen(QWidget& window) {
    moveOnScreen(window);
    QTimer::singleShot(0, &window, [&window] { moveOnScreen(window); });
    new FrameWatch(window);
}

QStringList gothicFamilies(GothicFace face) {
    if (face == GothicFace::Proportional) {
        return {QStringLiteral("MS PGothic"),   QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP"),
                QStringLiteral("Noto Sans JP"), QStringLiteral("IPAPGothic"),      QStringLiteral("VL PGothic"),
                QStringLiteral("sans-serif")};
    }
    return {
        QStringLiteral("MS Gothic"),        QStringLiteral("ＭＳ ゴシック"), QStringLiteral("Noto Sans Mono CJK JP"),
        QStringLiteral("IPAGothic"),        QStringLiteral("VL Gothic"),     QStringLiteral("Noto Mono"),
        QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")};
}

QFont gothicFont(GothicFace face, double points) {
    QFont font;
    font.setFamilies(gothicFamilies(face));
    if (face == GothicFace::Proportional) {
        font.setStyleHint(QFont::SansSerif);
    } else {
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    font.setPointSizeF(points);
    return font;
}

namespace {

QFont withGothicFaces(QFont font) {
    font.setFamilies(gothicFamilies(GothicFace::Proportional));
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

void useGothicFacesEverywhere() {
    // The kinds of control a desktop may give fonts of their own (menus, tooltips, message boxes);
    // setting the application's font drops them, so they are read first and set again with the faces.
    static constexpr const char* kClasses[] = {
        "QMenu",       "QMenuBar",    "QMenuItem",    "QMessageBox",           "QLabel",
        "QTipLabel",   "QTitleBar",   "QStatusBar",   "QMdiSubWindowTitleBar", "QDockWidgetTitle",
        "QPushButton", "QCheckBox",   "QRadioButton", "QToolButton",           "QAbstractItemView",
        "QListView",   "QHeaderView", "QListBox",     "QComboMenuItem",        "QComboLineEdit",
        "QSmallFont",  "QMiniFont"};
    const QFont application = QApplication::font();
    std::vector<std::pair<const char*, QFont>> own;
    for (const char* name : kClasses) {
        const QFont font = QApplication::font(name);
        if (font != application) {
            own.emplace_back(name, font);
        }
    }
    QApplication::setFont(withGothicFaces(application));
    for (const auto& [name, font] : own) {
        QApplication::setFont(withGothicFaces(font), name);
    }
}

} // namespace trimconv
