// The preview as the main window drives it: it follows the box while it is drawn, moved and
// cleared and when the settings change, shows exactly what the conversion writes, and is
// remembered open or closed.
#include "fixtures.h"

#include "data_decoder.h"
#include "data_messages.h"
#include "device_picture.h"
#include "preview_picture.h"
#include "preview_window.h"

#include <QAction>
#include <QDockWidget>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using fixtures::makeForm;
using trimconv::Form1;
using trimconv::PreviewWindow;

namespace {

// Red values of the four levels the conversion tells apart, and a picture that mixes them so
// that no two neighbouring cells agree: cell (x, y) has red kReds[(x + 2y) % 4].
constexpr int kReds[4] = {0, 100, 200, 255};

QImage levelsFixture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int red = kReds[(x + 2 * y) % 4];
            // Green and blue opposite to red: only red may count.
            image.setPixel(x, y, qRgb(red, 255 - red, 255 - red));
        }
    }
    return image;
}

// The grey the preview must show for a red value: TCP keeps four levels, MMP shows plane 0 only,
// so red 200 (level 1, low bit set) is black there like red 0.
int expectedGrey(int red, int ColorMode) {
    const int level = 3 - red / 80;
    if (ColorMode == 0) {
        return (level & 1) != 0 ? 0 : 255;
    }
    return 255 - 85 * level;
}

// What the preview must show for the cells from (left, top), w x h, of the fixture scrolled to 0, 0.
QImage expectedPicture(const QImage& image, int left, int top, int w, int h, int ColorMode) {
    QImage expected(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool inside = image.rect().contains(left + x, top + y);
            const int red = inside ? qRed(image.pixel(left + x, top + y)) : 255;
            const int grey = expectedGrey(red, ColorMode);
            expected.setPixel(x, y, qRgb(grey, grey, grey));
        }
    }
    return expected;
}

QPoint cellPoint(const Form1& form, int x, int y) {
    return fixtures::viewPoint(form, x * 4 + 2, y * 4 + 2);
}

void press(Form1& form, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseMove(fixtures::Picture1(form), cellPoint(form, x, y));
    QTest::mousePress(fixtures::Picture1(form), button, {}, cellPoint(form, x, y));
}

void moveTo(Form1& form, int x, int y) {
    QTest::mouseMove(fixtures::Picture1(form), cellPoint(form, x, y));
}

// A grabbed box moves by the rounded pointer step, so a move to a cell's corner moves it whole cells.
void dragTo(Form1& form, int x, int y) {
    QTest::mouseMove(fixtures::Picture1(form), fixtures::viewPoint(form, x * 4, y * 4));
}

void release(Form1& form, int x, int y) {
    QTest::mouseRelease(fixtures::Picture1(form), Qt::LeftButton, {}, cellPoint(form, x, y));
}

void drawBox(Form1& form, int x0, int y0, int x1, int y1) {
    press(form, x0, y0);
    moveTo(form, x1, y1);
    release(form, x1, y1);
}

// Lets a pending preview redraw happen: it comes within a frame of the last change.
void settle(const Form1& form) {
    const auto* timer = form.findChild<QTimer*>(QStringLiteral("previewTimer"));
    QCoreApplication::processEvents();
    for (int i = 0; i < 200 && timer != nullptr && timer->isActive(); ++i) {
        QTest::qWait(5);
    }
}

const QImage& shownPicture(const Form1& form) {
    settle(form);
    return form.previewWindow()->picture();
}

bool warningShown(const Form1& form, const char* name) {
    settle(form);
    const auto* label = form.previewWindow()->findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr && label->isVisibleTo(form.previewWindow());
}

QString warningText(const Form1& form, const char* name) {
    settle(form);
    const auto* label = form.previewWindow()->findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr ? label->text() : QString();
}

