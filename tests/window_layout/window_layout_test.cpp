/*
 * Pins the placement arithmetic of the window layout: moving a frame onto the available area,
 * choosing a side beside an owner, the first place of a new window among parts that must stay in
 * sight, and the two twip-to-pixel roundings. Each case carries its rule text so a failing row
 * names itself.
 */
#include "window_layout.h"

#include <gtest/gtest.h>

namespace trimconv {
namespace {

TEST(WindowLayout, WholeOnScreenMovesJustEnough) {
    struct Case {
        const char* rule;
        QRect frame;
        QRect placed;
    };
    const QRect screen(0, 0, 800, 500); // 1600 x 1000 at twice the scale
    // Worked rows: QRect(36, 134, 693, 452) ends at row 585, past the area's 499, so moveBottom
    // puts its top at 499 - 451 = 48; in the too-tall row the bottom move would put the top at
    // -400, and the later top check pulls it back to 0.
    const Case cases[] = {
        {"a whole window stays", QRect(36, 100, 700, 300), QRect(36, 100, 700, 300)},
        {"a bottom past the screen moves up just enough", QRect(36, 134, 693, 452), QRect(36, 48, 693, 452)},
        {"a right side past the screen moves left just enough", QRect(200, 10, 700, 300), QRect(100, 10, 700, 300)},
        {"a window above the screen moves down", QRect(10, -40, 100, 100), QRect(10, 0, 100, 100)},
        {"a window left of the screen moves right", QRect(-30, 10, 100, 100), QRect(0, 10, 100, 100)},
        {"too tall a window keeps its top on the screen", QRect(10, 50, 100, 900), QRect(10, 0, 100, 900)},
        {"too wide a window keeps its left on the screen", QRect(50, 10, 900, 100), QRect(0, 10, 900, 100)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wholeOnScreen(c.frame, screen), c.placed) << c.rule;
    }
    // The area's edges are used as given, not assumed to start at zero: a right edge of 1579 pulls
    // a frame ending at 1599 left to 1480.
    EXPECT_EQ(wholeOnScreen(QRect(1500, 10, 100, 100), QRect(1280, 0, 300, 900)), QRect(1480, 10, 100, 100))
        << "a second screen's area is kept to as well";
}

TEST(WindowLayout, BesideWindowPrefersTheRightThenTheLeftThenBelow) {
    struct Case {
        const char* rule;
        QRect owner;
        QSize size;
        QRect placed;
    };
    const QRect screen(0, 0, 1600, 1000);
    // Last row traced: the owner leaves 200 pixels on every side, so the tie goes right, to x
    // 1400, and wholeOnScreen then pulls the window back to x 1000.
    const Case cases[] = {
        {"room on the right", QRect(36, 134, 700, 460), QSize(600, 400), QRect(736, 134, 600, 400)},
        {"no room on the right goes left", QRect(900, 100, 650, 460), QSize(600, 400), QRect(300, 100, 600, 400)},
        {"no room either side goes below", QRect(400, 0, 800, 460), QSize(600, 400), QRect(400, 460, 600, 400)},
        {"only above has room", QRect(400, 560, 800, 440), QSize(600, 400), QRect(400, 160, 600, 400)},
        {"beside but pushed up to stay whole", QRect(36, 700, 700, 300), QSize(600, 400), QRect(736, 600, 600, 400)},
        {"no room anywhere takes the widest side, whole", QRect(200, 200, 1200, 600), QSize(600, 400),
         QRect(1000, 200, 600, 400)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(besideWindow(c.owner, c.size, screen), c.placed) << c.rule;
    }
}

TEST(WindowLayout, FirstPlaceLeavesTheOwnersMenusAndViewInSight) {
    struct Case {
        const char* rule;
        QRect available;
        QRect owner;
        QList<QRect> keep; // the owner's menus and view
        QRect placed;
    };
    const QSize preferred(720, 540);
    const QSize minimum(103, 160);
    // The main window's parts as they lie at twice the scale: menus across the top, the controls
    // in a column on the left, the view with its scroll bars right of them.
    const auto partsOf = [](const QRect& main) {
        return QList<QRect>{QRect(main.topLeft(), QSize(main.width(), 24)),
                            QRect(main.topLeft() + QPoint(80, 48), main.bottomRight() - QPoint(4, 3))};
    };
    // At twice the scale on a 1600 x 1000 screen.
    const QRect twice(0, 0, 800, 500);
    const QRect main(36, 48, 693, 452);
    // Second row traced: the place beside overlaps the owner, so the clear strip right of it, x
    // 700 to 999, is chosen; the window takes 300 x 540 there, level with the owner's top at y
    // 100.
    const Case cases[] = {
        {"room beside takes the whole size there", QRect(0, 0, 1600, 1000), QRect(36, 134, 693, 452),
         partsOf(QRect(36, 134, 693, 452)), QRect(729, 134, 720, 540)},
        {"a strip beside the owner narrower than wished is taken, smaller", QRect(0, 0, 1000, 800),
         QRect(0, 100, 700, 700), partsOf(QRect(0, 100, 700, 700)), QRect(700, 100, 300, 540)},
        {"a strip above the owner, against it and level with its left", QRect(0, 0, 800, 700), QRect(50, 400, 700, 300),
         partsOf(QRect(50, 400, 700, 300)), QRect(50, 0, 720, 400)},
        {"strips too narrow beside the owner: the room left of the view, below the menus", twice, main, partsOf(main),
         QRect(0, 72, 116, 428)},
    };
    // Besides the exact result, every placement must lie on the area and touch none of the kept
    // parts.
    for (const Case& c : cases) {
        const QRect placed = firstPlace(c.owner, c.keep, preferred, minimum, c.available);
        EXPECT_EQ(placed, c.placed) << c.rule;
        EXPECT_TRUE(c.available.contains(placed)) << c.rule;
        for (const QRect& part : c.keep) {
            EXPECT_FALSE(placed.intersects(part)) << c.rule;
        }
    }
}

TEST(WindowLayout, FirstPlaceWithNoClearRoomGoesOverTheOwnerWhole) {
    // A minimum just wider than the strip left of the view, and an owner filling the screen.
    const QRect twice(0, 0, 800, 500);
    const QList<QRect> parts{QRect(36, 48, 693, 24), QRect(QPoint(116, 96), QPoint(724, 496))};
    EXPECT_EQ(firstPlace(QRect(36, 48, 693, 452), parts, QSize(720, 540), QSize(117, 160), twice),
              QRect(80, 0, 720, 500))
        << "no strip holds the minimum: beside as far as it goes, no taller than the screen";
    // An owner covering the whole area leaves nothing clear in either pass, so besideWindow's
    // answer comes back: the right side at x 800, pulled back to 500.
    EXPECT_EQ(firstPlace(twice, {twice}, QSize(300, 200), QSize(100, 100), twice), QRect(500, 0, 300, 200))
        << "an owner filling the screen";
}

TEST(WindowLayout, TwipsToNearestPixel) {
    struct Case {
        int twips;
        int pixels;
    };
    // Rounding to the nearest pixel is symmetric about zero: 8 twips gives (8 + 7) / 15 = 1, 7
    // gives 14 / 15 = 0, and -8 gives -15 / 15 = -1, since division truncates toward zero.
    const Case cases[] = {{8895, 593}, {5775, 385}, {10365, 691}, {6420, 428}, {350, 23}, {252, 17},
                          {0, 0},      {7, 0},      {8, 1},       {-7, 0},     {-8, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(twipsToPixels(c.twips), c.pixels) << c.twips << " twips";
    }
}

TEST(WindowLayout, TwipsToPixelsAtLeastCoversTheTwips) {
    struct Case {
        int twips;
        int pixels;
    };
    // Positive twips round up: 15 gives 29 / 15 = 1 and 16 gives 30 / 15 = 2, and even 1 twip
    // needs a whole pixel.
    const Case cases[] = {{6732, 449}, {3300, 220}, {1, 1}, {15, 1}, {16, 2}, {0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(twipsToPixelsAtLeast(c.twips), c.pixels) << c.twips << " twips";
    }
}

} // namespace
} // namespace trimconv
