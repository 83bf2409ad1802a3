/*
 * Drives a real PreviewWindow through Qt Test. Pictures and frame sequences go in through
 * showPicture and showFrames together with PreviewFacts. The tests then find children by object
 * name, grab what the picture widget draws, send keys, wheel events and clicks, and save through
 * savePicture, which they read as returning an empty string on success and a message on failure.
 * Several checks take the fitting area as the picture widget's size less 4 pixels on each side and
 * compare against the free functions of preview_resampling, so the window and those functions must
 * agree.
 */
#include "preview_window.h"

#include "adjustment_panel.h"
#include "frame_grid.h"
#include "grey_image.h"
#include "preview_picture.h"
#include "preview_resampling.h"

#include "grey_image.h"
#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextLayout>

#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

using trimconv::PreviewFacts;
using trimconv::PreviewPicture;
using trimconv::PreviewWindow;

namespace {

// Three columns, two rows, every grey the device has plus a repeat: black, dark, light / white, black, light.
QImage fourGreys() {
    QImage image(3, 2, QImage::Format_Grayscale8);
    const int greys[2][3] = {{0, 85, 170}, {255, 0, 170}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            image.setPixel(x, y, qRgb(greys[y][x], greys[y][x], greys[y][x]));
        }
    }
    return image;
}

// bands is the height in rows of eight, rounded up: 2 rows give 1 band and 64 rows give 8. planes
// is always 2 here, and the position and warning flags keep their PreviewFacts defaults.
PreviewFacts factsFor(const QImage& image) {
    PreviewFacts facts;
    facts.width = image.width();
    facts.height = image.height();
    facts.bands = (image.height() + 7) / 8;
    facts.planes = 2;
    return facts;
}

// isVisibleTo asks whether the label would show along with the window, so it also answers for a
// window that is never shown, as in warningsFollowTheFacts. A missing label counts as not shown.
bool warningShown(const PreviewWindow& window, const char* name) {
    const auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr && label->isVisibleTo(&window);
}

PreviewPicture* pictureOf(const PreviewWindow& window) {
    return window.findChild<PreviewPicture*>(QStringLiteral("previewPicture"));
}

QScrollArea* scrollOf(const PreviewWindow& window) {
    return window.findChild<QScrollArea*>();
}

// The size line as one line: the label breaks it into lines at its width.
QString sizeLine(const PreviewWindow& window) {
    // With the breaks removed, the text can be compared with previewSizeText and previewZoomText
    // at any window width.
    return window.findChild<QLabel*>(QStringLiteral("previewSize"))->text().remove(QLatin1Char('\n'));
}

// White, with a black square of `corner` cells in each corner: a picture shown whole shows all four.
QImage cornersPicture(QSize size, int corner) {
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(255);
    for (const QPoint origin : {QPoint(0, 0), QPoint(size.width() - corner, 0), QPoint(0, size.height() - corner),
                                QPoint(size.width() - corner, size.height() - corner)}) {
        for (int y = 0; y < corner; ++y) {
            // Grayscale8 stores one byte per pixel, so the corner's bytes from the origin's column
            // are set to black directly in each scan line.
            std::fill_n(image.scanLine(origin.y() + y) + origin.x(), corner, 0);
        }
    }
    return image;
}

// The cell of the picture under a point of the scroll area's viewport, in cells.
QPointF cellUnder(const PreviewWindow& window, QPoint inViewport) {
    const PreviewPicture* picture = pictureOf(window);
    const QPoint inPicture = picture->mapFrom(scrollOf(window)->viewport(), inViewport);
    // The viewport point is mapped into the picture widget, made relative to where the picture is
    // drawn and divided by the factor. The result is a fractional cell position that stays
    // comparable across zoom levels.
    return QPointF(inPicture - picture->pictureRect().topLeft()) / picture->factor();
}

// Three frames of 2 x 1 cells, told apart by their first cell.
QList<QImage> threeFrames() {
    return {greyImage({{0, 255}}), greyImage({{85, 255}}), greyImage({{170, 255}})};
}

QString frameNumber(const PreviewWindow& window) {
    return window.findChild<QLabel*>(QStringLiteral("frameNumber"))->text();
}

QToolButton* playerButton(const PreviewWindow& window, const char* name) {
    return window.findChild<QToolButton*>(QString::fromLatin1(name));
}

// The lines a word-wrapped label draws its text in: each paragraph of its text laid out at the
// label's width, as the label lays it out; each line with the width it takes.
struct DrawnLine {
    QString text;
    qreal width = 0;
};