// The size line as one line, without the factor the picture shows at, which follows it.
QString sizeText(const Form1& form) {
    settle(form);
    const QString line =
        form.previewWindow()->findChild<QLabel*>(QStringLiteral("previewSize"))->text().remove(QLatin1Char('\n'));
    const QString zoom = QStringLiteral("　") + trimconv::previewZoomText(form.previewWindow()->factor(), true);
    return line.endsWith(zoom) ? line.chopped(zoom.size()) : line;
}

} // namespace

class PreviewTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString imagePath_;
    QImage image_ = levelsFixture(40, 30);

    // A main window with the fixture open and the preview shown.
    std::unique_ptr<Form1> openForm() {
        auto form = makeForm(imagePath_);
        fixtures::mnuPreview(*form)->setChecked(true);
        return form;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        imagePath_ = fixtures::saveImage(dir_, QStringLiteral("levels.bmp"), image_);
        QVERIFY(!imagePath_.isEmpty());
    }

    void followsTheBoxWhileItIsDrawn() {
        auto form = openForm();
        QVERIFY(shownPicture(*form).isNull());
        press(*form, 2, 3);
        moveTo(*form, 12, 9);
        // Not released yet: the band from the first corner to the pointer is what shows.
        QCOMPARE(shownPicture(*form), expectedPicture(image_, 2, 3, 10, 6, 0));
        QCOMPARE(sizeText(*form), QStringLiteral("X 2, Y 3, 10 × 6 ピクセル　10 × 1 バイト × 1 面"));
        moveTo(*form, 0, 1); // back past the first corner: the band flips
        QCOMPARE(shownPicture(*form), expectedPicture(image_, 0, 1, 2, 2, 0));
        moveTo(*form, 7, 20);
        release(*form, 7, 20);
        QCOMPARE(shownPicture(*form), expectedPicture(image_, 2, 3, 5, 17, 0));
        QCOMPARE(sizeText(*form), QStringLiteral("X 2, Y 3, 5 × 17 ピクセル　5 × 3 バイト × 1 面"));
    }

    void followsTheBoxWhenItIsMovedAndCleared() {
        auto form = openForm();
        drawBox(*form, 2, 3, 8, 7);
        press(*form, 4, 4); // inside: grabs the box
        dragTo(*form, 9, 6);
        QCOMPARE(shownPicture(*form), expectedPicture(image_, 7, 5, 6, 4, 0));
        QTest::mouseRelease(fixtures::Picture1(*form), Qt::LeftButton, {}, fixtures::viewPoint(*form, 36, 24));
        QCOMPARE(shownPicture(*form), expectedPicture(image_, 7, 5, 6, 4, 0));
        press(*form, 20, 20, Qt::RightButton);
        QVERIFY(shownPicture(*form).isNull());
        QVERIFY(sizeText(*form).isEmpty());
    }

    void followsTheSettings() {
        auto form = openForm();
        drawBox(*form, 1, 1, 9, 12);
        QCOMPARE(shownPicture(*form), expectedPicture(image_, 1, 1, 8, 11, 0));
        fixtures::Option2(*form)->click(); // TCP
        QCOMPARE(shownPicture(*form), expectedPicture(image_, 1, 1, 8, 11, 1));
        QCOMPARE(sizeText(*form), QStringLiteral("X 1, Y 1, 8 × 11 ピクセル　8 × 2 バイト × 2 面"));
        fixtures::Option1(*form)->click(); // MMP again
        QCOMPARE(shownPicture(*form), expectedPicture(image_, 1, 1, 8, 11, 0));
        // Scrolling or loading wipes the box, and the preview with it.
        QVERIFY(fixtures::openImage(*form, imagePath_));
        QVERIFY(shownPicture(*form).isNull());
    }

    void warnsOfWhatWouldGoWrong() {
        auto form = openForm();
        drawBox(*form, 1, 1, 9, 12);
        QVERIFY(!warningShown(*form, "headerWrapWarning"));
        QVERIFY(!warningShown(*form, "outsideWarning"));
        QVERIFY(!warningShown(*form, "emptyNameWarning"));

        fixtures::Text1(*form)->clear();
        QVERIFY(warningShown(*form, "emptyNameWarning"));
        fixtures::Text1(*form)->setText(QStringLiteral("Sprite"));
        QVERIFY(!warningShown(*form, "emptyNameWarning"));
        QVERIFY(!warningShown(*form, "labelWarning"));

        // A label the assembler refuses is named, with C-Bit's size names made from it.
        fixtures::Text1(*form)->setText(QStringLiteral("9 my sprite"));
        QVERIFY(warningShown(*form, "labelWarning"));
        QVERIFY(!warningText(*form, "labelWarning").contains(QStringLiteral("9 my sprite_w")));
        fixtures::Option4(*form)->click();
        QVERIFY(warningText(*form, "labelWarning").contains(QStringLiteral("9 my sprite_w")));
        fixtures::Option3(*form)->click();
        fixtures::Text1(*form)->setText(QStringLiteral("Sprite"));
        QVERIFY(!warningShown(*form, "labelWarning"));

        // The fixture is 40 x 30 cells: one more column reaches past it.
        press(*form, 30, 29, Qt::RightButton);
        drawBox(*form, 1, 1, 41, 12);
        QVERIFY(warningShown(*form, "outsideWarning"));
        QCOMPARE(shownPicture(*form), expectedPicture(image_, 1, 1, 40, 11, 0));
        press(*form, 30, 29, Qt::RightButton);
        drawBox(*form, 0, 0, 40, 30);
        QVERIFY(!warningShown(*form, "outsideWarning"));
    }

    void warnsOfAWrappingRuputerHeader_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("Target");
        QTest::addColumn<bool>("warned");
        QTest::newRow("256 wide still fits a Ruputer header") << 256 << 0 << false;
        QTest::newRow("257 wide wraps a Ruputer header") << 257 << 0 << true;
        QTest::newRow("C-Bit writes any width") << 257 << 1 << false;
    }

    void warnsOfAWrappingRuputerHeader() {
        QFETCH(int, width);
        QFETCH(int, Target);
        QFETCH(bool, warned);
        auto form = openForm();
        (Target == 0 ? fixtures::Option3(*form) : fixtures::Option4(*form))->click();
        // Dragged past the view's right edge, as a wide box has to be.
        drawBox(*form, 0, 0, width, 5);
        QCOMPARE(shownPicture(*form).width(), width);
        QCOMPARE(warningShown(*form, "headerWrapWarning"), warned);
    }

    // The preview and the converted text must never disagree: decode what Convert wrote.
    void showsWhatTheConversionWrites_data() {
        QTest::addColumn<int>("Target");
        QTest::addColumn<int>("ColorMode");
        QTest::newRow("Ruputer MMP") << 0 << 0;
        QTest::newRow("Ruputer TCP") << 0 << 1;
        QTest::newRow("C-Bit MMP") << 1 << 0;
        QTest::newRow("C-Bit TCP") << 1 << 1;
    }

    void showsWhatTheConversionWrites() {
        QFETCH(int, Target);
        QFETCH(int, ColorMode);
        auto form = openForm();
        (Target == 0 ? fixtures::Option3(*form) : fixtures::Option4(*form))->click();
        (ColorMode == 0 ? fixtures::Option1(*form) : fixtures::Option2(*form))->click();
        drawBox(*form, 3, 2, 45, 13); // past the image's right edge, 11 rows: a partial band
        const QImage preview = shownPicture(*form);
        fixtures::Command3(*form)->click();
        QVERIFY(fixtures::waitForConversions(*form));
        const std::string text = form->form2()->resultText();
        const trimconv::DecodedData decoded = trimconv::decodeData(text);
        QVERIFY2(!decoded.fault, decoded.fault ? qPrintable(trimconv::dataErrorMessage(*decoded.fault)) : "");
        QCOMPARE(decoded.blocks.size(), std::size_t{1});
        QCOMPARE(trimconv::levelsPicture(decoded.blocks[0].image), preview);
    }

    // A box may cross any edge of the view, scrolled or not: the preview, its saved file and the
    // converted text all read the image beyond the view, and only a box that leaves the image
    // itself is warned about. The image is larger than the view (147 x 95 cells) both ways.
    void readsWhatTheConversionReadsAcrossTheViewsEdges_data() {
        QTest::addColumn<QPoint>("scroll");
        QTest::addColumn<QRect>("box"); // cells of the view, from the first corner to the second
        QTest::addColumn<bool>("outside");
        QTest::newRow("past the view's right edge, inside the image") << QPoint(0, 0) << QRect(140, 10, 20, 9) << false;
        QTest::newRow("past the view's bottom edge, inside the image") << QPoint(0, 0) << QRect(10, 88, 9, 17) << false;
        QTest::newRow("past the left edge while scrolled, inside the image")
            << QPoint(50, 40) << QRect(-6, 10, 12, 9) << false;
        QTest::newRow("past the top edge while scrolled, inside the image")
            << QPoint(50, 40) << QRect(10, -7, 9, 12) << false;
        QTest::newRow("past the image's left edge") << QPoint(0, 0) << QRect(-3, 5, 10, 9) << true;
        QTest::newRow("past the image's top edge") << QPoint(0, 0) << QRect(5, -3, 10, 9) << true;
        QTest::newRow("past the image's right edge, scrolled to the end")
            << QPoint(153, 0) << QRect(140, 5, 10, 9) << true;
        QTest::newRow("past the image's bottom edge, scrolled to the end")
            << QPoint(0, 105) << QRect(5, 90, 10, 12) << true;
    }

    void readsWhatTheConversionReadsAcrossTheViewsEdges() {
        QFETCH(QPoint, scroll);
        QFETCH(QRect, box);
        QFETCH(bool, outside);
        const QImage large = levelsFixture(300, 200);
        const QString path = fixtures::saveImage(dir_, QStringLiteral("large.bmp"), large);
        const QString saved = dir_.filePath(QStringLiteral("edges.png"));
        trimconv::Form1Services services = fixtures::services(path);
        services.choosePreviewFile = [saved](QWidget*) { return saved; };
        auto form = makeForm(services);
        fixtures::mnuPreview(*form)->setChecked(true);
        fixtures::Option2(*form)->click(); // TCP: every level counts
        fixtures::HScroll1(*form)->setValue(scroll.x());
        fixtures::VScroll1(*form)->setValue(scroll.y());
        QCOMPARE(QPoint(fixtures::HScroll1(*form)->value(), fixtures::VScroll1(*form)->value()), scroll);
        drawBox(*form, box.left(), box.top(), box.left() + box.width(), box.top() + box.height());

        const QImage expected =
            expectedPicture(large, scroll.x() + box.left(), scroll.y() + box.top(), box.width(), box.height(), 1);
        QCOMPARE(shownPicture(*form), expected);
        QCOMPARE(warningShown(*form, "outsideWarning"), outside);

        fixtures::mnuSavePreview(*form)->trigger();
        QCOMPARE(QImageReader(saved).read(), expected);

        fixtures::Command3(*form)->click();
        QVERIFY(fixtures::waitForConversions(*form));
        const trimconv::DecodedData decoded = trimconv::decodeData(form->form2()->resultText());
        QVERIFY2(!decoded.fault, decoded.fault ? qPrintable(trimconv::dataErrorMessage(*decoded.fault)) : "");
        QCOMPARE(decoded.blocks.size(), std::size_t{1});
        QCOMPARE(trimconv::levelsPicture(decoded.blocks[0].image), expected);
    }

    // A photo larger than the preview, selected whole, shows whole, shrunk to the area.
    void aBoxLargerThanThePreviewShowsWhole() {
        QImage photo(2000, 1500, QImage::Format_RGB32);
        photo.fill(Qt::white);
        const QString path = fixtures::saveImage(dir_, QStringLiteral("photo.bmp"), photo);
        auto form = makeForm(path);
        fixtures::mnuPreview(*form)->setChecked(true);
        PreviewWindow* preview = form->previewWindow();
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        fixtures::control<QAction>(*form, "mnuSelectAll")->trigger();
        QCOMPARE(shownPicture(*form).size(), photo.size());
        const auto* picture = preview->findChild<trimconv::PreviewPicture*>(QStringLiteral("previewPicture"));
        const QWidget* view = picture->parentWidget(); // the scroll area's viewport
        QVERIFY(preview->factor() < 1);
        const QRect shown(picture->mapTo(view, picture->pictureRect().topLeft()), picture->pictureRect().size());
        QVERIFY2(view->rect().contains(shown), qPrintable(QStringLiteral("%1 x %2 at %3, %4 in %5 x %6")
                                                              .arg(shown.width())
                                                              .arg(shown.height())
                                                              .arg(shown.x())
                                                              .arg(shown.y())
                                                              .arg(view->width())
                                                              .arg(view->height())));
        QVERIFY(sizeText(*form).startsWith(QStringLiteral("X 0, Y 0, 2000 × 1500 ピクセル")));
    }

    void menuOpensAndClosesAndIsRemembered() {
        {
            auto form = makeForm(imagePath_);
            QVERIFY(!fixtures::mnuPreview(*form)->isChecked());
            QVERIFY(!form->previewWindow()->isVisible());
            fixtures::mnuPreview(*form)->trigger();
            QVERIFY(form->previewWindow()->isVisible());
            QCOMPARE(form->previewWindow()->windowTitle(), QStringLiteral("プレビュー"));
            QVERIFY(!form->previewWindow()->isModal());
            form->close(); // closing the main window does not count as closing the preview
        }
        // The next start, with what the last one remembered.
        const auto restart = [this] {
            auto form = std::make_unique<Form1>(fixtures::services(imagePath_));
            fixtures::waitForImage(*form);
            return form;
        };
        {
            auto form = restart();
            QVERIFY(fixtures::mnuPreview(*form)->isChecked());
            QVERIFY(form->previewWindow()->isVisible());
            // Closed by its own frame: the menu follows, and so does the next start.
            form->findChild<QDockWidget*>(QStringLiteral("previewDock"))->close();
            QVERIFY(!fixtures::mnuPreview(*form)->isChecked());
        }
        auto form = restart();
        QVERIFY(!form->previewWindow()->isVisible());
    }

    // The "調整" panel folded away stays folded at the next start, and shown stays shown.
    void theFoldedPanelIsRemembered() {
        {
            auto form = openForm();
            PreviewWindow* preview = form->previewWindow();
            QVERIFY(QTest::qWaitForWindowExposed(preview));
            QVERIFY(preview->adjustmentShown());
            preview->findChild<QToolButton*>(QStringLiteral("adjustmentToggle"))->click();
            QVERIFY(!preview->adjustmentShown());
        }
        const auto restart = [this] {
            auto form = std::make_unique<Form1>(fixtures::services(imagePath_));
            fixtures::waitForImage(*form);
            return form;
        };
        {
            auto form = restart();
            QVERIFY(!form->previewWindow()->adjustmentShown());
            form->previewWindow()->findChild<QToolButton*>(QStringLiteral("adjustmentToggle"))->click();
        }
        QVERIFY(restart()->previewWindow()->adjustmentShown());
    }

    void savesThePreviewAtOnePixelPerCell() {
        const QString path = dir_.filePath(QStringLiteral("saved.png"));
        trimconv::Form1Services services = fixtures::services(imagePath_);
        services.choosePreviewFile = [path](QWidget*) { return path; };
        auto form = makeForm(services); // preview closed: saving still takes the current box
        drawBox(*form, 4, 5, 14, 25);
        fixtures::Option2(*form)->click();
        fixtures::mnuSavePreview(*form)->trigger();
        QImageReader reader(path);
        const QImage saved = reader.read();
        QCOMPARE(saved.format(), QImage::Format_Grayscale8);
        QCOMPARE(saved, expectedPicture(image_, 4, 5, 10, 20, 1));
    }
};

QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
