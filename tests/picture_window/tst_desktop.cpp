// The main window as a desktop program: a file named at start, the open keys, remembered
// settings, the wheel, the down option and the empty view's hint.
#include "fixtures.h"
#include "window_settings.h"

#include "image_pixels.h"

#include <QApplication>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <vector>

using fixtures::makeForm;
using trimconv::Form1;

// Tests the main window, Form1, as a desktop program. It opens a file named at start without
// asking, and the desktop entry lists every readable image type. It also covers the open keys,
// settings that come back in a new window or fall back when damaged, wheel scrolling, and how the
// checked option buttons look. It checks that cancelling the result window's question keeps the
// program open, that a box reaching past the view converts as the command line does, and the empty
// view's hint. Each test starts from forgotten settings and saves its pictures into one temporary
// folder. The metatype declaration lets the wheel rows carry a list of turns as a data column.
Q_DECLARE_METATYPE(std::vector<QPoint>)

namespace {

// Builds a wheel event at view point (100, 100) with only an angle delta and sends it straight to
// the view, so the scroll has happened by the time this returns.
void turnWheel(Form1& form, QPoint angleDelta, Qt::KeyboardModifiers modifiers) {
    const QPointF at(fixtures::viewPoint(form, 100, 100));
    QWheelEvent wheel(at, fixtures::Picture1(form)->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(fixtures::Picture1(form), &wheel);
}

// Average lightness of what a widget shows.
int meanLightness(QWidget* widget) {
    const QImage shown = widget->grab().toImage();
    long long sum = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            sum += QColor(shown.pixel(x, y)).lightness();
        }
    }
    // Lightness runs 0 to 255, so the mean stays in that range; the sum is a long long so a large
    // grab cannot overflow an int.
    return static_cast<int>(sum / (static_cast<long long>(shown.width()) * shown.height()));
}

} // namespace