// Each paragraph is laid out with word wrap at the label's contents width, the room its text gets
// inside frame and margins. Each line records the text it took and naturalTextWidth, the width its
// glyphs actually use.
QList<DrawnLine> drawnLines(const QLabel& label) {
    QList<DrawnLine> lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    for (const QString& paragraph : label.text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, label.font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // setLineWidth is what breaks the line: the layout fills it up to this width, and the
            // next createLine continues from where it stopped.
            line.setLineWidth(label.contentsRect().width());
            lines.append({paragraph.mid(line.textStart(), line.textLength()), line.naturalTextWidth()});
        }
        layout.endLayout();
    }
    return lines;
}

// What the frame timer does when it runs out, without waiting for it.
bool runOut(QTimer* timer) {
    // timeout is emitted by name with a direct connection, so every slot on it runs before this
    // returns. The result is false if the call could not be made, which callers check.
    return QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

} // namespace

class TestPreviewWindow : public QObject {
    Q_OBJECT
private slots:
    void zoomTextIsInPerCent_data();
    void zoomTextIsInPerCent();
    void magnifiedPictureShowsEveryCellAsACrispSquare();
    void largerWindowGivesALargerFactor();
    void aBoxLargerThanTheAreaIsSeenWhole();
    void aSmallBoxFillsMostOfTheFirstWindow();
    void zoomKeysAndTheWheelStepAndFitAgain();
    void aSingleCellIsFramed();
    void warningsAreLinesUnderThePicture();
    void adjustmentFoldsAway();
    void sizeTextCountsPixelsAndBytes();
    void sizeLineBreaksOnlyBetweenWords();
    void warningsFollowTheFacts_data();
    void warningsFollowTheFacts();
    void saveWritesOnePixelPerCellInExactGreys();
    void failedSaveLeavesTheFileAlone();
    void closingIsReported();
    void framesPlayInALoopOnTheTimer_data();
    void framesPlayInALoopOnTheTimer();
    void pausedItShowsOneFrameAndSteps();
    void savedFramesAreTheirSheet_data();
    void savedFramesAreTheirSheet();
};

void TestPreviewWindow::zoomTextIsInPerCent_data() {
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("fitting");
    QTest::addColumn<QString>("text");
    // The text is the factor in per cent, with （全体） added when fitting. For example, 1/3 is 33.3%
    // and shows 33, 0.999 shows 99 rather than 100, and 1/12 is 8.33% and shows one decimal, 8.3.
    QTest::newRow("a whole factor fitted") << 4.0 << true << QStringLiteral("表示 400%（全体）");
    QTest::newRow("one cell a pixel, chosen") << 1.0 << false << QStringLiteral("表示 100%");
    QTest::newRow("a third rounds down") << 1.0 / 3 << false << QStringLiteral("表示 33%");
    QTest::newRow("just below one never reads as one") << 0.999 << true << QStringLiteral("表示 99%（全体）");
    QTest::newRow("a twelfth in tenths") << 1.0 / 12 << false << QStringLiteral("表示 8.3%");
    QTest::newRow("the largest") << 64.0 << false << QStringLiteral("表示 6400%");
}

void TestPreviewWindow::zoomTextIsInPerCent() {
    QFETCH(double, factor);
    QFETCH(bool, fitting);
    QFETCH(QString, text);
    QCOMPARE(trimconv::previewZoomText(factor, fitting), text);
}

void TestPreviewWindow::magnifiedPictureShowsEveryCellAsACrispSquare() {
    PreviewWindow window;
    const QImage greys = fourGreys();
    window.showPicture(greys, factsFor(greys));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto* picture = pictureOf(window);
    QVERIFY(picture != nullptr);
    const double fitted = picture->factor();
    // The fitted factor must equal previewFitFactor for the widget less its 4-pixel margins. For
    // the 3 x 2 picture it is above one, so the fit rule makes it whole, which the next lines rely
    // on.
    QCOMPARE(fitted, trimconv::previewFitFactor(greys.size(), picture->size().shrunkBy(QMargins(4, 4, 4, 4))));
    QVERIFY(fitted > 1);
    const int factor = static_cast<int>(fitted);
    QCOMPARE(double(factor), fitted);
    const QRect shown = picture->pictureRect();
    QCOMPARE(shown.size(), greys.size() * factor);

    const QImage screen = picture->grab().toImage();
    for (int y = 0; y < greys.height(); ++y) {
        for (int x = 0; x < greys.width(); ++x) {
            const QRgb expected = greys.pixel(x, y);
            // Every view pixel of the cell, corners included, has the cell's grey.
            const QPoint cell = shown.topLeft() + QPoint(x * factor, y * factor);
            // Each cell is checked at its four corner pixels and its middle, so any smoothing or
            // shift at a cell's border is caught.
            for (const QPoint offset : {QPoint(0, 0), QPoint(factor - 1, 0), QPoint(0, factor - 1),
                                        QPoint(factor - 1, factor - 1), QPoint(factor / 2, factor / 2)}) {
                QCOMPARE(screen.pixel(cell + offset), expected);
            }
        }
    }
    // Just outside the picture its frame, and past that the background, not a smeared edge.
    const QRgb frame = picture->palette().color(QPalette::Highlight).rgb();
    const QRgb background = picture->palette().color(QPalette::Mid).rgb();
    for (const QPoint step : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
        // edge is the picture's outermost pixel on the side the step points to, taken at the
        // middle of that side. QRect's right() and bottom() are the last pixels inside, so edge +
        // step is the first pixel outside.
        const QPoint edge(step.x() < 0   ? shown.left()
                          : step.x() > 0 ? shown.right()
                                         : shown.center().x(),
                          step.y() < 0   ? shown.top()
                          : step.y() > 0 ? shown.bottom()
                                         : shown.center().y());
        // One pixel out must be the Highlight frame, and two pixels out the Mid background.
        QCOMPARE(screen.pixel(edge + step), frame);
        QCOMPARE(screen.pixel(edge + 2 * step), background);
    }
}

