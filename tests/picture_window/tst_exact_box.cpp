// The keyboard's and the "範囲" menu's boxes: each gives the box it should, and converts to what
// the command line writes for the same rectangle.

#include "box_dialog.h"
#include "cli_run.h"
#include "fixtures.h"
#include "gui_picture_module.h"
#include "picture_module_loader.h"
#include "preview_window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QToolTip>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using namespace trimconv;
using fixtures::makeForm;

namespace {

constexpr int kPictureWidth = fixtures::kStripedWidth;
constexpr int kPictureHeight = fixtures::kStripedHeight;
using fixtures::stripedPicture;

// What trimconv-cli writes for `box` of `image`, run in this process.
std::string commandLineText(const QString& image, const QRect& box) {
    // open_memstream leaves text and size valid only after a flush or fclose, so the buffer is
    // read after fclose(out) below and then freed with std::free, since the stream allocated it.
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    // The run's error output goes to an anonymous temporary file and is dropped when it is closed.
    std::FILE* err = std::tmpfile();
    // These arguments match what openForm sets on the form (TCP, C-Bit, name Spr), so the two
    // outputs can be compared. The box becomes "x,y,w,h"; QRect(3, 2, 4, 3) gives "3,2,4,3".
    const QStringList args{QStringLiteral("trimconv-cli"),
                           QStringLiteral("--rect"),
                           QStringLiteral("%1,%2,%3,%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height()),
                           QStringLiteral("--target"),
                           QStringLiteral("c-bit"),
                           QStringLiteral("--mode"),
                           QStringLiteral("tcp"),
                           QStringLiteral("--name"),
                           QStringLiteral("Spr"),
                           image};
    const int status = runCli(args, out, err);
    std::fclose(out);
    std::fclose(err);
    // A failed run yields a marker text instead of partial output, so the comparison fails with a
    // readable value.
    std::string result = status == 0 ? std::string(text, size) : std::string("(trimconv-cli failed)");
    std::free(text);
    return result;
}

// The read-out for a box; QRect(3, 2, 4, 3) gives "X 3, Y 2, 4 × 3 ピクセル". It is checked against
// both the menu bar label and the start of the preview's size text.
QString readOutText(const QRect& box) {
    return QStringLiteral("X %1, Y %2, %3 × %4 ピクセル").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
}

QLabel* boxReadOut(const Form1& form) {
    return fixtures::control<QLabel>(form, "boxReadOut");
}

// Drags with the left button from cell (x1, y1) to cell (x2, y2), scrolled or not.
void drag(Form1& form, int x1, int y1, int x2, int y2) {
    // A cell maps to x * 4 + 1 in viewPoint's coordinates, one unit past the cell's start, so cell
    // 2 is 9. The rows below show that a drag from cell 2 to cell 6 covers four pixels: the end
    // cell is not included.
    PictureView* view = fixtures::Picture1(form);
    // A buttonless move comes first, so the view has seen the pointer at the start point before
    // the press, as a real mouse would give.
    QMouseEvent arrive(QEvent::MouseMove, QPointF(fixtures::viewPoint(form, x1 * 4 + 1, y1 * 4 + 1)), QPointF(),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &arrive);
    QTest::mousePress(view, Qt::LeftButton, {}, fixtures::viewPoint(form, x1 * 4 + 1, y1 * 4 + 1));
    QTest::mouseMove(view, fixtures::viewPoint(form, x2 * 4 + 1, y2 * 4 + 1));
    QTest::mouseRelease(view, Qt::LeftButton, {}, fixtures::viewPoint(form, x2 * 4 + 1, y2 * 4 + 1));
}

// Both tests run on the whole word, so "Shift+Ctrl+Right" gives both modifiers and "Right" gives
// none.
Qt::KeyboardModifiers modifiersOf(const QString& word) {
    Qt::KeyboardModifiers held;
    if (word.contains(QLatin1String("Shift+"))) {
        held |= Qt::ShiftModifier;
    }
    if (word.contains(QLatin1String("Ctrl+"))) {
        held |= Qt::ControlModifier;
    }
    return held;
}

// Any word that ends in none of Left, Right or Up plays as Down.
Qt::Key arrowOf(const QString& word) {
    if (word.endsWith(QLatin1String("Left"))) {
        return Qt::Key_Left;
    }
    if (word.endsWith(QLatin1String("Right"))) {
        return Qt::Key_Right;
    }
    if (word.endsWith(QLatin1String("Up"))) {
        return Qt::Key_Up;
    }
    return Qt::Key_Down;
}

// Plays a script of steps separated by ";": "drag x1 y1 x2 y2" (cells), "scroll h v", "selectAll"
// (the menu entry), "Ctrl+A" (the key, with the focus outside the label box), "set x y w h" (the
// dialog's answer) or an arrow key such as "Shift+Ctrl+Right" (to the view).
void play(Form1& form, const QString& script, std::optional<QRect>& dialogAnswer) {
    // SkipEmptyParts makes an empty script play nothing and lets a script end with ";".
    for (const QString& rawStep : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // trimmed drops the space after each ";", so " Right" is read as "Right".
        const QStringList words = rawStep.trimmed().split(QLatin1Char(' '));
        // number(i) reads word i as an int; at() needs that word to exist, so each verb must carry
        // its full count of numbers.
        const auto number = [&words](int i) { return words.at(i).toInt(); };
        const QString& verb = words.constFirst();
        if (verb == QLatin1String("drag")) {
            drag(form, number(1), number(2), number(3), number(4));
        } else if (verb == QLatin1String("click")) {
            const QPoint at = fixtures::viewPoint(form, number(1) * 4 + 1, number(2) * 4 + 1);
            QTest::mousePress(fixtures::Picture1(form), Qt::LeftButton, {}, at);
            QTest::mouseRelease(fixtures::Picture1(form), Qt::LeftButton, {}, at);
        } else if (verb == QLatin1String("scroll")) {
            // Scroll values are in image pixels: after "scroll 100 20", cell (2, 1) is pixel (102,
            // 21).
            fixtures::HScroll1(form)->setValue(number(1));
            fixtures::VScroll1(form)->setValue(number(2));
        } else if (verb == QLatin1String("selectAll")) {
            fixtures::control<QAction>(form, "mnuSelectAll")->trigger();
        } else if (verb == QLatin1String("Ctrl+A")) {
            // The focus goes to Command3 first, so the key reaches a control outside the label
            // box.
            fixtures::Command3(form)->setFocus();
            QTest::keyClick(fixtures::Command3(form), Qt::Key_A, Qt::ControlModifier);
        } else if (verb == QLatin1String("set")) {
            // The answer is stored before the action fires, because the stub in openForm returns
            // dialogAnswer_ while the action runs.
            dialogAnswer = QRect(number(1), number(2), number(3), number(4));
            fixtures::control<QAction>(form, "mnuSetBox")->trigger();
        } else {
            QTest::keyClick(fixtures::Picture1(form), arrowOf(verb), modifiersOf(verb));
        }
    }
}

} // namespace

// Each test opens its own form, so no box or scroll carries over from one row to the next.
class ExactBoxTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString imagePath_;
    // Empty until a script's set step fills it; init clears it before each row.
    std::optional<QRect> dialogAnswer_;
    // Written by the stub each time the form asks for a box.
    QRect dialogAsked_; // the box the dialog started from

