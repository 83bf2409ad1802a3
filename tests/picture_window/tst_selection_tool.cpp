// The selection tool driven by mouse events on Picture1: state, read-outs, and the boxes left on
// the view, checked pixel by pixel against an outline drawn independently here.
#include "fixtures.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <vector>

using fixtures::makeForm;
using trimconv::Form1;

namespace {

// Two corner cells in either order; expectedView sorts them with min and max, so {20, 15, 10, 10}
// and {10, 10, 20, 15} draw the same box.
struct Box {
    int a, b, c, d; // two corner cells, in any order
};
using Boxes = std::vector<Box>;

// The view as it must look: white, with each box's dotted outline inverted. The outline runs
// through view pixels (left*4, top*4) and (right*4+1, bottom*4+1); every other pixel is inked.
QImage expectedView(const Boxes& boxes) {
    // The view is 589 by 381 pixels. The loop bounds clip any part of a box outside it, so a box
    // from cell -3 starts at pixel -12 and is checked only from pixel 0.
    QImage view(589, 381, QImage::Format_RGB32);
    view.fill(Qt::white);
    for (const Box& box : boxes) {
        const int left = std::min(box.a, box.c) * 4;
        // The +1 moves the far edge one pixel past the start of its cell, so cells 10 to 20 give
        // an outline from pixel 40 to pixel 81.
        const int right = std::max(box.a, box.c) * 4 + 1;
        const int top = std::min(box.b, box.d) * 4;
        const int bottom = std::max(box.b, box.d) * 4 + 1;
        for (int y = std::max(top, 0); y <= std::min(bottom, 380); ++y) {
            for (int x = std::max(left, 0); x <= std::min(right, 588); ++x) {
                const bool edge = x == left || x == right || y == top || y == bottom;
                // Only pixels where x + y is even flip, which makes the line dotted. The corner at
                // (40, 40) is inked because 80 is even.
                if (edge && (x + y) % 2 == 0) {
                    // XOR with 0xFFFFFF inverts red, green and blue and keeps the top byte, so
                    // white becomes black. Where two boxes ink the same pixel, it goes back to
                    // white.
                    view.setPixel(x, y, view.pixel(x, y) ^ 0x00FFFFFFU);
                }
            }
        }
    }
    return view;
}

// Plays a script of mouse events on the view. Steps are separated by ';': "L+ x y" and "L- x y"
// press and release the left button, "R+"/"R-" the right one, "M x y" moves, "D x y" is the
// double-click that replaces a second press. x and y are in cells (view pixels / 4) and may have
// fractions, so "13.5" is view pixel 54. Before a press with no button held the pointer first
// hovers there, as a real one does: the view tracks it and the band erase relies on that.
void hover(Form1& form, QPoint at) {
    // The event sets only the local position and leaves the global one at the default point. It
    // holds no buttons, so the view tracks the pointer without drawing.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(fixtures::Picture1(form), &move);
}

// Fails through QVERIFY/QFAIL: callers check QTest::currentTestFailed() afterwards.
void play(Form1& form, const QString& script) {
    // These are the buttons the script holds at this point. Only a press made while none is held
    // hovers first.
    Qt::MouseButtons held;
    for (const QString& step : script.split(';')) {
        // Empty parts are dropped, so doubled spaces and the trailing "; " of a prefix such as box
        // do no harm, and an empty step is skipped.
        const QStringList parts = step.trimmed().split(' ', Qt::SkipEmptyParts);
        if (parts.isEmpty()) {
            continue;
        }
        // On failure QVERIFY2 returns from play, so a malformed step ends the script there.
        QVERIFY2(parts.size() == 3, qPrintable(step));
        // A cell value times four gives view pixels, for example 5.75 * 4 = 23 and -2.5 * 4 = -10.
        // fixtures::viewPoint then places those pixels on Picture1.
        const QPoint at = fixtures::viewPoint(form, qRound(parts[1].toDouble() * 4), qRound(parts[2].toDouble() * 4));
        const QString& what = parts[0];
        // A double-click stands in for a press, so it also marks the left button as held.
        if (what.endsWith('+') || what == "D") {
            if (held == Qt::NoButton) {
                hover(form, at);
            }
            held |= what.startsWith('R') ? Qt::RightButton : Qt::LeftButton;
        } else if (what.endsWith('-')) {
            // Only the released button is cleared, so after "L+ ...; R+ ...; R- ..." the left
            // button still counts as down.
            held &= what.startsWith('R') ? ~Qt::MouseButtons(Qt::RightButton) : ~Qt::MouseButtons(Qt::LeftButton);
        }
        if (what == "L+") {
            QTest::mousePress(fixtures::Picture1(form), Qt::LeftButton, {}, at);
        } else if (what == "L-") {
            QTest::mouseRelease(fixtures::Picture1(form), Qt::LeftButton, {}, at);
        } else if (what == "R+") {
            QTest::mousePress(fixtures::Picture1(form), Qt::RightButton, {}, at);
        } else if (what == "R-") {
            QTest::mouseRelease(fixtures::Picture1(form), Qt::RightButton, {}, at);
        } else if (what == "D") {
            QTest::mouseDClick(fixtures::Picture1(form), Qt::LeftButton, {}, at);
        } else if (what == "M") {
            QTest::mouseMove(fixtures::Picture1(form), at);
        } else {
            // QFAIL returns from play, so no later step runs.
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

} // namespace

// This lets Boxes be used as a test data column and fetched with QFETCH.
Q_DECLARE_METATYPE(Boxes)

class SelectionToolTest : public QObject {
    Q_OBJECT

private slots:
    void stateTable_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<int>>("corners"); // StartX, StartY, EndX, EndY
        QTest::addColumn<int>("SelState");
        QTest::addColumn<int>("Moving");
        QTest::addColumn<Boxes>("shown");
        QTest::addColumn<QString>("size"); // Label7 and Label8

        // This prefix draws and releases the box from cell 10,10 to cell 20,15. Later rows append
        // their own steps to it.
        const QString box = "L+ 10 10; M 20 15; L- 20 15; ";
        // While drawing, SelState is -1, End stays 0,0, and both size labels are empty, so the
        // joined text is a single space.
        QTest::newRow("press: corner box, drawing")
            << "L+ 10 10" << QList<int>{10, 10, 0, 0} << -1 << 0 << Boxes{{10, 10, 10, 10}} << " ";
        QTest::newRow("drag down-right") << box << QList<int>{10, 10, 20, 15} << 1 << 0 << Boxes{{10, 10, 20, 15}}
                                         << "10 5";
        QTest::newRow("band follows the pointer")
            << "L+ 10 10; M 30 30; M 12 40; M 20 15; L- 20 15" << QList<int>{10, 10, 20, 15} << 1 << 0
            << Boxes{{10, 10, 20, 15}} << "10 5";
        QTest::newRow("reversed drag is ordered") << "L+ 20 15; M 10 10; L- 10 10" << QList<int>{10, 10, 20, 15} << 1
                                                  << 0 << Boxes{{10, 10, 20, 15}} << "10 5";
        // Pixels 23 and 21 both fall in cell 5, so the positions are floored to cells, the box is
        // one cell wide, and the size reads 0 0.
        QTest::newRow("press and release on one cell shows the empty box as it is")
            << "L+ 5.75 5.75; L- 5.25 5" << QList<int>{5, 5, 5, 5} << 1 << 0 << Boxes{{5, 5, 5, 5}} << "0 0";
        QTest::newRow("grab inside") << box + "L+ 12 12" << QList<int>{10, 10, 20, 15} << 1 << 1
                                     << Boxes{{10, 10, 20, 15}} << "10 5";
        // Cell 20.75 is pixel 83, past the drawn edge at pixel 81 but still inside cell 20, so the
        // press still grabs the box.
        QTest::newRow("grab on the right-bottom edge cell")
            << box + "L+ 20.75 15.75" << QList<int>{10, 10, 20, 15} << 1 << 1 << Boxes{{10, 10, 20, 15}} << "10 5";
        QTest::newRow("grab on the left-top edge cell")
            << box + "L+ 10 10" << QList<int>{10, 10, 20, 15} << 1 << 1 << Boxes{{10, 10, 20, 15}} << "10 5";
        // Grabbed in cell 12: a move to 12 + d cells shifts by d rounded half to even.
        QTest::newRow("drag +1.5 moves 2") << box + "L+ 12 12; M 13.5 12; L- 13.5 12" << QList<int>{12, 10, 22, 15} << 1
                                           << 0 << Boxes{{12, 10, 22, 15}} << "10 5";
        // A drag of 2.5 cells is 10 pixels, and rounding half to even makes it 2 cells, the same
        // as a drag of 1.5 cells.
        QTest::newRow("drag +2.5 moves 2") << box + "L+ 12 12; M 12 14.5; L- 12 14.5" << QList<int>{10, 12, 20, 17} << 1
                                           << 0 << Boxes{{10, 12, 20, 17}} << "10 5";
        QTest::newRow("drag +0.5 stays") << box + "L+ 12 12; M 12.5 12.5; L- 12.5 12.5" << QList<int>{10, 10, 20, 15}
                                         << 1 << 0 << Boxes{{10, 10, 20, 15}} << "10 5";
        QTest::newRow("drag -0.5 stays") << box + "L+ 12 12; M 11.5 11.5; L- 11.5 11.5" << QList<int>{10, 10, 20, 15}
                                         << 1 << 0 << Boxes{{10, 10, 20, 15}} << "10 5";
        QTest::newRow("drag -1.5 moves -2") << box + "L+ 12 12; M 10.5 10.5; L- 10.5 10.5" << QList<int>{8, 8, 18, 13}
                                            << 1 << 0 << Boxes{{8, 8, 18, 13}} << "10 5";
        // Each move counts from the one before: +1,0 then +1,+1 then +2,0 add up to +4,+1, so the
        // box moves from 10,10–20,15 to 14,11–24,16.
        QTest::newRow("drag in steps") << box + "L+ 12 12; M 13 12; M 14 13; M 16 13; L- 16 13"
                                       << QList<int>{14, 11, 24, 16} << 1 << 0 << Boxes{{14, 11, 24, 16}} << "10 5";
        // A press outside takes the new Start, but End keeps 20,15 and the size still reads 10 5
        // until the pointer moves.
        QTest::newRow("press outside starts anew")
            << box + "L+ 30 30" << QList<int>{30, 30, 20, 15} << -1 << 0 << Boxes{{30, 30, 30, 30}} << "10 5";
        QTest::newRow("second box replaces the first")
            << box + "L+ 30 30; M 25 40; L- 25 40" << QList<int>{25, 30, 30, 40} << 1 << 0 << Boxes{{25, 30, 30, 40}}
            << "5 10";
        // The right button sets Start to -1,-1 and SelState to 0, erases the outline and blanks
        // the size.
        QTest::newRow("right press clears a complete box")
            << box + "R+ 50 50; R- 50 50" << QList<int>{-1, -1, 20, 15} << 0 << 0 << Boxes{} << " ";
        // The same reset happens while drawing, but the band already inverted on the view is left
        // in place.
        QTest::newRow("right press while drawing leaves the band")
            << "L+ 10 10; M 20 15; R+ 20 15" << QList<int>{-1, -1, 0, 0} << 0 << 0 << Boxes{{10, 10, 20, 15}} << " ";
        // A release with nothing begun still stores End and sets SelState to 1, but draws nothing.
        QTest::newRow("left release with no selection")
            << "L- 7 8" << QList<int>{-1, -1, 7, 8} << 1 << 0 << Boxes{} << " ";
        // Pixel -10 floors to cell -3, not -2, so Start becomes -3,-3, and expectedView checks
        // only the part of the box from pixel 0 on.
        QTest::newRow("past the view edge") << "L+ 140 90; M -3 -2.5; L- -3 -2.5" << QList<int>{-3, -3, 140, 90} << 1
                                            << 0 << Boxes{{-3, -3, 140, 90}} << "143 93";
        // Pixel 700 and pixel 500 lie past the view, so only parts of the left and top edges are
        // drawn.
        QTest::newRow("beyond the far edge") << "L+ 140 90; M 175 125; L- 175 125" << QList<int>{140, 90, 175, 125} << 1
                                             << 0 << Boxes{{140, 90, 175, 125}} << "35 35";
        QTest::newRow("double-click inside keeps the box")
            << box + "L+ 12 12; L- 12 12; D 12 12; L- 12 12" << QList<int>{10, 10, 20, 15} << 1 << 0
            << Boxes{{10, 10, 20, 15}} << "10 5";
        QTest::newRow("double-click outside leaves an empty box and says so")
            << box + "L+ 30 30; L- 30 30; D 30 30; L- 30 30" << QList<int>{30, 30, 30, 30} << 1 << 0
            << Boxes{{30, 30, 30, 30}} << "0 0";
    }
    void stateTable() {
        QFETCH(QString, script);
        QFETCH(QList<int>, corners);
        QFETCH(int, SelState);
        QFETCH(int, Moving);
        QFETCH(Boxes, shown);
        QFETCH(QString, size);
        // Every row starts from a new form, so no row depends on the state another row left
        // behind.
        auto form = makeForm();
        play(*form, script);
        // The comparisons are skipped after a failed script, so the script's own message is the
        // one reported.
        if (QTest::currentTestFailed()) {
            return;
        }
        const auto& v = form->variables();
        QCOMPARE(QList<int>({v.sel.StartX, v.sel.StartY, v.sel.EndX, v.sel.EndY}), corners);
        QCOMPARE(int{v.sel.SelState}, SelState);
        QCOMPARE(int{v.Moving}, Moving);
        // The two labels are joined with a space, so two empty labels compare equal to " ".
        QCOMPARE(fixtures::Label7(*form)->text() + " " + fixtures::Label8(*form)->text(), size);
        const QImage want = expectedView(shown);
        const QImage& got = fixtures::Picture1(*form)->backing();
        // The whole image is compared first. The pixel loop runs only when the images differ, and
        // it stops at the first bad pixel with its position and both colours.
        if (got != want) {
            for (int y = 0; y < 381; ++y) {
                for (int x = 0; x < 589; ++x) {
                    QVERIFY2(got.pixel(x, y) == want.pixel(x, y),
                             qPrintable(QStringLiteral("view pixel %1,%2 is %3, should be %4")
                                            .arg(x)
                                            .arg(y)
                                            .arg(got.pixel(x, y), 0, 16)
                                            .arg(want.pixel(x, y), 0, 16)));
                }
            }
        }
    }

    void readOutsFollowThePointer_data() {
        QTest::addColumn<QPointF>("at"); // client pixels
        QTest::addColumn<QString>("readout");
        // Client pixel 41 floors to cell 10 and 22.5 to cell 5.
        QTest::newRow("inside") << QPointF(41, 22.5) << "10 5";
        QTest::newRow("cell edge") << QPointF(44, 24) << "11 6";
        // Pixel -0.5 reads as cell -1, so the read-out floors instead of truncating toward zero.
        QTest::newRow("left of the view") << QPointF(-0.5, 3) << "-1 0";
        // 1000 / 4 = 250: the read-out is not clamped to the view's width.
        QTest::newRow("far right") << QPointF(1000, 100) << "250 25";
    }
    void readOutsFollowThePointer() {
        QFETCH(QPointF, at);
        QFETCH(QString, readout);
        auto form = makeForm();
        // No button held: the read-outs follow, nothing is drawn.
        QMouseEvent move(QEvent::MouseMove, QPointF(fixtures::Picture1(*form)->clientOrigin()) + at, QPointF(),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // The client origin is added, so at is measured from Picture1's client area rather than
        // its widget corner.
        QApplication::sendEvent(fixtures::Picture1(*form), &move);
        QCOMPARE(fixtures::Label3(*form)->text() + " " + fixtures::Label4(*form)->text(), readout);
        QCOMPARE(fixtures::Label7(*form)->text(), QString());
        QCOMPARE(fixtures::Picture1(*form)->backing(), expectedView({}));
    }

    void doubleClickConverts_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("result");
        const QString box = "L+ 10 10; M 12 11; L- 12 11; ";
        // Two white cells by one on the empty view.
        QTest::newRow("inside the box") << box + "L+ 11 10; L- 11 10; D 11 10; L- 11 10"
                                        << "Name:\r\n\t.byte\t0x01,0x00\r\n\t.byte\t0x00,0x00\r\n\r\n";
        // A double-click outside the box converts nothing, and Form2 stays hidden because its
        // result is empty.
        QTest::newRow("outside the box") << box + "L+ 40 40; L- 40 40; D 40 40; L- 40 40"
                                         << "";
        QTest::newRow("with nothing selected") << "D 40 40; L- 40 40"
                                               << "";
    }
    void doubleClickConverts() {
        QFETCH(QString, script);
        QFETCH(QString, result);
        auto form = makeForm();
        play(*form, script);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(QString::fromStdString(form->form2()->resultText()), result);
        QCOMPARE(form->form2()->isVisible(), !result.isEmpty());
    }

    void boxesNeverTouchTheSamplePoints() {
        // Whatever boxes are drawn, the colour at offset 2 of every cell stays the picture's.
        auto form = makeForm();
        // copy() takes a separate image, so later drawing into the backing cannot change this
        // snapshot.
        const QImage before = fixtures::Picture1(*form)->backing().copy();
        for (const char* script :
             {"L+ 3 4; M 50 60; M 146 94; M -2 -2; M 70 20", "R+ 0 0; R- 0 0; L+ 100 80; M 20 10"}) {
            play(*form, QString::fromLatin1(script));
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        const QImage& now = fixtures::Picture1(*form)->backing();
        // This makes sure something was drawn, so the sample check below cannot pass on an
        // untouched view.
        QVERIFY(now != before);
        // Offsets 2, 6, 10 and so on are the third pixel of each cell. expectedView puts outlines
        // only on pixels 4n and 4n+1, so no edge reaches these.
        for (int y = 2; y < 381; y += 4) {
            for (int x = 2; x < 589; x += 4) {
                QCOMPARE(now.pixel(x, y), before.pixel(x, y));
            }
        }
    }
};

QTEST_MAIN(SelectionToolTest)
#include "tst_selection_tool.moc"