void TestPreviewWindow::largerWindowGivesALargerFactor() {
    PreviewWindow window;
    const QImage greys = fourGreys();
    window.showPicture(greys, factsFor(greys));
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const double before = window.factor();
    window.resize(1000, 700);
    // QTRY_VERIFY polls while processing events, since the new size reaches the picture through
    // layout events.
    QTRY_VERIFY(window.factor() > before);
}

// A 2000 x 1500 photo in a window of its first size shows whole, shrunk by area, with no scroll
// bar: all four corners are in the picture drawn, each pixel the mean of the cells it covers.
void TestPreviewWindow::aBoxLargerThanTheAreaIsSeenWhole() {
    PreviewWindow window;
    const QImage photo = cornersPicture(QSize(2000, 1500), 200);
    window.showPicture(photo, factsFor(photo));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    PreviewPicture* picture = pictureOf(window);
    const QScrollArea* scroll = scrollOf(window);
    // A 2000 x 1500 picture cannot fit the area, so the factor is the exact ratio below one, and
    // the size line ends with the fitting zoom text.
    QVERIFY(window.factor() < 1);
    QCOMPARE(window.factor(), trimconv::previewFitFactor(photo.size(), picture->size().shrunkBy(QMargins(4, 4, 4, 4))));
    const QRect shown = picture->pictureRect();
    QVERIFY2(picture->rect().contains(shown),
             qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    QVERIFY(sizeLine(window).endsWith(trimconv::previewZoomText(window.factor(), true)));

    // Converting to grey lets pixels be compared with the Grayscale8 result of previewShrunk. The
    // device pixel ratio must be 1, or the grab would hold more pixels than the logical rectangle.
    const QImage screen = picture->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    QCOMPARE(screen.devicePixelRatio(), 1.0);
    const QImage expected = trimconv::previewShrunk(photo, shown.size());
    QCOMPARE(screen.copy(shown), expected);
    // The 200-cell black corners shrink to a few pixels but still cover each corner pixel, while
    // the centre stays white.
    for (const QPoint corner : {shown.topLeft(), shown.topRight(), shown.bottomLeft(), shown.bottomRight()}) {
        QCOMPARE(qGray(screen.pixel(corner)), 0);
    }
    QCOMPARE(qGray(screen.pixel(shown.center())), 255);
}

// At the first size, with the panel beside and a warning shown, the picture keeps most of the
// window and a 102 x 64 box is magnified to the largest whole factor that fills it.
void TestPreviewWindow::aSmallBoxFillsMostOfTheFirstWindow() {
    PreviewWindow window;
    QImage sprite(102, 64, QImage::Format_Grayscale8);
    sprite.fill(170);
    PreviewFacts facts = factsFor(sprite);
    facts.reachesOutside = true;
    window.showPicture(sprite, facts);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.adjustmentShown());

    const QWidget* view = scrollOf(window)->viewport();
    const qint64 viewArea = qint64{view->width()} * view->height();
    const qint64 windowArea = qint64{window.width()} * window.height();
    QVERIFY2(2 * viewArea > windowArea, qPrintable(QStringLiteral("picture %1 x %2 in a window %3 x %4")
                                                       .arg(view->width())
                                                       .arg(view->height())
                                                       .arg(window.width())
                                                       .arg(window.height())));
    const QSize area = pictureOf(window)->size().shrunkBy(QMargins(4, 4, 4, 4));
    QCOMPARE(window.factor(), trimconv::previewFitFactor(sprite.size(), area));
    QVERIFY(window.factor() >= 4);
    // The next whole factor would not fit: the picture fills the area one way.
    const QSize larger = sprite.size() * (static_cast<int>(window.factor()) + 1);
    QVERIFY(larger.width() > area.width() || larger.height() > area.height());
}

