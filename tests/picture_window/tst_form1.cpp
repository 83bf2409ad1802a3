// The main window: layout, start-up, loading, scrolling, settings, bad files, drops and the
// conversion started from the window.
#include "fixtures.h"
#include "test_files.h"

#include "Form3.h"
#include "load_messages.h"
#include "picture_loading.h"

#include <QBuffer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <map>

using fixtures::makeForm;
using fixtures::viewPoint;
using trimconv::Form1;

namespace {

// Everything a failed load must leave alone.
struct Snapshot {
    QImage view;
    // QImage::cacheKey identifies the image data, so an equal key after a failed load shows the
    // clip still holds the same picture and not an equal-looking replacement.
    qint64 image = 0;
    QPoint clipOrigin;
    QSize clipSize, stretchSize;
    // Value, maximum and page step of each bar are kept, because a failed load must not reset the
    // scroll position or the ranges that an earlier load worked out.
    int hValue = 0, hMax = 0, hPage = 0, vValue = 0, vMax = 0, vPage = 0;
    // isHidden reads the bar's own hidden flag, which does not depend on whether the window itself
    // is on screen.
    bool hShown = false, vShown = false;
    // The whole variable set is copied, but compare only reads the selection fields, so zoom and
    // any other members are not part of the check.
    trimconv::Form1Variables vars;