// Every test shares one temporary folder, which lives as long as the test object.
class DesktopTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    // If the folder could not be made, no test could save its pictures, so the whole case stops
    // here.
    void initTestCase() { QVERIFY(dir_.isValid()); }
    // Settings written by one test, such as a remembered folder or option, would otherwise change
    // what the next window shows.
    void init() { fixtures::forgetSettings(); }

    void fileNamedAtStartOpensWithoutAsking_data() {
        QTest::addColumn<bool>("good");
        QTest::newRow("an image") << true;
        QTest::newRow("not an image: message over the shown window") << false;
    }
    void fileNamedAtStartOpensWithoutAsking() {
        QFETCH(bool, good);
        // The path starts out naming the non-picture file; the good row replaces it with a real
        // 300 x 20 bitmap.
        QString path = dir_.filePath(QStringLiteral("not-a-picture.bmp"));
        if (good) {
            path = fixtures::saveImage(dir_, "start.bmp", fixtures::namedPicture(300, 20));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("no picture here");
        }
        int asked = 0;
        // The chooser counts its calls and answers with an empty string, as a cancelled dialog
        // would; the path passed beside it is the file named at start.
        Form1 form(fixtures::services([&asked](QWidget*) {
                       ++asked;
                       return QString();
                   }),
                   path);
        // waitForImage reports whether a picture arrived, which must be exactly the row's `good`.
        QCOMPARE(fixtures::waitForImage(form), good);
        QCOMPARE(asked, 0);
        QVERIFY(form.isVisible());
        // A failed load leaves a child message box named "loadError"; a good one leaves none.
        auto* error = form.findChild<QMessageBox*>(QStringLiteral("loadError"));
        QCOMPARE(error != nullptr, !good);
        if (good) {
            QCOMPARE(form.pictureClip().image.size(), QSize(300, 20));
            // Each image pixel fills a 4-pixel cell, so (22, 14) lies inside cell (5, 3) and, with
            // nothing scrolled, shows image pixel (5, 3).
            QCOMPARE(fixtures::Picture1(form)->colorAt(4 * 5 + 2, 4 * 3 + 2),
                     trimconv::viewColor(fixtures::namedPixel(5, 3)));
            // 300 columns are wider than the view's 147 cells, so the horizontal bar must be
            // shown.
            QVERIFY(!fixtures::HScroll1(form)->isHidden());
        } else {
            QVERIFY(error->isVisible());
            QVERIFY(form.pictureClip().image.isNull());
        }
        // The file command still asks as before.
        fixtures::mnuFile(form)->trigger();
        // Triggering the file action directly must reach the chooser once, as it did before any
        // start file.
        QCOMPARE(asked, 1);
    }

    void desktopEntryOffersEveryImageTypeThatOpens() {
        QFile entry(QStringLiteral(TRIMCONV_DESKTOP_ENTRY));
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList listed;
        bool takesAFile = false;
        for (const QByteArray& line : entry.readAll().split('\n')) {
            if (line.startsWith("MimeType=")) {
                // "MimeType=" is 9 characters long, so mid(9) keeps only the list; the entry ends
                // its list with ';', and that empty last item is skipped.
                listed = QString::fromUtf8(line.mid(9)).split(u';', Qt::SkipEmptyParts);
            }
            // The program must take a single file through %f, the same way the start-file test
            // passes one.
            takesAFile = takesAFile || line == "Exec=trimconv %f";
        }
        QVERIFY(takesAFile);
        QVERIFY(listed.contains(QStringLiteral("image/bmp")));
        // Each MIME type the installed Qt image readers handle must be listed; a missing type is
        // printed in the failure.
        for (const QByteArray& type : QImageReader::supportedMimeTypes()) {
            QVERIFY2(listed.contains(QString::fromLatin1(type)), type.constData());
        }
    }

    void openKeysAskForAnImage_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Alt+F") << int(Qt::Key_F) << Qt::KeyboardModifiers(Qt::AltModifier);
    }
    void openKeysAskForAnImage() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        const QString path = fixtures::saveImage(dir_, "keyed.bmp", fixtures::namedPicture(30, 20));
        int asked = 0;
        // The first ask gets an empty answer and every later one gets the saved file.
        Form1 form(fixtures::services([&](QWidget*) { return ++asked == 1 ? QString() : path; }));
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The caption stays as it is; the keys come beside it.
        QCOMPARE(fixtures::mnuFile(form)->text(), QStringLiteral("ファイル"));
        // Pressed while the label box has the focus, as it does after typing a name.
        fixtures::Text1(form)->setFocus();
        QTest::keyClick(fixtures::Text1(form), static_cast<Qt::Key>(key), modifiers);
        // One key press must bring the count to 2, so one ask answered with the empty string comes
        // before it, and the press's own ask gets the file.
        QCOMPARE(asked, 2);
        QVERIFY(fixtures::waitForImage(form));
        QCOMPARE(form.pictureClip().image.size(), QSize(30, 20));
        // The box keeps its default text, so the modified key went to the shortcut and typed no
        // letter into the focused box.
        QCOMPARE(fixtures::Text1(form)->text(), QStringLiteral("Name"));
    }

    void settingsComeBackInTheNextRun() {
        QTemporaryDir pictures;
        QVERIFY(QDir(pictures.path()).mkdir(QStringLiteral("sprites")));
        const QString folder = pictures.filePath(QStringLiteral("sprites"));
        QVERIFY(fixtures::namedPicture(8, 8).save(folder + QStringLiteral("/hero.bmp"), "BMP"));
        {
            Form1 first(fixtures::services(folder + QStringLiteral("/hero.bmp")));
            QVERIFY(fixtures::waitForImage(first));
            // Option2 and Option4 set colour mode 1 and target 1, as the second window's checks
            // show.
            fixtures::Option2(first)->click();
            fixtures::Option4(first)->click();
            // Selecting all first lets "Hero" replace the default label instead of being added to
            // it.
            fixtures::Text1(first)->selectAll();
            QTest::keyClicks(fixtures::Text1(first), "Hero");
            // Typed label text is stored only on save(), so this close is what writes "Hero";
            // without it, the second window would show the default.
            QVERIFY(first.close());
        }
        // The remembered folder is the absolute folder of the opened picture, not the picture's
        // path.
        QCOMPARE(trimconv::WindowSettings::imageFolder(), QFileInfo(folder).absoluteFilePath());

        // A fresh window loads the stored choices, and its buttons and label box show them.
        Form1 second(fixtures::services());
        QCOMPARE(second.choices().ColorMode(), 1);
        QCOMPARE(second.choices().Target(), 1);
        QVERIFY(fixtures::Option2(second)->isChecked());
        QVERIFY(fixtures::Option4(second)->isChecked());
        QVERIFY(!fixtures::Option1(second)->isChecked());
        QCOMPARE(fixtures::Text1(second)->text(), QStringLiteral("Hero"));

        // The real dialog opens in that folder.
        QString shownFolder;
        // The zero timer fires inside the modal dialog's own event loop, records the folder of
        // whichever file dialog is visible, and rejects it, so chooseImageFile returns an empty
        // string.
        QTimer::singleShot(0, [&shownFolder] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog != nullptr && dialog->isVisible()) {
                    shownFolder = dialog->directory().absolutePath();
                    dialog->reject();
                }
            }
        });
        QCOMPARE(trimconv::chooseImageFile(&second), QString());
        QCOMPARE(shownFolder, QFileInfo(folder).absoluteFilePath());
    }

    // The image dialog comes back with the filter last used, so a folder of PNG files does not
    // show empty under "*.bmp" the next time.
    void theImageDialogRemembersItsFilter() {
        fixtures::forgetSettings();
        QTemporaryDir pictures;
        const QString png = pictures.filePath(QStringLiteral("hero.png"));
        QVERIFY(fixtures::namedPicture(8, 8).save(png, "PNG"));
        QWidget parent;
        QString shownFilter;
        // Each call schedules an answer before the modal dialog opens: an empty pick rejects it,
        // and any other pick switches to the all-files filter, selects the file and accepts.
        const auto answer = [&shownFilter](const QString& pick) {
            QTimer::singleShot(0, [&shownFilter, pick] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog != nullptr && dialog->isVisible()) {
                        shownFilter = dialog->selectedNameFilter();
                        if (pick.isEmpty()) {
                            dialog->reject();
                            return;
                        }
                        dialog->selectNameFilter(QStringLiteral("すべて (*.*)"));
                        dialog->selectFile(pick);
                        static_cast<QDialog*>(dialog)->accept();
                    }
                }
            });
        };
        answer(png);
        QCOMPARE(trimconv::chooseImageFile(&parent), png);
        // The first time, the dialog starts on the bitmap filter.
        QCOMPARE(shownFilter, QStringLiteral("ビットマップ (*.bmp)"));
        answer(QString());
        QCOMPARE(trimconv::chooseImageFile(&parent), QString());
        // The next dialog opens on the filter chosen last time, even though this one is rejected.
        QCOMPARE(shownFilter, QStringLiteral("すべて (*.*)"));
    }

    void damagedSettingsFallBackToDefaults() {
        {
            // The inner scope ends the QSettings object, so the bad values are stored before the
            // window reads them.
            QSettings settings(QStringLiteral("trimconv"), QStringLiteral("trimconv"));
            settings.setValue(QStringLiteral("main/target"), 7);
            settings.setValue(QStringLiteral("main/colorMode"), QStringLiteral("TCP"));
            settings.setValue(QStringLiteral("main/imageFolder"), dir_.filePath(QStringLiteral("gone")));
        }
        Form1 form(fixtures::services());
        // An out-of-range target, a colour mode that is not a number and a folder that does not
        // exist each fall back to 0 or empty.
        QCOMPARE(form.choices().ColorMode(), 0);
        QCOMPARE(form.choices().Target(), 0);
        QVERIFY(fixtures::Option1(form)->isChecked());
        QVERIFY(fixtures::Option3(form)->isChecked());
        QCOMPARE(trimconv::WindowSettings::imageFolder(), QString());
    }

    // Starting from H = V = 50 on a 1000 x 1000 image; three wheel lines of 4 cells to a notch.
    void wheelScrollsThroughTheBars_data() {
        QTest::addColumn<std::vector<QPoint>>("turns");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("v");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        // One notch is 3 lines of 4 cells, so -120 moves down 12: 50 + 12 = 62.
        QTest::newRow("a notch towards the user scrolls down") << std::vector<QPoint>{{0, -120}} << none << 50 << 62;
        QTest::newRow("a notch away scrolls up") << std::vector<QPoint>{{0, 120}} << none << 50 << 38;
        QTest::newRow("Shift turns it sideways")
            << std::vector<QPoint>{{0, -120}} << Qt::KeyboardModifiers(Qt::ShiftModifier) << 62 << 50;
        QTest::newRow("a sideways wheel scrolls across") << std::vector<QPoint>{{-120, 0}} << none << 62 << 50;
        // Ten turns of -12 add up to one notch, 62, rather than each rounding to nothing.
        QTest::newRow("tenths of a notch add up") << std::vector<QPoint>(10, QPoint(0, -12)) << none << 50 << 62;
        // 100 notches would be 1200 cells, but the move stops at a page of 90: 50 + 90 = 140.
        QTest::newRow("a fast spin moves a page at most") << std::vector<QPoint>{{0, -12000}} << none << 50 << 140;
        // The first spin moves up one page, 50 - 90, which stops at 0; ten more notches up stay at
        // 0.
        QTest::newRow("past the end stops there") << std::vector<QPoint>{{0, 12000}, {0, 1200}} << none << 50 << 0;
        QTest::newRow("Ctrl with the wheel does not scroll")
            << std::vector<QPoint>{{0, -120}} << Qt::KeyboardModifiers(Qt::ControlModifier) << 50 << 50;
    }
    void wheelScrollsThroughTheBars() {
        QFETCH(std::vector<QPoint>, turns);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, h);
        QFETCH(int, v);
        QApplication::setWheelScrollLines(3);
        auto form = makeForm();
        QVERIFY(fixtures::openImage(*form, fixtures::saveImage(dir_, "big.bmp", fixtures::namedPicture(1000, 1000))));
        // The page step of 90 is the cap the fast-spin row relies on.
        QCOMPARE(fixtures::VScroll1(*form)->pageStep(), 90);
        fixtures::HScroll1(*form)->setValue(50);
        fixtures::VScroll1(*form)->setValue(50);
        QTest::mousePress(fixtures::Picture1(*form), Qt::LeftButton, {}, fixtures::viewPoint(*form, 9, 9));
        QTest::mouseRelease(fixtures::Picture1(*form), Qt::LeftButton, {}, fixtures::viewPoint(*form, 41, 41));
        // A box is drawn before the wheel turns, so each row can check whether the scroll cleared
        // it.
        QCOMPARE(form->variables().sel.SelState, 1);

        for (const QPoint turn : turns) {
            turnWheel(*form, turn, modifiers);
        }
        QCOMPARE(fixtures::HScroll1(*form)->value(), h);
        QCOMPARE(fixtures::VScroll1(*form)->value(), v);
        // A scroll clears the box, as every scroll does; the view shows the new clip.
        const bool scrolled = h != 50 || v != 50;
        QCOMPARE(form->variables().sel.SelState, scrolled ? 0 : 1);
        // Cell (20, 20) must show image pixel (h + 20, v + 20); for the first row that is (70,
        // 82).
        QCOMPARE(fixtures::Picture1(*form)->colorAt(4 * 20 + 2, 4 * 20 + 2),
                 trimconv::viewColor(fixtures::namedPixel(h + 20, v + 20)));
    }

    void optionDownStandsOut() {
        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // In each pair, the first button starts checked (down) and the second unchecked (up).
        for (const auto& [down, up] : {std::pair{fixtures::Option1(*form), fixtures::Option2(*form)},
                                       std::pair{fixtures::Option3(*form), fixtures::Option4(*form)}}) {
            QVERIFY(down->isChecked());
            QVERIFY(down->isCheckable());
            // Far apart, not the two near-whites of a plain toggle button.
            QVERIFY2(meanLightness(up) - meanLightness(down) > 60,
                     qPrintable(QStringLiteral("%1 vs %2").arg(meanLightness(down)).arg(meanLightness(up))));
        }
        fixtures::Option2(*form)->click();
        // After Option2 is clicked, the difference reverses: the newly unchecked Option1 is now
        // the lighter one.
        QVERIFY(meanLightness(fixtures::Option1(*form)) - meanLightness(fixtures::Option2(*form)) > 60);
    }

    void cancelInTheResultWindowsQuestionKeepsTheProgramOpen() {
        auto form = makeForm();
        int asked = 0;
        // The result window's discard question always answers Cancel, and counts how often it is
        // asked.
        form->form2()->setDiscardQuestion([&asked](QWidget*) {
            ++asked;
            return QMessageBox::Cancel;
        });
        QTest::mousePress(fixtures::Picture1(*form), Qt::LeftButton, {}, fixtures::viewPoint(*form, 1, 1));
        QTest::mouseRelease(fixtures::Picture1(*form), Qt::LeftButton, {}, fixtures::viewPoint(*form, 9, 9));
        // A small box converted puts text into the result window, so closing has something to
        // discard.
        fixtures::Command3(*form)->click();
        const std::string text = form->form2()->resultText();
        QVERIFY(!text.empty());
        // The main window's close must fail because the result window's question was cancelled.
        QVERIFY(!form->close());
        QCOMPARE(asked, 1);
        QVERIFY(form->isVisible());
        QVERIFY(form->form2()->isVisible());
        QCOMPARE(form->form2()->resultText(), text);
    }

    // A box reaching past the view converts the image under it, as the command line reads the
    // image; past the image's own edge it converts as white. The view is 147 x 95 cells.
    void boxPastTheViewReadsTheImage_data() {
        QTest::addColumn<QPoint>("scroll");
        // The first corner is where the press starts and may lie below or right of the last one,
        // as in the lower-right row.
        QTest::addColumn<QRect>("cells");      // first and last corner, in view cells
        QTest::addColumn<int>("whiteColumns"); // trailing columns past the image's own edge
        QTest::newRow("inside the view") << QPoint(100, 60) << QRect(QPoint(10, 10), QPoint(30, 27)) << 0;
        QTest::newRow("across the right edge") << QPoint(100, 60) << QRect(QPoint(140, 10), QPoint(157, 20)) << 0;
        QTest::newRow("across the bottom edge") << QPoint(100, 60) << QRect(QPoint(10, 88), QPoint(19, 105)) << 0;
        QTest::newRow("across both, from the lower right")
            << QPoint(7, 3) << QRect(QPoint(160, 99), QPoint(144, 90)) << 0;
        QTest::newRow("left of and above the view, scrolled")
            << QPoint(100, 60) << QRect(QPoint(4, 3), QPoint(-6, -9)) << 0;
        QTest::newRow("past the image's own edge") << QPoint(153, 0) << QRect(QPoint(140, 10), QPoint(160, 14)) << 13;
    }
    void boxPastTheViewReadsTheImage() {
        QFETCH(QPoint, scroll);
        QFETCH(QRect, cells);
        QFETCH(int, whiteColumns);
        // Red, and so the darkness levels, change from column to column and row to row.
        QImage picture(300, 200, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // Red steps by 37 across and 91 down, modulo 256: pixel (1, 0) has red 37 and
                // pixel (0, 1) has red 91.
                picture.setPixel(x, y, qRgb((x * 37 + y * 91) % 256, 255, 0));
            }
        }
        auto form = makeForm();
        QVERIFY(fixtures::openImage(*form, fixtures::saveImage(dir_, "past.bmp", picture)));
        fixtures::Option2(*form)->click(); // TCP: both planes, every level shows
        fixtures::HScroll1(*form)->setValue(scroll.x());
        fixtures::VScroll1(*form)->setValue(scroll.y());
        // The pointer leaves the view while the button is held; its cells lie outside it.
        const auto at = [&form](QPoint cell) { return fixtures::viewPoint(*form, cell.x() * 4 + 1, cell.y() * 4 + 1); };
        QTest::mousePress(fixtures::Picture1(*form), Qt::LeftButton, {}, at(cells.topLeft()));
        // The move is sent with the button still held, so the drag ends outside the view, where
        // the release is.
        QTest::mouseMove(fixtures::Picture1(*form), at(cells.bottomRight()));
        QTest::mouseRelease(fixtures::Picture1(*form), Qt::LeftButton, {}, at(cells.bottomRight()));
        fixtures::Command3(*form)->click();

        // What the command line writes for the same cells of the image.
        trimconv::Selection inImage;
        // The corners are put in order and shifted by the scroll. For the lower-right row, x runs
        // 144 + 7 = 151 to 160 + 7 = 167 and y runs 90 + 3 = 93 to 99 + 3 = 102.
        inImage.StartX = static_cast<std::int16_t>(std::min(cells.left(), cells.right()) + scroll.x());
        inImage.StartY = static_cast<std::int16_t>(std::min(cells.top(), cells.bottom()) + scroll.y());
        inImage.EndX = static_cast<std::int16_t>(std::max(cells.left(), cells.right()) + scroll.x());
        inImage.EndY = static_cast<std::int16_t>(std::max(cells.top(), cells.bottom()) + scroll.y());
        inImage.SelState = 1;
        trimconv::ConversionSettings settings;
        settings.ColorMode = 1;
        trimconv::NoProgress progress;
        trimconv::KeptText expected;
        // The command line's conversion writes into `expected`. The non-empty check keeps an empty
        // result window from matching an empty expectation.
        trimconv::change(inImage, settings, trimconv::ImagePixels(picture), progress, expected);
        QVERIFY(!expected.text.empty());
        QCOMPARE(form->form2()->resultText(), expected.text);

        if (whiteColumns > 0) {
            // Columns 7 to 19 of the box lie beyond the image: nothing set there in either plane
            // (one band of 4 rows; each plane's second and third lines hold columns 8 to 19).
            const QStringList lines = QString::fromStdString(form->form2()->resultText()).split(QStringLiteral("\r\n"));
            for (const int line : {3, 4, 7, 8}) {
                // A line passes only if it starts with four zero values and holds no value other
                // than 0x00; the regex finds any 0x not followed by 00.
                QVERIFY2(lines.at(line).startsWith(QStringLiteral("\t.byte\t0x00,0x00,0x00,0x00")) &&
                             !lines.at(line).contains(QRegularExpression(QStringLiteral("0x(?!00)"))),
                         qPrintable(lines.at(line)));
            }
        }
    }

    void emptyViewSaysHowToOpenAnImage() {
        auto form = makeForm();
        const auto* view = fixtures::Picture1(*form);
        QVERIFY(view->showsEmptyHint());
        // Shown on the screen ...
        const QImage shown =
            fixtures::Picture1(*form)->grab(QRect(view->clientOrigin(), view->backing().size())).toImage();
        QImage white(view->backing().size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        // A differing grab shows the hint is painted on screen.
        QVERIFY(shown.convertToFormat(QImage::Format_RGB32) != white);
        // ... but not on the surface the conversion reads: still the plain background.
        QCOMPARE(view->backing(), white);
        // The colour read at the centre of the client area is white, which is what the conversion
        // sees.
        QCOMPARE(view->colorAt(view->clientWidth() / 2, view->clientHeight() / 2), 0xFFFFFF);
        QTest::mousePress(fixtures::Picture1(*form), Qt::LeftButton, {}, fixtures::viewPoint(*form, 1, 1));
        // This box covers almost all of the empty view, so any hint pixel the conversion read
        // would show up as a non-zero value.
        QTest::mouseRelease(fixtures::Picture1(*form), Qt::LeftButton, {}, fixtures::viewPoint(*form, 580, 370));
        fixtures::Command3(*form)->click();
        // Every value after the size line is 0x00: nothing of the hint was read.
        const QStringList lines = QString::fromStdString(form->form2()->resultText()).split(QStringLiteral("\r\n"));
        QVERIFY(lines.size() > 4);
        // After the size line, removing every 0x00 and comma must leave only the ".byte" prefix;
        // empty lines, such as the one after the last CRLF, are allowed.
        for (qsizetype i = 2; i < lines.size(); ++i) {
            QString values = lines[i];
            values.remove(QStringLiteral("0x00")).remove(u',');
            QVERIFY2(lines[i].isEmpty() || values == u"\t.byte\t", qPrintable(lines[i]));
        }

        // The first picture takes its place for good.
        QVERIFY(fixtures::openImage(*form, fixtures::saveImage(dir_, "hint.bmp", fixtures::namedPicture(300, 200))));
        // Once a picture is open, the hint is gone.
        QVERIFY(!view->showsEmptyHint());
        const QImage picture =
            fixtures::Picture1(*form)->grab(QRect(view->clientOrigin(), view->backing().size())).toImage();
        // What is shown on screen now matches the backing surface the conversion reads.
        QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), view->backing());
    }
};

QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