void TestPreviewWindow::zoomKeysAndTheWheelStepAndFitAgain() {
    PreviewWindow window;
    QImage checks(40, 30, QImage::Format_Grayscale8);
    for (int y = 0; y < checks.height(); ++y) {
        for (int x = 0; x < checks.width(); ++x) {
            checks.scanLine(y)[x] = static_cast<uchar>((x + y) % 2 == 0 ? 0 : 255);
        }
    }
    window.showPicture(checks, factsFor(checks));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    PreviewPicture* picture = pictureOf(window);
    const double fitted = window.factor();
    QVERIFY(sizeLine(window).endsWith(trimconv::previewZoomText(fitted, true)));

    const QPoint centre = scrollOf(window)->viewport()->rect().center();
    // The cell under the viewport centre is noted before zooming in. After Ctrl+Plus it must lie
    // within half a cell of where it was, so zooming keeps the centre in place.
    const QPointF centreCell = cellUnder(window, centre);
    QTest::keyClick(picture, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(window.factor(), trimconv::previewZoomStep(fitted, 1));
    QVERIFY(!picture->fitting());
    QVERIFY(sizeLine(window).endsWith(trimconv::previewZoomText(window.factor(), false)));
    // Larger than the area now: it scrolls, and the cell that was under the centre still is.
    QVERIFY(scrollOf(window)->horizontalScrollBar()->maximum() > 0);
    const QPointF after = cellUnder(window, centre);
    QVERIFY2(std::abs(after.x() - centreCell.x()) < 0.5 && std::abs(after.y() - centreCell.y()) < 0.5,
             qPrintable(QStringLiteral("%1,%2 became %3,%4")
                            .arg(centreCell.x())
                            .arg(centreCell.y())
                            .arg(after.x())
                            .arg(after.y())));

    QTest::keyClick(picture, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(picture, Qt::Key_Minus, Qt::ControlModifier);
    // Ctrl+Minus twice goes two rungs out from the stepped-in factor, along the same ladder
    // previewZoomStep follows.
    QCOMPARE(window.factor(), trimconv::previewZoomStep(trimconv::previewZoomStep(fitted, 1), -2));
    // Ctrl+0 returns to fitting: the factor is the fitted one again, and the horizontal scroll
    // range drops to 0.
    QTest::keyClick(picture, Qt::Key_0, Qt::ControlModifier);
    QVERIFY(picture->fitting());
    QCOMPARE(window.factor(), fitted);
    QCOMPARE(scrollOf(window)->horizontalScrollBar()->maximum(), 0);

    // Ctrl and the wheel, a notch away from the user; without Ctrl the wheel only scrolls.
    const QPointF at = picture->rect().center();
    // An angle delta of (0, 120) is one wheel notch of 120 eighths of a degree, with positive y
    // pointing away from the user. This event has no modifier and must leave the factor alone.
    QWheelEvent plain(at, picture->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(picture, &plain);
    QCOMPARE(window.factor(), fitted);
    QWheelEvent notch(at, picture->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(picture, &notch);
    QCOMPARE(window.factor(), trimconv::previewZoomStep(fitted, 1));

    // A box of another size shows whole again; the same size keeps the zoom.
    window.showPicture(checks.mirrored(), factsFor(checks));
    // The mirrored picture keeps the 40 x 30 size, so the chosen zoom stays; the 3 x 2 picture
    // that follows has another size, so the window fits again.
    QVERIFY(!picture->fitting());
    window.showPicture(fourGreys(), factsFor(fourGreys()));
    QVERIFY(picture->fitting());
}

// One cell of light grey, close to the background: the frame shows where it is.
void TestPreviewWindow::aSingleCellIsFramed() {
    PreviewWindow window;
    const QImage cell = greyImage({{170}});
    window.showPicture(cell, factsFor(cell));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PreviewPicture* picture = pictureOf(window);
    const QRect shown = picture->pictureRect();
    QVERIFY(!shown.isEmpty());
    const QImage screen = picture->grab().toImage();
    const QRgb frame = picture->palette().color(QPalette::Highlight).rgb();
    // The frame colour must differ from both the background and the cell's grey, or the ring check
    // below could pass with no frame drawn.
    QVERIFY(frame != picture->palette().color(QPalette::Mid).rgb());
    QVERIFY(frame != qRgb(170, 170, 170));
    QCOMPARE(screen.pixel(shown.center()), qRgb(170, 170, 170));
    // The whole ring around the cell, corners included.
    const QRect ring = shown.adjusted(-1, -1, 1, 1);
    // The ring is the rectangle grown by one pixel on each side; every pixel on it, corners
    // included, must be frame.
    for (int x = ring.left(); x <= ring.right(); ++x) {
        QCOMPARE(screen.pixel(x, ring.top()), frame);
        QCOMPARE(screen.pixel(x, ring.bottom()), frame);
    }
    for (int y = ring.top(); y <= ring.bottom(); ++y) {
        QCOMPARE(screen.pixel(ring.left(), y), frame);
        QCOMPARE(screen.pixel(ring.right(), y), frame);
    }
}

// A warning is a line under the picture as wide as it, not a column beside it.
void TestPreviewWindow::warningsAreLinesUnderThePicture() {
    PreviewWindow window;
    PreviewFacts facts = factsFor(fourGreys());
    facts.headerWraps = true;
    window.showPicture(fourGreys(), facts);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QWidget* scroll = scrollOf(window);
    const auto* warning = window.findChild<QLabel*>(QStringLiteral("headerWrapWarning"));
    const QRect under(warning->mapTo(&window, QPoint(0, 0)), warning->size());
    const QRect picture(scroll->mapTo(&window, QPoint(0, 0)), scroll->size());
    // The warning must start below the scroll area, share its left edge and width, and have at
    // least the height its wrapped text needs at that width.
    QVERIFY(under.top() > picture.bottom());
    QCOMPARE(under.left(), picture.left());
    QCOMPARE(under.width(), picture.width());
    // The text wraps within the line: it needs no more width than it gets.
    QVERIFY(warning->heightForWidth(warning->width()) <= warning->height());
}

void TestPreviewWindow::adjustmentFoldsAway() {
    PreviewWindow window;
    QSignalSpy toggled(&window, &PreviewWindow::adjustmentToggled);
    window.showPicture(fourGreys(), factsFor(fourGreys()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // withPanel is the viewport width while the panel shows. The toggle starts checked because the
    // panel is shown at first.
    const int withPanel = scrollOf(window)->viewport()->width();
    auto* toggle = window.findChild<QToolButton*>(QStringLiteral("adjustmentToggle"));
    QVERIFY(toggle->isChecked());
    toggle->click();
    QVERIFY(!window.adjustmentShown());
    QVERIFY(!window.adjustment()->isVisible());
    QCOMPARE(toggled.count(), 1);
    // The user's click emits adjustmentToggled once with the new state, false. Once the layout
    // settles, the viewport must gain more than half the panel's width.
    QCOMPARE(toggled.constFirst().constFirst().toBool(), false);
    // The picture takes the panel's room.
    QTRY_VERIFY(scrollOf(window)->viewport()->width() > withPanel + window.adjustment()->width() / 2);
    // Shown again by the owner, as a remembered choice is: not announced as the user's.
    window.setAdjustmentShown(true);
    QVERIFY(toggle->isChecked());
    QVERIFY(window.adjustment()->isVisible());
    // setAdjustmentShown(true) checks the toggle and shows the panel without emitting
    // adjustmentToggled, so the count stays 1.
    QCOMPARE(toggled.count(), 1);
}

void TestPreviewWindow::sizeTextCountsPixelsAndBytes() {
    PreviewFacts facts;
    facts.x = 81;
    facts.y = 30;
    facts.width = 102;
    facts.height = 64;
    facts.bands = 8;
    facts.planes = 2;
    // 102 × 8 バイト is the width times the bands, 64 rows in eight-row bands, and × 2 面 is the
    // planes.
    QCOMPARE(trimconv::previewSizeText(facts), QStringLiteral("X 81, Y 30, 102 × 64 ピクセル　102 × 8 バイト × 2 面"));

    PreviewWindow window;
    QImage picture(102, 64, QImage::Format_Grayscale8);
    picture.fill(255);
    // The zoom text follows the size text after a full-width space, marked as fitting since
    // nothing has zoomed.
    window.showPicture(picture, facts);
    // The factor the picture shows at follows on the same line.
    QCOMPARE(sizeLine(window), trimconv::previewSizeText(facts) + QStringLiteral("　") +
                                   trimconv::previewZoomText(window.factor(), true));
    // A box too large to draw still has its sizes stated, but nothing to save.
    window.showPicture(QImage(), facts);
    // A null image keeps the size text but drops the zoom text. savePicture then returns a message
    // and creates no file.
    QCOMPARE(sizeLine(window), trimconv::previewSizeText(facts));
    QTemporaryDir dir;
    QVERIFY(!window.savePicture(dir.filePath(QStringLiteral("none.png"))).isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.png"))));
    // Default facts with no image leave the size label empty.
    window.showPicture(QImage(), PreviewFacts{});
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("previewSize"))->text().isEmpty());
}

// However wide the window, the size line breaks between its words and never inside one (Qt breaks
// Japanese between any two characters), and each line it draws fits.
void TestPreviewWindow::sizeLineBreaksOnlyBetweenWords() {
    PreviewFacts facts;
    facts.x = 1234;
    facts.y = 567;
    facts.width = 2000;
    facts.height = 1500;
    facts.bands = 188;
    facts.planes = 2;
    PreviewWindow window;
    window.setAdjustmentShown(false);
    QImage picture(64, 48, QImage::Format_Grayscale8);
    picture.fill(255);
    window.showPicture(picture, facts);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto* label = window.findChild<QLabel*>(QStringLiteral("previewSize"));
    const QStringList words{QStringLiteral("ピクセル"), QStringLiteral("バイト"), QStringLiteral("表示"),
                            QStringLiteral("（全体）")};
    // Widths from 140 to 720 in steps of 3 sweep the label through many break positions. Posted
    // events are delivered and processed so the layout and the fitted factor follow each resize
    // before the label is measured.
    for (int width = 140; width <= 720; width += 3) {
        window.resize(width, 400);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The factor follows the window's size.
        const QString whole = sizeLine(window);
        QVERIFY2(whole.contains(QStringLiteral("（全体）")), qPrintable(whole));
        const QList<DrawnLine> lines = drawnLines(*label);
        QStringList texts;
        for (const DrawnLine& line : lines) {
            // Each laid-out line must fit the label's contents width, or its end would be cut off.
            QVERIFY2(line.width <= label->contentsRect().width(),
                     qPrintable(QStringLiteral("%1 px: \"%2\" is cut off").arg(width).arg(line.text)));
            texts << line.text;
        }
        // Joined back together, the lines must give the whole text, so nothing is lost at a break.
        // Joined with '|' they show where the breaks fall, and each of the four words must appear
        // unbroken.
        QCOMPARE(texts.join(QString()), whole);
        const QString shown = texts.join(QLatin1Char('|'));
        for (const QString& word : words) {
            QVERIFY2(shown.contains(word), qPrintable(QStringLiteral("%1 px: %2").arg(width).arg(shown)));
        }
    }
}

void TestPreviewWindow::warningsFollowTheFacts_data() {
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("headerWraps");
    QTest::addColumn<bool>("reachesOutside");
    QTest::addColumn<bool>("emptyName");
    QTest::addColumn<QString>("labelWarning");
    // Two rules drive the rows. The header-wrap and outside warnings show only with a selection;
    // the empty-name and label warnings show whatever is selected. The label warning shows when
    // its text is non-empty, and that text must end the label.
    QTest::newRow("nothing wrong shows no warning") << true << false << false << false << QString();
    QTest::newRow("a wrapping header is warned of") << true << true << false << false << QString();
    QTest::newRow("a box past the image is warned of") << true << false << true << false << QString();
    QTest::newRow("an empty label is warned of") << true << false << false << true << QString();
    QTest::newRow("a refused label is warned of") << true << false << false << false << QStringLiteral("refused");
    QTest::newRow("all at once") << true << true << true << true << QStringLiteral("refused");
    QTest::newRow("no selection drops the box warnings") << false << true << true << false << QString();
    QTest::newRow("no selection keeps the label warnings")
        << false << false << false << true << QStringLiteral("refused");
}

void TestPreviewWindow::warningsFollowTheFacts() {
    QFETCH(bool, selected);
    QFETCH(bool, headerWraps);
    QFETCH(bool, reachesOutside);
    QFETCH(bool, emptyName);
    QFETCH(QString, labelWarning);
    PreviewWindow window;
    // Start from every warning shown, so a warning that is never hidden again is caught.
    PreviewFacts all = factsFor(fourGreys());
    // Every warning is first turned on, with label text "before", so a warning the second call
    // fails to hide is caught.
    all.headerWraps = all.reachesOutside = all.emptyName = true;
    all.labelWarning = QStringLiteral("before");
    window.showPicture(fourGreys(), all);

    // Without a selection the facts are defaults and the image is null.
    PreviewFacts facts = selected ? factsFor(fourGreys()) : PreviewFacts{};
    facts.headerWraps = headerWraps;
    facts.reachesOutside = reachesOutside;
    facts.emptyName = emptyName;
    facts.labelWarning = labelWarning;
    window.showPicture(selected ? fourGreys() : QImage(), facts);
    QCOMPARE(warningShown(window, "headerWrapWarning"), selected && headerWraps);
    QCOMPARE(warningShown(window, "outsideWarning"), selected && reachesOutside);
    QCOMPARE(warningShown(window, "emptyNameWarning"), emptyName);
    QCOMPARE(warningShown(window, "labelWarning"), !labelWarning.isEmpty());
    if (!labelWarning.isEmpty()) {
        QVERIFY(window.findChild<QLabel*>(QStringLiteral("labelWarning"))->text().endsWith(labelWarning));
    }
}

void TestPreviewWindow::saveWritesOnePixelPerCellInExactGreys() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PreviewWindow window;
    const QImage greys = fourGreys();
    window.showPicture(greys, factsFor(greys));
    window.show();
    const QString path = dir.filePath(QStringLiteral("preview.png"));
    QCOMPARE(window.savePicture(path), QString());

    QImageReader reader(path);
    // The file must be PNG by content and read back as Grayscale8 at the picture's own size, one
    // pixel per cell, with every grey equal to the source's.
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage saved = reader.read();
    QCOMPARE(saved.format(), QImage::Format_Grayscale8);
    QCOMPARE(saved.size(), greys.size());
    for (int y = 0; y < greys.height(); ++y) {
        for (int x = 0; x < greys.width(); ++x) {
            QCOMPARE(saved.pixel(x, y), greys.pixel(x, y));
        }
    }
}

void TestPreviewWindow::failedSaveLeavesTheFileAlone() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PreviewWindow window;
    const QString path = dir.filePath(QStringLiteral("kept.png"));
    {
        // The file is written and closed in its own scope, so "old" is on disk before the failed
        // saves try to replace it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // Nothing selected: nothing to save, and the file stays as it was.
    QVERIFY(!window.savePicture(path).isEmpty());
    // A folder that does not exist cannot take the file.
    window.showPicture(fourGreys(), factsFor(fourGreys()));
    // A path inside a folder that does not exist must fail with a message. The earlier file keeps
    // "old", and nothing appears under the missing folder.
    QVERIFY(!window.savePicture(dir.filePath(QStringLiteral("missing/preview.png"))).isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("old"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing/preview.png"))));
}

void TestPreviewWindow::closingIsReported() {
    PreviewWindow window;
    QSignalSpy closed(&window, &PreviewWindow::closed);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.close();
    // close() must emit closed exactly once and leave the window hidden.
    QCOMPARE(closed.count(), 1);
    QVERIFY(!window.isVisible());
}

void TestPreviewWindow::framesPlayInALoopOnTheTimer_data() {
    QTest::addColumn<QList<int>>("delays"); // the file's own; none for a sheet
    QTest::addColumn<int>("speed");         // set in the window; 0 leaves it as it starts
    QTest::addColumn<QList<int>>("intervals");
    // A sheet has no delays of its own and plays at the window's frame delay, 100 ms unless
    // setFrameDelay changes it. A file's delays override that speed frame by frame, and any delay
    // below 10 ms plays at 10 ms.
    QTest::newRow("a sheet starts at 100 ms a frame") << QList<int>{} << 0 << QList<int>{100, 100, 100};
    QTest::newRow("a sheet plays at the speed set") << QList<int>{} << 250 << QList<int>{250, 250, 250};
    QTest::newRow("a file's own delays, frame by frame") << QList<int>{30, 60, 90} << 250 << QList<int>{30, 60, 90};
    QTest::newRow("a delay shorter than 10 ms shows 10 ms") << QList<int>{0, 9, 10} << 0 << QList<int>{10, 10, 10};
}

void TestPreviewWindow::framesPlayInALoopOnTheTimer() {
    QFETCH(QList<int>, delays);
    QFETCH(int, speed);
    QFETCH(QList<int>, intervals);
    PreviewWindow window;
    if (speed > 0) {
        window.setFrameDelay(speed);
    }
    const QList<QImage> frames = threeFrames();
    window.showFrames(frames, delays, factsFor(frames.constFirst()));
    QVERIFY(window.playing());
    // Round the loop twice and a frame more.
    for (int step = 0; step < 7; ++step) {
        // Seven timeouts visit frames 0, 1, 2, 0, 1, 2, 0. Before each, the frame index, picture,
        // "コマ n / 3" label and that frame's timer interval are checked; runOut then advances.
        const int k = step % 3;
        QCOMPARE(window.currentFrame(), k);
        QCOMPARE(window.picture(), frames.at(k));
        QCOMPARE(frameNumber(window), QStringLiteral("コマ %1 / 3").arg(k + 1));
        QVERIFY(window.frameTimer()->isActive());
        QCOMPARE(window.frameTimer()->interval(), intervals.at(k));
        QVERIFY(runOut(window.frameTimer()));
    }
}

void TestPreviewWindow::pausedItShowsOneFrameAndSteps() {
    PreviewWindow window;
    const QList<QImage> frames = threeFrames();
    window.showFrames(frames, {}, factsFor(frames.constFirst()));
    window.show();
    QVERIFY(window.findChild<QWidget*>(QStringLiteral("framePlayer"))->isVisible());
    // showFrames starts playing, so one click on framePlay pauses on frame 0.
    playerButton(window, "framePlay")->click();
    QVERIFY(!window.playing());
    QVERIFY(!window.frameTimer()->isActive());
    QCOMPARE(window.picture(), frames.at(0));
    // Back from the first frame goes round to the last.
    playerButton(window, "frameBack")->click();
    QCOMPARE(window.currentFrame(), 2);
    QCOMPARE(window.picture(), frames.at(2));
    QCOMPARE(frameNumber(window), QStringLiteral("コマ 3 / 3"));
    // Forward from frame 2 wraps to 0 and then reaches 1; stepping leaves the timer stopped.
    playerButton(window, "frameForward")->click();
    playerButton(window, "frameForward")->click();
    QCOMPARE(window.currentFrame(), 1);
    QVERIFY(!window.frameTimer()->isActive());
    // The same frames again (the box moved) keep the frame and the pause; other frames start over.
    window.showFrames(frames, {}, factsFor(frames.constFirst()));
    QCOMPARE(window.currentFrame(), 1);
    QVERIFY(!window.frameTimer()->isActive());
    // Two frames are not the three shown, so the player restarts at frame 0, and the next
    // framePlay click starts it playing.
    window.showFrames(frames.mid(0, 2), {}, factsFor(frames.constFirst()));
    QCOMPARE(window.currentFrame(), 0);
    playerButton(window, "framePlay")->click();
    QVERIFY(window.playing());
    QVERIFY(window.frameTimer()->isActive());
    // One picture: no player, nothing plays.
    window.showPicture(fourGreys(), factsFor(fourGreys()));
    // A single picture from showPicture hides the player and stops the timer.
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("framePlayer"))->isVisible());
    QVERIFY(!window.frameTimer()->isActive());
    QCOMPARE(window.picture(), fourGreys());
}

void TestPreviewWindow::savedFramesAreTheirSheet_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("one row") << 3;
    QTest::newRow("a full row") << 16;
    QTest::newRow("a second row begins at the 17th frame") << 17;
}

void TestPreviewWindow::savedFramesAreTheirSheet() {
    QFETCH(int, count);
    constexpr int kWidth = 3;
    constexpr int kHeight = 2;
    // greyOf cycles through 0, 85, 170 and 255 with the frame index and position, so neighbouring
    // frames differ pixel by pixel.
    const auto greyOf = [](int k, int x, int y) { return ((k + x + 2 * y) % 4) * 85; };
    QList<QImage> frames;
    for (int k = 0; k < count; ++k) {
        QImage frame(kWidth, kHeight, QImage::Format_Grayscale8);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                frame.scanLine(y)[x] = static_cast<uchar>(greyOf(k, x, y));
            }
        }
        frames.append(frame);
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PreviewWindow window;
    window.showFrames(frames, {}, factsFor(frames.constFirst()));
    // Paused on any frame, the file holds them all.
    window.setPlaying(false);
    // Pausing and stepping to frame 2 must not change the saved file: the sheet holds every frame
    // whatever is shown.
    window.stepFrame(2);
    const QString path = dir.filePath(QStringLiteral("sheet.png"));
    QCOMPARE(window.savePicture(path), QString());
    const QImage saved(path);
    QVERIFY(saved.hasAlphaChannel());
    // The sheet has at most 16 frames across and as many rows as needed, with a one-pixel gap
    // between neighbouring frames. For example, 17 frames of 3 x 2 give 16 * 4 - 1 = 63 by 2 * 3 -
    // 1 = 5.
    const int across = std::min(count, 16);
    const int down = (count + 15) / 16;
    QCOMPARE(saved.size(), QSize(across * (kWidth + 1) - 1, down * (kHeight + 1) - 1));
    for (int y = 0; y < saved.height(); ++y) {
        for (int x = 0; x < saved.width(); ++x) {
            // A pixel's frame index is its slot row times 16 plus its slot column. inX and inY are
            // its position inside the slot, where kWidth or kHeight marks the gap.
            const int k = (y / (kHeight + 1)) * 16 + x / (kWidth + 1);
            const int inX = x % (kWidth + 1);
            const int inY = y % (kHeight + 1);
            const QRgb pixel = saved.pixel(x, y);
            // Gaps and the empty slots after the last frame must be fully transparent, which needs
            // the alpha channel checked above. Frame pixels must be opaque with their exact grey.
            if (inX == kWidth || inY == kHeight || k >= count) {
                QVERIFY2(qAlpha(pixel) == 0, qPrintable(QStringLiteral("(%1, %2) is not see-through").arg(x).arg(y)));
            } else {
                QCOMPARE(qAlpha(pixel), 255);
                QCOMPARE(qGray(pixel), greyOf(k, inX, inY));
            }
        }
    }
}

QTEST_MAIN(TestPreviewWindow)
#include "tst_preview_window.moc"