    static Snapshot of(const Form1& form) {
        Snapshot s;
        // copy() makes a deep copy, so painting done later on the live backing cannot change the
        // stored view.
        s.view = fixtures::Picture1(form)->backing().copy();
        s.image = form.pictureClip().image.cacheKey();
        s.clipOrigin = form.pictureClip().clipOrigin;
        s.clipSize = form.pictureClip().clipSize;
        s.stretchSize = form.pictureClip().stretchSize;
        s.hValue = fixtures::HScroll1(form)->value();
        s.hMax = fixtures::HScroll1(form)->maximum();
        s.hPage = fixtures::HScroll1(form)->pageStep();
        s.hShown = !fixtures::HScroll1(form)->isHidden();
        s.vValue = fixtures::VScroll1(form)->value();
        s.vMax = fixtures::VScroll1(form)->maximum();
        s.vPage = fixtures::VScroll1(form)->pageStep();
        s.vShown = !fixtures::VScroll1(form)->isHidden();
        s.vars = form.variables();
        return s;
    }
    // Compares with QCOMPARE: callers check QTest::currentTestFailed() afterwards.
    void compare(const Snapshot& o) const {
        QCOMPARE(view, o.view);
        QCOMPARE(image, o.image);
        QCOMPARE(clipOrigin, o.clipOrigin);
        QCOMPARE(clipSize, o.clipSize);
        QCOMPARE(stretchSize, o.stretchSize);
        QCOMPARE(hValue, o.hValue);
        QCOMPARE(hMax, o.hMax);
        QCOMPARE(hPage, o.hPage);
        QCOMPARE(hShown, o.hShown);
        QCOMPARE(vValue, o.vValue);
        QCOMPARE(vMax, o.vMax);
        QCOMPARE(vPage, o.vPage);
        QCOMPARE(vShown, o.vShown);
        // Only the box's corners and its state are compared. A failed load that cleared or moved
        // the box shows up here even when the picture looks the same.
        QCOMPARE(vars.sel.StartX, o.vars.sel.StartX);
        QCOMPARE(vars.sel.StartY, o.vars.sel.StartY);
        QCOMPARE(vars.sel.EndX, o.vars.sel.EndX);
        QCOMPARE(vars.sel.EndY, o.vars.sel.EndY);
        QCOMPARE(vars.sel.SelState, o.vars.sel.SelState);
    }
};

// Drags a box from cell (x1, y1) to cell (x2, y2) with the left button, the pointer first
// arriving over the first cell as a real one would.
void dragBox(Form1& form, int x1, int y1, int x2, int y2) {
    // The target is cell (x1, y1): at 4 view pixels per cell, the +1 puts the point one pixel
    // inside the cell, so cell (1, 1) is hit at view pixel (5, 5) rather than on its edge.
    QMouseEvent arrive(QEvent::MouseMove, QPointF(viewPoint(form, x1 * 4 + 1, y1 * 4 + 1)), QPointF(), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(fixtures::Picture1(form), &arrive);
    // Press, move and release all use the same +1 offset, so dragging to cell (5, 5) ends at view
    // pixel (21, 21).
    QTest::mousePress(fixtures::Picture1(form), Qt::LeftButton, {}, viewPoint(form, x1 * 4 + 1, y1 * 4 + 1));
    QTest::mouseMove(fixtures::Picture1(form), viewPoint(form, x2 * 4 + 1, y2 * 4 + 1));
    QTest::mouseRelease(fixtures::Picture1(form), Qt::LeftButton, {}, viewPoint(form, x2 * 4 + 1, y2 * 4 + 1));
}

// This returns null when the form has made no error box with that object name, which is how the
// tests tell a failed load from one that was never tried.
QMessageBox* loadError(const Form1& form) {
    return form.findChild<QMessageBox*>(QStringLiteral("loadError"));
}

} // namespace

// The test data files go into dir_, and rows reuse file names such as "load.bmp", so each row
// overwrites the previous row's file.
class Form1Test : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void controlsSitAtTheirLayoutPlaces_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("Picture1") << "Picture1" << QRect(80, 24, 593, 385);
        QTest::newRow("Text1") << "Text1" << QRect(80, 0, 593, 19);
        QTest::newRow("Label9") << "Label9" << QRect(16, 0, 57, 17);
        QTest::newRow("Frame2") << "Frame2" << QRect(8, 104, 65, 73);
        QTest::newRow("Option2 in Frame1") << "Option2" << QRect(8, 40, 49, 23);
        QTest::newRow("Command3") << "Command3" << QRect(8, 200, 65, 49);
        QTest::newRow("VScroll1") << "VScroll1" << QRect(672, 24, 17, 385);
        QTest::newRow("HScroll1") << "HScroll1" << QRect(80, 408, 591, 17);
        QTest::newRow("Label8") << "Label8" << QRect(32, 392, 41, 17);
        QTest::newRow("StatusBar1") << "StatusBar1" << QRect(0, 426, 691, 2);
    }
    // Each row names a control; the map turns that name into the widget, and its geometry is
    // compared in the parent's pixels.
    void controlsSitAtTheirLayoutPlaces() {
        QFETCH(QString, control);
        QFETCH(QRect, geometry);
        auto form = makeForm();
        const std::map<QString, QWidget*> controls = {
            {"Picture1", fixtures::Picture1(*form)}, {"Text1", fixtures::Text1(*form)},
            {"Label9", fixtures::Label9(*form)},     {"Frame2", fixtures::Frame2(*form)},
            {"Option2", fixtures::Option2(*form)},   {"Command3", fixtures::Command3(*form)},
            {"VScroll1", fixtures::VScroll1(*form)}, {"HScroll1", fixtures::HScroll1(*form)},
            {"Label8", fixtures::Label8(*form)},     {"StatusBar1", fixtures::StatusBar1(*form)}};
        // std::map::at throws on an unknown key, so every name used in the _data rows must appear
        // in the map.
        QCOMPARE(controls.at(control)->geometry(), geometry);
    }

    void windowFrameCaptionsAndView() {
        auto form = makeForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("画像トリミング変換"));
        // Controls live below the menu bar, in a client area of 10365 x 6420 twips; the frame is fixed.
        QCOMPARE(form->centralWidget()->size(), QSize(691, 428));
        QVERIFY(form->centralWidget()->y() >= form->menuBar()->height());
        // Equal minimum and maximum sizes are what keep the frame from being resized.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(fixtures::mnuFile(*form)->text(), QStringLiteral("ファイル"));
        QCOMPARE(fixtures::Command3(*form)->text(), QStringLiteral("変換"));
        QCOMPARE(fixtures::Label9(*form)->text(), QStringLiteral("ラベル名"));
        QCOMPARE(fixtures::Text1(*form)->text(), QStringLiteral("Name"));
        QCOMPARE(fixtures::Frame1(*form)->title(), QStringLiteral("Color"));
        QCOMPARE(fixtures::Option4(*form)->text(), QStringLiteral("C-Bit"));
        QCOMPARE(fixtures::Label5(*form)->text(), QStringLiteral("WX:"));
        QCOMPARE(fixtures::Label3(*form)->alignment() & Qt::AlignRight, Qt::AlignRight);
        QCOMPARE(fixtures::Label3(*form)->text(), QString());
        // ViewW and ViewH count whole 4-pixel cells: 589 / 4 = 147.25 rounds down to 147, and 381
        // / 4 = 95.25 rounds down to 95.
        QCOMPARE(QSize(fixtures::Picture1(*form)->clientWidth(), fixtures::Picture1(*form)->clientHeight()),
                 QSize(589, 381));
        QCOMPARE(form->ViewW(), 147);
        QCOMPARE(form->ViewH(), 95);
        // The caption is not cut off, whatever face stands in for the layout's.
        QVERIFY(QFontMetrics(fixtures::Label9(*form)->font()).horizontalAdvance(fixtures::Label9(*form)->text()) <=
                fixtures::Label9(*form)->contentsRect().width());
        // The Japanese captions have glyphs in the faces the fonts fall back to.
        for (QWidget* w : std::initializer_list<QWidget*>{fixtures::Label9(*form), fixtures::Command3(*form),
                                                          fixtures::Label3(*form)}) {
            // On failure the message names the family the font resolved to, so a missing glyph can
            // be traced to a face.
            QVERIFY2(QFontMetrics(w->font()).inFont(QChar(0x5909)), qPrintable(QFontInfo(w->font()).family()));
        }
    }

    void startUpAsksBeforeTheWindowShows_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("image chosen") << false;
    }
    // The chooser stub counts its calls and records whether the window was already visible when it
    // was asked, which shows the question comes before the window is shown.
    void startUpAsksBeforeTheWindowShows() {
        QFETCH(bool, cancel);
        const QString path = fixtures::saveImage(dir_, "start.bmp", fixtures::namedPicture(20, 10));
        int asked = 0;
        bool shownWhileAsking = true;
        // Stored settings are cleared first, so the default zoom, options and target checked below
        // are the built-in ones.
        fixtures::forgetSettings();
        Form1 form(fixtures::services([&](QWidget* parent) {
            ++asked;
            shownWhileAsking = parent->isVisible();
            return cancel ? QString() : path;
        }));
        // waitForImage reports whether a picture arrived, so a cancelled choice must give false
        // and a chosen one true.
        QCOMPARE(fixtures::waitForImage(form), !cancel);
        QCOMPARE(asked, 1);
        QVERIFY(!shownWhileAsking);
        QVERIFY(form.isVisible());
        QVERIFY(!form.form2()->isVisible());
        QVERIFY(!form.form3()->isVisible());
        QCOMPARE(form.variables().Zoom, 4);
        QCOMPARE(form.variables().sel.StartX, -1);
        QCOMPARE(form.choices().ColorMode(), 0);
        QCOMPARE(form.choices().Target(), 0);
        QVERIFY(fixtures::Option1(form)->isChecked());
        QVERIFY(fixtures::Option3(form)->isChecked());
        if (cancel) {
            // An empty view, and the scroll bars keep their designed ranges.
            QVERIFY(form.pictureClip().image.isNull());
            // With no picture, the view is plain white background.
            QCOMPARE(fixtures::Picture1(form)->colorAt(2, 2), 0xFFFFFF);
            QCOMPARE(fixtures::HScroll1(form)->maximum(), 100);
            QCOMPARE(fixtures::HScroll1(form)->pageStep(), 100);
            QCOMPARE(fixtures::VScroll1(form)->maximum(), 327);
            QCOMPARE(fixtures::VScroll1(form)->pageStep(), 16);
            QVERIFY(!fixtures::HScroll1(form)->isHidden());
        } else {
            QCOMPARE(form.pictureClip().image.size(), QSize(20, 10));
            // The middle of cell (7, 3) is view pixel (4 * 7 + 2, 4 * 3 + 2) = (30, 14), and it
            // must show image pixel (7, 3) at zoom 4.
            QCOMPARE(fixtures::Picture1(form)->colorAt(4 * 7 + 2, 4 * 3 + 2),
                     trimconv::viewColor(fixtures::namedPixel(7, 3)));
        }
        // The file command asks again.
        fixtures::mnuFile(form)->trigger();
        // A second call shows the menu command uses the same chooser as start-up.
        QCOMPARE(asked, 2);
    }

    // The maxima follow image size minus view cells: 300 − 147 = 153, 200 − 95 = 105, 16384 − 147
    // = 16237 and 16384 − 95 = 16289. The drawn size is 4 × the image, clipped to 589 × 381. For
    // example, 147 × 95 gives 588 × 380, which leaves one pixel column and one pixel row of
    // background.
    void loadSetsScrollBarsAndView_data() {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<int>("hMax");
        QTest::addColumn<int>("vMax");
        QTest::addColumn<QSize>("drawn"); // view pixels covered by the picture
        QTest::newRow("100 x 50, whole") << QSize(100, 50) << 0 << 0 << QSize(400, 200);
        QTest::newRow("147 x 95, exactly the view") << QSize(147, 95) << 0 << 0 << QSize(588, 380);
        QTest::newRow("300 wide") << QSize(300, 50) << 153 << 0 << QSize(589, 200);
        QTest::newRow("200 high") << QSize(100, 200) << 0 << 105 << QSize(400, 381);
        QTest::newRow("both") << QSize(300, 200) << 153 << 105 << QSize(589, 381);
        QTest::newRow("16384 wide") << QSize(16384, 2) << 16237 << 0 << QSize(589, 8);
        QTest::newRow("16384 high") << QSize(2, 16384) << 0 << 16289 << QSize(8, 381);
    }
    void loadSetsScrollBarsAndView() {
        QFETCH(QSize, image);
        QFETCH(int, hMax);
        QFETCH(int, vMax);
        QFETCH(QSize, drawn);
        auto form = makeForm();
        const QString path =
            fixtures::saveImage(dir_, "load.bmp", fixtures::namedPicture(image.width(), image.height()));
        QVERIFY(fixtures::openImage(*form, path));
        QCOMPARE(fixtures::HScroll1(*form)->maximum(), hMax);
        QCOMPARE(fixtures::VScroll1(*form)->maximum(), vMax);
        // A bar is hidden exactly when its maximum is 0, that is, when the image fits the view
        // that way.
        QCOMPARE(fixtures::HScroll1(*form)->isHidden(), hMax == 0);
        QCOMPARE(fixtures::VScroll1(*form)->isHidden(), vMax == 0);
        if (hMax > 0) {
            // The page steps are checked only when the bar has something to scroll.
            QCOMPARE(fixtures::HScroll1(*form)->pageStep(), 139);
        }
        if (vMax > 0) {
            QCOMPARE(fixtures::VScroll1(*form)->pageStep(), 90);
        }
        const auto* view = fixtures::Picture1(*form);
        // The picture's last whole cell, and background just past the picture.
        const int cols = std::min(image.width(), 147);
        const int rows = std::min(image.height(), 95);
        // For a 300 × 50 image, cols = 147 and rows = 50, so pixel (586, 198) is the middle of
        // cell (146, 49).
        QCOMPARE(view->colorAt(4 * cols - 2, 4 * rows - 2),
                 trimconv::viewColor(fixtures::namedPixel(cols - 1, rows - 1)));
        if (drawn.width() < 589) {
            // This is the first view column past the picture. For 147 × 95 it is column 588, which
            // is still inside the 589-wide client, so it must be background.
            QCOMPARE(view->colorAt(drawn.width(), 0), 0xFFFFFF);
        }
        if (drawn.height() < 381) {
            QCOMPARE(view->colorAt(0, drawn.height()), 0xFFFFFF);
        }
        // Scrolled to the far end the view shows the image's last columns and rows.
        fixtures::HScroll1(*form)->setValue(hMax);
        fixtures::VScroll1(*form)->setValue(vMax);
        for (int c = 0; c < cols; ++c) {
            for (const int r : {0, rows - 1}) {
                QCOMPARE(view->colorAt(4 * c + 2, 4 * r + 2),
                         trimconv::viewColor(fixtures::namedPixel(hMax + c, vMax + r)));
            }
        }
    }

    void scrollingShowsTheClipAndClearsTheSelection() {
        auto form = makeForm();
        QVERIFY(fixtures::openImage(*form, fixtures::saveImage(dir_, "wide.bmp", fixtures::namedPicture(300, 120))));
        // Dragging from cell (1, 1) to cell (5, 5) leaves a finished box, which is selection state
        // 1.
        dragBox(*form, 1, 1, 5, 5);
        QCOMPARE(form->variables().sel.SelState, 1);
        // 153 is the maximum for a 300-wide image, and scrolling alone must drop the box.
        fixtures::HScroll1(*form)->setValue(153);
        QCOMPARE(form->variables().sel.SelState, 0);
        // Columns 153..299 at the sample points, and no box left behind.
        for (int c = 0; c < 147; ++c) {
            for (int r = 0; r < 4; ++r) {
                QCOMPARE(fixtures::Picture1(*form)->colorAt(4 * c + 2, 4 * r + 2),
                         trimconv::viewColor(fixtures::namedPixel(153 + c, r)));
            }
        }
        const QImage shown = fixtures::Picture1(*form)->backing().copy();
        // Redrawing must give the same surface; a box outline still painted into the backing would
        // be missing after the redraw.
        form->RefreshView();
        QCOMPARE(fixtures::Picture1(*form)->backing(), shown);
        // A convert press now does nothing, until a new box is drawn.
        fixtures::Command3(*form)->click();
        // With no box, the convert button writes nothing and does not show the result window.
        QCOMPARE(form->form2()->resultText(), std::string());
        QVERIFY(!form->form2()->isVisible());
        // The pointer read-outs add the scroll values.
        fixtures::VScroll1(*form)->setValue(7);
        QTest::mousePress(fixtures::Picture1(*form), Qt::LeftButton, {}, viewPoint(*form, 4 * 10 + 1, 4 * 3 + 1));
        QTest::mouseMove(fixtures::Picture1(*form), viewPoint(*form, 4 * 12 + 3, 4 * 4));
        // The x read-out is cell 51 / 4 = 12 plus the scroll of 153, giving 165. The y read-out is
        // 16 / 4 = 4 plus 7, giving 11.
        QCOMPARE(fixtures::Label3(*form)->text(), QStringLiteral("165"));
        QCOMPARE(fixtures::Label4(*form)->text(), QStringLiteral("11"));
        QTest::mouseRelease(fixtures::Picture1(*form), Qt::LeftButton, {}, viewPoint(*form, 4 * 12 + 3, 4 * 4));
    }

    void scrollingBeforeAnyImageHarmsNothing() {
        auto form = makeForm();
        // Both bars are set to their designed maxima while no image exists, which must neither
        // draw nor load anything.
        fixtures::HScroll1(*form)->setValue(100);
        fixtures::VScroll1(*form)->setValue(327);
        QCOMPARE(fixtures::HScroll1(*form)->maximum(), 100);
        QCOMPARE(fixtures::Picture1(*form)->colorAt(300, 200), 0xFFFFFF);
        QCOMPARE(fixtures::Picture1(*form)->colorAt(0, 0), 0xFFFFFF);
        QVERIFY(form->pictureClip().image.isNull());
    }

    void loadResetsScrollAndSelection() {
        auto form = makeForm();
        QVERIFY(fixtures::openImage(*form, fixtures::saveImage(dir_, "a.bmp", fixtures::namedPicture(300, 200))));
        fixtures::HScroll1(*form)->setValue(40);
        fixtures::VScroll1(*form)->setValue(30);
        dragBox(*form, 2, 2, 6, 6);
        // The second image is 400 × 300, so the horizontal maximum becomes 400 − 147 = 253, and
        // both values return to 0.
        QVERIFY(fixtures::openImage(*form, fixtures::saveImage(dir_, "b.bmp", fixtures::namedPicture(400, 300))));
        QCOMPARE(fixtures::HScroll1(*form)->value(), 0);
        QCOMPARE(fixtures::VScroll1(*form)->value(), 0);
        QCOMPARE(fixtures::HScroll1(*form)->maximum(), 253);
        QCOMPARE(form->variables().sel.SelState, 0);
        // The box went with the old picture.
        QCOMPARE(fixtures::Picture1(*form)->colorAt(10, 10), trimconv::viewColor(fixtures::namedPixel(2, 2)));
    }

    void badFileChangesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not an image") << "text";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("empty") << "empty";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("missing") << "missing";
        QTest::newRow("no permission") << "unreadable";
        QTest::newRow("declared beyond the bound") << "huge";
    }
    void badFileChangesNothing() {
        QFETCH(QString, kind);
        // A separate temporary directory keeps the folder and the unreadable file out of dir_,
        // which later tests reuse.
        QTemporaryDir bad;
        QString path = bad.filePath(QStringLiteral("bad-%1.bmp").arg(kind));
        QByteArray good;
        {
            QBuffer buffer(&good);
            buffer.open(QIODevice::WriteOnly);
            fixtures::namedPicture(40, 40).save(&buffer, "BMP");
        }
        if (kind == "text") {
            QVERIFY(testsupport::writeFile(path, "just some words\n"));
        } else if (kind == "truncated") {
            // Only the first 40 bytes are kept, so the file ends long before its pixel data.
            QVERIFY(testsupport::writeFile(path, good.left(40)));
        } else if (kind == "empty") {
            QVERIFY(testsupport::writeFile(path, {}));
        } else if (kind == "folder") {
            QVERIFY(QDir(bad.path()).mkdir("folder.bmp"));
            path = bad.filePath("folder.bmp");
        } else if (kind == "unreadable") {
            QVERIFY(testsupport::writeFile(path, good));
            // Only the owner's write permission is left, which removes read access for ordinary
            // users.
            QFile::setPermissions(path, QFileDevice::WriteOwner);
            // A user who can still read the file, such as a privileged one, cannot produce this
            // failure, so the row is skipped.
            if (QFileInfo(path).isReadable()) {
                QSKIP("this user reads every file");
            }
        } else if (kind == "huge") {
            // The header declares a width of 20000, which the loader must refuse before decoding.
            QVERIFY(testsupport::writeFile(path, testsupport::bmpFile({20000, 10})));
        }
        // The loader must reject the file on its own first; the reason it gives is then looked
        // for, in Japanese, in the window's message.
        const std::optional<trimconv::LoadError> reason = trimconv::loadPicture(path).error;
        QVERIFY(reason);

        auto form = makeForm();
        // This is the reference state: a 300 × 200 picture, scrolled by 20, with a box from cell
        // (3, 4) to cell (9, 8).
        QVERIFY(fixtures::openImage(*form, fixtures::saveImage(dir_, "kept.bmp", fixtures::namedPicture(300, 200))));
        fixtures::HScroll1(*form)->setValue(20);
        dragBox(*form, 3, 4, 9, 8);
        const Snapshot before = Snapshot::of(*form);

        QVERIFY(!fixtures::openImage(*form, path));
        Snapshot::of(*form).compare(before);
        // A QCOMPARE that fails inside compare only leaves that helper, so the test stops here
        // before it reads an error box whose state no longer matters.
        if (QTest::currentTestFailed()) {
            return;
        }
        QMessageBox* box = loadError(*form);
        QVERIFY(box != nullptr);
        // The message must name the file by its name without the folder.
        QVERIFY2(box->text().contains(QFileInfo(path).fileName()), qPrintable(box->text()));
        // Japanese for the user, and no English among the details.
        QVERIFY2(box->text().contains(trimconv::japaneseLoadReason(*reason)), qPrintable(box->text()));
        // Empty detailed text keeps any loader English out of the box.
        QVERIFY(box->detailedText().isEmpty());
        box->close();
        // The box still converts the same cells.
        fixtures::Command3(*form)->click();
        // A non-empty result shows the kept box survived the failed load and still selects cells.
        QVERIFY(!form->form2()->resultText().empty());
    }

    void optionsSetModeAndTarget() {
        auto form = makeForm();
        // The options act as an exclusive pair, so checking Option2 clears Option1 and sets colour
        // mode 1.
        fixtures::Option2(*form)->click();
        QCOMPARE(form->choices().ColorMode(), 1);
        QVERIFY(!fixtures::Option1(*form)->isChecked());
        fixtures::Option1(*form)->click();
        QCOMPARE(form->choices().ColorMode(), 0);
        QVERIFY(!fixtures::Option2(*form)->isChecked());
        // Pressing the one already down keeps it down.
        fixtures::Option1(*form)->click();
        QVERIFY(fixtures::Option1(*form)->isChecked());
        QCOMPARE(form->choices().ColorMode(), 0);
        fixtures::Option4(*form)->click();
        QCOMPARE(form->choices().Target(), 1);
        QVERIFY(!fixtures::Option3(*form)->isChecked());
        fixtures::Option3(*form)->click();
        QCOMPARE(form->choices().Target(), 0);
        QCOMPARE(form->choices().ColorMode(), 0);
    }

    void convertReadsTheCellsShown_data() {
        QTest::addColumn<bool>("tcpCbit");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Columns: black / red 100 / red 200 / white over three rows; see cellsPicture.
        QTest::newRow("MMP Ruputer") << false << 0 << "Name"
                                     << "Name:\r\n\t.byte\t0x03,0x02\r\n\t.byte\t0x05,0x06,0x03,0x00\r\n\r\n";
        QTest::newRow("TCP C-Bit, scrolled") << true << 150 << "Spr"
                                             << "external\tSpr\t; Xsize = 4  Ysize = 3\r\n"
                                                "Spr_w\tequ\t 4\r\nSpr_h\tequ\t 3\r\nSpr:\r\n"
                                                "\tdb\t005h,006h,003h,000h\r\n\r\n"
                                                "\tdb\t005h,007h,000h,002h\r\n\r\n";
    }
    void convertReadsTheCellsShown() {
        QFETCH(bool, tcpCbit);
        QFETCH(int, scroll);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The cells table is indexed [y][x], which gives three rows of four cells.
        const QRgb k = qRgb(0, 0, 0);
        const QRgb r1 = qRgb(100, 255, 255);
        const QRgb r2 = qRgb(200, 0, 0);
        const QRgb w = qRgb(255, 255, 255);
        const QRgb cells[3][4] = {{k, r1, r2, w}, {w, k, r2, r1}, {k, k, w, w}};
        // A 300-wide picture allows a scroll of 150, because its maximum is 153. The cells are
        // written from column scroll onward, so after scrolling they sit in view cells 0 to 3.
        QImage picture(300, 3, QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                picture.setPixel(scroll + x, y, cells[y][x]);
            }
        }
        auto form = makeForm();
        QVERIFY(fixtures::openImage(*form, fixtures::saveImage(dir_, "cells.bmp", picture)));
        // With a scroll of 0 this changes nothing, and the cells are already at the view's left
        // edge.
        fixtures::HScroll1(*form)->setValue(scroll);
        if (tcpCbit) {
            fixtures::Option2(*form)->click();
            fixtures::Option4(*form)->click();
        }
        fixtures::Text1(*form)->setText(name);
        // Dragging to cell (4, 3) gives a 4 × 3 box over cells 0 to 3 and rows 0 to 2, matching
        // "Xsize = 4  Ysize = 3" in the expected text.
        dragBox(*form, 0, 0, 4, 3);
        fixtures::Command3(*form)->click();
        QCOMPARE(QString::fromStdString(form->form2()->resultText()), expected);
        QVERIFY(form->form2()->isVisible());
        QVERIFY(!form->form3()->isVisible());
    }

    void dropOpensLocalFilesOnly_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("loads");
        QTest::newRow("local image") << "good" << true << true;
        QTest::newRow("local bad file") << "bad" << true << false;
        QTest::newRow("remote") << "https://example.org/picture.bmp" << false << false;
    }
    void dropOpensLocalFilesOnly() {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QFETCH(bool, loads);
        // The markers "good" and "bad" are replaced below by real local file URLs; the remote URL
        // is used as it is.
        QUrl dropped(url);
        if (url == "good") {
            dropped = QUrl::fromLocalFile(fixtures::saveImage(dir_, "dropped.bmp", fixtures::namedPicture(200, 100)));
        } else if (url == "bad") {
            const QString path = dir_.filePath("dropped.txt");
            QVERIFY(testsupport::writeFile(path, "not a picture"));
            dropped = QUrl::fromLocalFile(path);
        }
        auto form = makeForm();
        QVERIFY(fixtures::openImage(*form, fixtures::saveImage(dir_, "before.bmp", fixtures::namedPicture(300, 200))));
        fixtures::HScroll1(*form)->setValue(12);
        dragBox(*form, 1, 1, 3, 3);
        const Snapshot before = Snapshot::of(*form);

        QMimeData mime;
        mime.setUrls({dropped});
        const QPoint at(300, 200);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        // Entering is accepted for the local files and refused for the remote URL, so the remote
        // one never reaches a drop.
        QCOMPARE(enter.isAccepted(), accepted);
        if (accepted) {
            QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(form.get(), &drop);
            // Only the good image arrives; the bad local file must leave the earlier picture in
            // place.
            QCOMPARE(fixtures::waitForImage(*form), loads);
        }
        if (loads) {
            QCOMPARE(form->pictureClip().image.size(), QSize(200, 100));
            QCOMPARE(fixtures::HScroll1(*form)->value(), 0);
            QCOMPARE(form->variables().sel.SelState, 0);
            QVERIFY(loadError(*form) == nullptr);
        } else {
            Snapshot::of(*form).compare(before);
            if (QTest::currentTestFailed()) {
                return;
            }
            // An error box appears only for an accepted drop that failed; a refused drag shows no
            // message.
            QCOMPARE(loadError(*form) != nullptr, accepted);
        }
    }

    void closingTakesTheOtherWindowsAlong() {
        auto form = makeForm();
        // The text was never copied: the result window asks, and the answer here lets it go.
        form->form2()->setDiscardQuestion([](QWidget*) { return QMessageBox::Discard; });
        dragBox(*form, 0, 0, 2, 2);
        fixtures::Command3(*form)->click();
        QVERIFY(form->form2()->isVisible());
        QVERIFY(!form->form2()->resultText().empty());
        // close() returns true because the discard answer lets the result window go.
        QVERIFY(form->close());
        QVERIFY(!form->form2()->isVisible());
        QVERIFY(!form->form3()->isVisible());
        // Closing also empties the result text.
        QCOMPARE(form->form2()->resultText(), std::string());
    }
};

QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