    // chooseBox is replaced, so no real dialog shows. The stub records the box the form passes in
    // and hands back dialogAnswer_. The options below must match the arguments in commandLineText.
    std::unique_ptr<Form1> openForm() {
        Form1Services services = fixtures::services(imagePath_);
        services.chooseBox = [this](QWidget*, const QRect& current, const QSize&) {
            dialogAsked_ = current;
            return dialogAnswer_;
        };
        auto form = makeForm(std::move(services));
        fixtures::Option2(*form)->click(); // TCP
        fixtures::Option4(*form)->click(); // C-Bit
        fixtures::Text1(*form)->setText(QStringLiteral("Spr"));
        return form;
    }

private slots:
    void initTestCase() {
        // The module is chosen before any picture is saved or loaded.
        usePictureModule(guiPictureModule());
        QVERIFY(dir_.isValid());
        imagePath_ = fixtures::saveImage(dir_, QStringLiteral("stripes.bmp"), stripedPicture());
        QVERIFY(!imagePath_.isEmpty());
    }

    // init runs before every test function and every data row.
    void init() { dialogAnswer_.reset(); }

    void eachCommandGivesItsBox_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QRect>("expected"); // image pixels
        // The drag gives (2, 1, 4, 3); Right and Down then move it to (3, 2).
        QTest::newRow("arrows move by one pixel") << "drag 2 1 6 4; Right; Down" << QRect(3, 2, 4, 3);
        // From (2, 1, 4, 3): Shift+Down sets y to 9, Shift+Right sets x to 10, and Shift+Left sets
        // x back to 2.
        QTest::newRow("Shift+arrows move by a band of eight")
            << "drag 2 1 6 4; Shift+Down; Shift+Right; Shift+Left" << QRect(2, 9, 4, 3);
        // Width goes 4, 5, 6 and height goes 3, 2, while the origin stays at (2, 1).
        QTest::newRow("Shift+Ctrl+arrows move the right and bottom edges")
            << "drag 2 1 6 4; Shift+Ctrl+Right; Shift+Ctrl+Right; Shift+Ctrl+Up" << QRect(2, 1, 6, 2);
        // The drag gives a 2 × 2 box. The first Left makes it 1 wide, and every later press leaves
        // 1.
        QTest::newRow("shrinking stops at one pixel")
            << "drag 2 1 4 3; Shift+Ctrl+Left; Shift+Ctrl+Left; Shift+Ctrl+Left; Shift+Ctrl+Up; Shift+Ctrl+Up"
            << QRect(2, 1, 1, 1);
        // From (1, 2): Shift+Left would give -7 and stops at 0, Shift+Up stops at 0, and Left then
        // stays at 0.
        QTest::newRow("moving stops at the picture's left and top edges")
            << "drag 1 2 5 6; Shift+Left; Shift+Up; Left" << QRect(0, 0, 4, 4);
        // Width goes 8, 9, 10, 11, so the right edge ends at 301, beyond the 300-pixel picture.
        QTest::newRow("growing goes past the picture's right edge as a drag does")
            << "set 290 0 8 2; Shift+Ctrl+Right; Shift+Ctrl+Right; Shift+Ctrl+Right" << QRect(290, 0, 11, 2);
        QTest::newRow("a scrolled box names its image pixels")
            << "scroll 100 20; drag 2 1 6 4; Left" << QRect(101, 21, 4, 3);
        // The whole picture here is 300 × 120.
        QTest::newRow("すべて選択 takes the whole picture") << "selectAll" << QRect(0, 0, 300, 120);
        QTest::newRow("すべて選択 when scrolled") << "scroll 100 20; selectAll" << QRect(0, 0, 300, 120);
        QTest::newRow("Ctrl+A outside the label box") << "Ctrl+A" << QRect(0, 0, 300, 120);
        QTest::newRow("すべて選択 replaces a box") << "drag 2 1 6 4; selectAll" << QRect(0, 0, 300, 120);
        QTest::newRow("範囲を指定 within the view") << "set 5 7 9 10" << QRect(5, 7, 9, 10);
        QTest::newRow("範囲を指定 past the view scrolls to it") << "set 250 100 40 15" << QRect(250, 100, 40, 15);
        QTest::newRow("範囲を指定 left of and above the picture") << "set -5 -3 10 8" << QRect(-5, -3, 10, 8);
        QTest::newRow("範囲を指定 starting one pixel left of the picture") << "set -1 2 4 3" << QRect(-1, 2, 4, 3);
        QTest::newRow("範囲を指定 past the right and bottom edges") << "set 295 115 10 9" << QRect(295, 115, 10, 9);
        QTest::newRow("範囲を指定 wholly beside the picture") << "set -20 -20 5 5" << QRect(-20, -20, 5, 5);
        // Shift+Ctrl+Down makes the height 11, and Right moves x from 5 to 6.
        QTest::newRow("範囲を指定 then an arrow") << "set 5 7 9 10; Shift+Ctrl+Down; Right" << QRect(6, 7, 9, 11);
        // A drag that starts inside the box moves it by (8 − 6, 9 − 8) = (2, 1) and keeps its
        // size.
        QTest::newRow("a set box moves with the mouse") << "set 5 7 9 10; drag 6 8 8 9" << QRect(7, 8, 9, 10);
    }
    void eachCommandGivesItsBox() {
        QFETCH(QString, script);
        QFETCH(QRect, expected);
        auto form = openForm();
        // The preview is switched on before the script runs, so it follows every step.
        fixtures::mnuPreview(*form)->setChecked(true);
        form->activateWindow();
        // The window must be active for the arrow keys to act as they would for a user.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        play(*form, script, dialogAnswer_);
        QCOMPARE(boxReadOut(*form)->text(), readOutText(expected));
        // The preview's size text, with line breaks removed, must begin with the same read-out.
        // QTRY waits while the preview catches up.
        QTRY_VERIFY(form->previewWindow()
                        ->findChild<QLabel*>(QStringLiteral("previewSize"))
                        ->text()
                        .remove(QLatin1Char('\n'))
                        .startsWith(readOutText(expected)));
        // Clicking Command3 converts, and the text form2 holds must match the command line's
        // output for the same rectangle.
        fixtures::Command3(*form)->click();
        QCOMPARE(form->form2()->resultText(), commandLineText(imagePath_, expected));
    }

    // The dialog starts from the box there is, so a box is adjusted rather than typed anew.
    void theDialogStartsFromTheBox() {
        auto form = openForm();
        // Scrolled by (10, 4), the drag from cell (2, 1) covers pixels (12, 5) to (15, 7), so the
        // dialog is asked with (12, 5, 4, 3).
        play(*form, "scroll 10 4; drag 2 1 6 4; set 1 1 1 1", dialogAnswer_);
        QCOMPARE(dialogAsked_, QRect(12, 5, 4, 3));
        play(*form, "drag 20 20 20 20", dialogAnswer_); // a click: a box of no size
        play(*form, "set 1 1 1 1", dialogAnswer_);
        // After a click that leaves no box, the dialog is asked with an empty QRect.
        QCOMPARE(dialogAsked_, QRect());
    }

    // The dialog takes the boxes --rect takes, past the picture's edges too; one it does not take
    // says why and cannot be confirmed.
    void theDialogTakesWhatRectTakes_data() {
        QTest::addColumn<QRect>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("on the picture") << QRect(3, 4, 5, 6) << true;
        QTest::newRow("left of and above it") << QRect(-5, -3, 10, 8) << true;
        QTest::newRow("past its far edges") << QRect(290, 119, 50, 40) << true;
        // The right end is -32768 + 65535 = 32767, the largest end taken.
        QTest::newRow("corners at the 16-bit ends") << QRect(-32768, -32768, 32767 + 32768, 1) << true;
        // 30000 + 2768 = 32768, one past the largest end.
        QTest::newRow("a right edge one past 32767") << QRect(30000, 0, 2768, 1) << false;
        QTest::newRow("an origin below -32768") << QRect(-32769, 0, 5, 5) << false;
        QTest::newRow("no width") << QRect(0, 0, 0, 5) << false;
        // 32767 × 16385 cells is more than 16384 × 16384 = 268435456.
        QTest::newRow("more cells than 16384 x 16384") << QRect(-32768, -32768, 32767, 16385) << false;
    }
    void theDialogTakesWhatRectTakes() {
        QFETCH(QRect, typed);
        QFETCH(bool, taken);
        // With an empty starting box, the dialog starts from the whole picture size passed in.
        BoxDialog dialog(nullptr, QRect(), QSize(300, 120));
        QCOMPARE(dialog.box(), QRect(0, 0, 300, 120));
        dialog.show();
        dialog.X->setValue(typed.x());
        dialog.Y->setValue(typed.y());
        dialog.W->setValue(typed.width());
        dialog.H->setValue(typed.height());
        // box() returns the typed values even when they are refused, so only Ok and the reason
        // label show whether a box is taken.
        QCOMPARE(dialog.box(), typed);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->isEnabled(), taken);
        QCOMPARE(dialog.reason->isVisible(), !taken);
        QCOMPARE(dialog.reason->text().isEmpty(), taken);
        // A starting box that is not empty is given back as it is.
        BoxDialog fromBox(nullptr, QRect(3, 4, 5, 6), QSize(300, 120));
        QCOMPARE(fromBox.box(), QRect(3, 4, 5, 6));
    }

    // A keyed box is the mouse's kind of box: a scroll or the right button clears it, and "変換"
    // then adds nothing.
    void aKeyedBoxClearsAsTheMouseBoxDoes_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("scrolling") << "scroll";
        QTest::newRow("right button") << "right";
    }
    void aKeyedBoxClearsAsTheMouseBoxDoes() {
        QFETCH(QString, how);
        auto form = openForm();
        play(*form, "set 5 7 9 10", dialogAnswer_);
        if (how == "scroll") {
            fixtures::HScroll1(*form)->setValue(1);
        } else {
            // A right-button press anywhere over the view counts as well.
            QTest::mousePress(fixtures::Picture1(*form), Qt::RightButton, {}, fixtures::viewPoint(*form, 200, 200));
        }
        // An empty read-out means the box is gone.
        QVERIFY(boxReadOut(*form)->text().isEmpty());
        play(*form, "Right; Shift+Ctrl+Right", dialogAnswer_); // no box: the keys do nothing
        fixtures::Command3(*form)->click();
        // With no box, converting adds an empty text.
        QCOMPARE(form->form2()->resultText(), std::string());
    }

    // What is drawn, not only the text set: the menu bar gives the read-out the width its text needs,
    // beside the menus and not over them, however short it was before.
    void theReadOutShowsItsWholeText() {
        auto form = openForm();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QLabel* readOut = boxReadOut(*form);
        // The read-out grows longer with each box; the last one gives "X -32768, Y -5, 32767 × 3
        // ピクセル".
        for (const char* script : {"drag 2 1 3 2", "set 250 100 40 15", "set -32768 -5 32767 3"}) {
            play(*form, QString::fromLatin1(script), dialogAnswer_);
            QVERIFY(!readOut->text().isEmpty());
            // The width the label's font needs to draw the whole text; the label's contents must
            // be at least that wide.
            const int advance = readOut->fontMetrics().horizontalAdvance(readOut->text());
            QVERIFY2(readOut->contentsRect().width() >= advance, qPrintable(QStringLiteral("%1: %2 px for %3")
                                                                                .arg(readOut->text())
                                                                                .arg(readOut->contentsRect().width())
                                                                                .arg(advance)));
            QMenuBar* bar = form->menuBar();
            QVERIFY(bar->rect().contains(readOut->geometry()));
            const QRect lastMenu = bar->actionGeometry(fixtures::control<QMenu>(*form, "mnuBox")->menuAction());
            // The label must start at or past the right edge of the mnuBox menu's entry, so it
            // does not cover the menus.
            QVERIFY(readOut->geometry().left() >= lastMenu.right());
        }
    }

    // Right after a picture opens, Ctrl+A and the arrows act on the picture, not the label box.
    void theViewHasTheKeysOnceAPictureOpens() {
        auto form = openForm();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QWidget* focus = QApplication::focusWidget();
        // Right after opening, the focus is already in the view, with no click first.
        QCOMPARE(focus, static_cast<QWidget*>(fixtures::Picture1(*form)));
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focus, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
        // Ctrl+A selects all 300 × 120 pixels, and Shift+Ctrl+Left pulls the right edge in to 299.
        QCOMPARE(boxReadOut(*form)->text(), readOutText(QRect(0, 0, 299, 120)));
        // The label box keeps "Spr", so neither key reached it.
        QCOMPARE(fixtures::Text1(*form)->text(), QStringLiteral("Spr"));
    }

    // "変換" with no box, or with the empty one a click without a drag leaves, adds nothing, and
    // says at the button what it needs; WX and WY show the box a click left as it is, 0 by 0.
    void convertWithoutABoxSaysWhatItNeeds_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("size"); // WX and WY afterwards
        // "," means WX and WY are both empty text when there is no box.
        QTest::newRow("no box") << ""
                                << ",";
        QTest::newRow("a click after a box") << "drag 2 1 6 4; click 9 9"
                                             << "0,0";
        QTest::newRow("a click inside the box keeps it") << "drag 2 1 6 4; click 3 2"
                                                         << "4,3";
    }
    void convertWithoutABoxSaysWhatItNeeds() {
        QFETCH(QString, script);
        QFETCH(QString, size);
        auto form = openForm();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        play(*form, script, dialogAnswer_);
        QCOMPARE(fixtures::Label7(*form)->text() + QLatin1Char(',') + fixtures::Label8(*form)->text(), size);
        fixtures::Command3(*form)->click();
        // Only the row that keeps a 4 × 3 box has anything to convert.
        const bool empty = size != QLatin1String("4,3");
        if (empty) {
            QTRY_VERIFY(QToolTip::isVisible());
            QVERIFY(QToolTip::text().contains(QStringLiteral("ドラッグ")));
            QCOMPARE(form->form2()->resultText(), std::string());
        } else {
            QVERIFY(!QToolTip::isVisible());
            QVERIFY(!form->form2()->resultText().empty());
            // The result is cleared so the final check sees only the text from the later drag.
            form->form2()->setResultText(std::string());
        }
        QToolTip::hideText();
        // Waiting until the tooltip is gone means the check after the next convert refers only to
        // that convert.
        QTRY_VERIFY(!QToolTip::isVisible());
        play(*form, "drag 2 1 6 4", dialogAnswer_);
        fixtures::Command3(*form)->click();
        QVERIFY(!QToolTip::isVisible());
        QVERIFY(!form->form2()->resultText().empty());
    }

    void ctrlAInTheLabelBoxSelectsItsText() {
        auto form = openForm();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        fixtures::Text1(*form)->setFocus();
        // The text is deselected first, so the selection checked below can only come from the key.
        fixtures::Text1(*form)->deselect();
        QTest::keyClick(fixtures::Text1(*form), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(fixtures::Text1(*form)->selectedText(), QStringLiteral("Spr"));
        // Ctrl+A inside the label box makes no picture box.
        QVERIFY(boxReadOut(*form)->text().isEmpty());
    }

    void theRangeCommandsWaitForAPicture() {
        // makeForm with no path opens no picture, so both range commands start disabled.
        auto form = makeForm();
        QVERIFY(!fixtures::control<QAction>(*form, "mnuSelectAll")->isEnabled());
        QVERIFY(!fixtures::control<QAction>(*form, "mnuSetBox")->isEnabled());
        QVERIFY(fixtures::openImage(*form, imagePath_));
        QVERIFY(fixtures::control<QAction>(*form, "mnuSelectAll")->isEnabled());
    }
};

// QTEST_MAIN builds the application and runs each private slot in turn. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ExactBoxTest)
#include "tst_exact_box.moc"
