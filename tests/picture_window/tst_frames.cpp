// "コマに分ける…": a box split into frames converts every frame as the frames' single conversions
// do, shows its frames on the view and in the preview, and data of NAME_0 … NAME_n opens as the
// sheet it came from.

#include "Form3.h"
#include "device_picture.h"
#include "fixtures.h"
#include "frames_dialog.h"
#include "image_pixels.h"
#include "preview_resampling.h"
#include "preview_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QStringList>
#include <QTimer>
#include <QToolTip>

#include <optional>
#include <string>

namespace trimconv {

// All six grid fields must match, which lets QCOMPARE and QSet-free comparisons treat two grids as
// the same layout request.
bool operator==(const FrameGrid& a, const FrameGrid& b) {
    return a.width == b.width && a.height == b.height && a.gapX == b.gapX && a.gapY == b.gapY && a.order == b.order &&
           a.count == b.count;
}

// QTest finds this overload by argument-dependent lookup to print failing FrameGrid comparisons.
// qstrdup allocates with new[], and QTest frees the string with delete[].
char* toString(const FrameGrid& grid) {
    return qstrdup(QStringLiteral("%1 x %2, gap %3, %4, %5, count %6")
                       .arg(grid.width)
                       .arg(grid.height)
                       .arg(grid.gapX)
                       .arg(grid.gapY)
                       .arg(grid.order == FrameOrder::Columns ? QStringLiteral("columns") : QStringLiteral("rows"))
                       .arg(grid.count)
                       .toUtf8()
                       .constData());
}

} // namespace trimconv

// The metatype is needed for FrameGrid columns in _data tables and for QFETCH.
Q_DECLARE_METATYPE(trimconv::FrameGrid)

using namespace trimconv;
using fixtures::makeForm;

namespace {

constexpr int kPictureWidth = fixtures::kStripedWidth;
constexpr int kPictureHeight = fixtures::kStripedHeight;
using fixtures::stripedPicture;

// Target and ColorMode use the same numbers the option buttons set; openForm's TCP and C-Bit
// choice corresponds to settingsOf(1, 1, "Spr").
ConversionSettings settingsOf(std::int16_t Target, std::int16_t ColorMode, const char* name) {
    ConversionSettings settings;
    settings.Target = Target;
    settings.ColorMode = ColorMode;
    settings.name = name;
    return settings;
}

// The striped picture with every fifth diagonal see-through, in straight alpha, and as a loaded
// picture shows it: over white.
QImage stripedAlpha() {
    // ARGB32 gives an alpha channel. Masking with 0x00FFFFFF sets alpha to 0 but keeps the colour,
    // for example at (0, 0), (4, 1) and (3, 2), where (x + y) % 5 == 0.
    QImage alpha = stripedPicture().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            if ((x + y) % 5 == 0) {
                alpha.setPixel(x, y, alpha.pixel(x, y) & 0x00FFFFFF);
            }
        }
    }
    return alpha;
}

QImage overWhite(const QImage& alpha) {
    QImage shown(alpha.size(), QImage::Format_RGB32);
    for (int y = 0; y < alpha.height(); ++y) {
        for (int x = 0; x < alpha.width(); ++x) {
            // A fully transparent pixel shows as white; any other pixel is copied as it is.
            shown.setPixel(x, y, qAlpha(alpha.pixel(x, y)) == 0 ? qRgb(255, 255, 255) : alpha.pixel(x, y));
        }
    }
    return shown;
}

// The text the frames of `grid` over `box` (image pixels) of `image`, converted one by one.
std::string framesText(const QImage& image, const QRect& box, const FrameGrid& grid, const ConversionSettings& settings,
                       const QImage& alpha = QImage()) {
    FrameLayout layout;
    // If the grid lays no frames, the text "(no frames)" makes the comparison fail with a readable
    // value instead of an empty string.
    if (layFrames({box.x(), box.y(), box.width(), box.height()}, grid, layout).fault != FrameFault::None) {
        return "(no frames)";
    }
    // Unmasked callers pass a null alpha image.
    const ImagePixels pixels(image, alpha);
    NoProgress progress;
    KeptText sink;
    // changeFrames writes every frame's text, in layout order, into the kept sink.
    changeFrames(layout, settings, pixels, progress, sink);
    return sink.text;
}

// The device's picture of each frame of `grid` over `box` of `image`, in order.
QList<QImage> framePictures(const QImage& image, const QRect& box, const FrameGrid& grid,
                            const ConversionSettings& settings) {
    FrameLayout layout;
    QList<QImage> pictures;
    if (layFrames({box.x(), box.y(), box.width(), box.height()}, grid, layout).fault != FrameFault::None) {
        return pictures;
    }
    const ImagePixels pixels(image);
    // Frame k is taken from the layout in the grid's order, and each one goes through the same
    // device path a single box would.
    for (std::int64_t k = 0; k < layout.count; ++k) {
        pictures.append(levelsPicture(deviceLevels(selectionOf(layout.frame(k)), settings, pixels)));
    }
    return pictures;
}

// A count of 0 means every frame the box holds, as the dialog rows show: a 64 × 32 box with 16 ×
// 16 frames and count 0 gives 4 × 2 = 8.
FrameGrid gridOf(int width, int height, int gapX = 0, int gapY = 0, FrameOrder order = FrameOrder::Rows,
                 int count = 0) {
    FrameGrid grid;
    grid.width = width;
    grid.height = height;
    grid.gapX = gapX;
    grid.gapY = gapY;
    grid.order = order;
    grid.count = count;
    return grid;
}

QLabel* boxReadOut(const Form1& form) {
    return fixtures::control<QLabel>(form, "boxReadOut");
}

// Drags with the left button from cell (x1, y1) to cell (x2, y2) of the view.
void drag(Form1& form, int x1, int y1, int x2, int y2) {
    PictureView* view = fixtures::Picture1(form);
    QTest::mousePress(view, Qt::LeftButton, {}, fixtures::viewPoint(form, x1 * 4 + 1, y1 * 4 + 1));
    QTest::mouseMove(view, fixtures::viewPoint(form, x2 * 4 + 1, y2 * 4 + 1));
    QTest::mouseRelease(view, Qt::LeftButton, {}, fixtures::viewPoint(form, x2 * 4 + 1, y2 * 4 + 1));
}

} // namespace

class FramesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString imagePath_;
    QImage picture_;
    // The frames dialog's answer: its grid, with a size of 0 meaning the size it starts with.
    std::optional<FrameGrid> answer_;
    // These fields record what the frames dialog stub was called with: the grid it started from
    // and the box it covered.
    FrameGrid askedStart_;
    QRect askedBox_;
    QStringList offeredLabels_;
    QString chosenLabel_; // the data chooser takes the label that starts with this

    // The form gets stub choosers and opens imagePath_ at start-up. It is then set to TCP and
    // C-Bit with the name "Spr", matching settingsOf(1, 1, "Spr"). The forget flag clears stored
    // settings unless a test needs the previous run's.
    std::unique_ptr<Form1> openForm(bool forget = true) {
        Form1Services services = fixtures::services(imagePath_);
        // An answer of width 0 takes the box's size. For example, gridOf(0, 0) over a 40 × 30 box
        // becomes 40 × 30 frames; the other fields stay as answered.
        services.chooseFrames = [this](QWidget*, const FrameGrid& start, const QRect& box, const QSize&) {
            askedStart_ = start;
            askedBox_ = box;
            std::optional<FrameGrid> grid = answer_;
            if (grid && grid->width == 0) {
                grid->width = box.width();
                grid->height = box.height();
            }
            return grid;
        };
        services.chooseLabel = [this](QWidget*, const QStringList& labels) {
            offeredLabels_ = labels;
            // The stub picks the first offered label that starts with chosenLabel_, and returns −1
            // when none does.
            for (int i = 0; i < labels.size(); ++i) {
                if (labels.at(i).startsWith(chosenLabel_)) {
                    return i;
                }
            }
            return -1;
        };
        if (forget) {
            fixtures::forgetSettings();
        }
        auto form = std::make_unique<Form1>(std::move(services));
        fixtures::waitForImage(*form);
        fixtures::Option2(*form)->click(); // TCP
        fixtures::Option4(*form)->click(); // C-Bit
        fixtures::Text1(*form)->setText(QStringLiteral("Spr"));
        return form;
    }

    // Triggering the menu makes the form ask the stub, which answers with answer_.
    void split(Form1& form, const FrameGrid& grid) {
        answer_ = grid;
        fixtures::control<QAction>(form, "mnuSplitFrames")->trigger();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        picture_ = stripedPicture();
        imagePath_ = fixtures::saveImage(dir_, QStringLiteral("stripes.bmp"), picture_);
        QVERIFY(!imagePath_.isEmpty());
    }

    // The answer and label are cleared before each test or row, so one row's choice cannot reach
    // the next.
    void init() {
        answer_.reset();
        chosenLabel_.clear();
    }

    // Either way in takes two steps, and "変換" writes the frames' single conversions one after
    // the other.
    void bothWaysGiveTheFramesSingleConversions_data() {
        QTest::addColumn<QString>("way");    // "first frame" dragged, or "Ctrl+A"
        QTest::addColumn<QRect>("dragged");  // the first frame, in cells of the view
        QTest::addColumn<FrameGrid>("grid"); // the dialog's answer (size 0: the box's size)
        QTest::addColumn<QRect>("sheet");    // the box the frames are laid over, image pixels
        QTest::addColumn<QString>("readOut");
        // The frame is as large as the box, so the sheet runs on to the picture's edges: 300 − 10
        // = 290 and 120 − 6 = 114. That holds 290 / 40 = 7 frames across and 114 / 30 = 3 down,
        // which is 21.
        QTest::newRow("a dragged first frame runs on to the picture's edges")
            << "first frame" << QRect(10, 6, 40, 30) << gridOf(0, 0) << QRect(10, 6, 290, 114)
            << "X 10, Y 6, 290 × 114 ピクセル　コマ 21 個（40 × 30）";
        QTest::newRow("a first frame with gaps, in columns, the first five")
            << "first frame" << QRect(3, 2, 20, 16) << gridOf(0, 0, 3, 2, FrameOrder::Columns, 5)
            << QRect(3, 2, 297, 118) << "X 3, Y 2, 297 × 118 ピクセル　コマ 5 個（20 × 16）";
        // 300 / 32 = 9 across and 120 / 24 = 5 down give 45 frames over the whole picture.
        QTest::newRow("Ctrl+A and a frame size") << "Ctrl+A" << QRect() << gridOf(32, 24) << QRect(0, 0, 300, 120)
                                                 << "X 0, Y 0, 300 × 120 ピクセル　コマ 45 個（32 × 24）";
        QTest::newRow("Ctrl+A, gaps and a count, in columns")
            << "Ctrl+A" << QRect() << gridOf(23, 17, 2, 1, FrameOrder::Columns, 9) << QRect(0, 0, 300, 120)
            << "X 0, Y 0, 300 × 120 ピクセル　コマ 9 個（23 × 17）";
        // The box is 30 × 12, which is not the 10 × 6 frame size, so it keeps its size and holds 3
        // × 2 = 6 frames.
        QTest::newRow("a dragged box holding several frames keeps its size")
            << "first frame" << QRect(5, 5, 30, 12) << gridOf(10, 6) << QRect(5, 5, 30, 12)
            << "X 5, Y 5, 30 × 12 ピクセル　コマ 6 個（10 × 6）";
        // A 9 × 4 box holds 36 one-pixel frames; the count of 20 keeps the first twenty in row
        // order.
        QTest::newRow("one-pixel frames, the first twenty")
            << "first frame" << QRect(7, 3, 9, 4) << gridOf(1, 1, 0, 0, FrameOrder::Rows, 20) << QRect(7, 3, 9, 4)
            << "X 7, Y 3, 9 × 4 ピクセル　コマ 20 個（1 × 1）";
    }
    void bothWaysGiveTheFramesSingleConversions() {
        QFETCH(QString, way);
        QFETCH(QRect, dragged);
        QFETCH(FrameGrid, grid);
        QFETCH(QRect, sheet);
        QFETCH(QString, readOut);
        auto form = openForm();
        if (way == QLatin1String("Ctrl+A")) {
            QTest::keyClick(fixtures::Picture1(*form), Qt::Key_A, Qt::ControlModifier);
        } else {
            // QRect::right() is left + width − 1, so the +1 ends the drag on the cell just past
            // the frame. For (10, 6, 40, 30) the drag goes to cell (50, 36).
            drag(*form, dragged.left(), dragged.top(), dragged.right() + 1, dragged.bottom() + 1);
        }
        split(*form, grid);
        // The grid is read back from the form after the stub filled in a width of 0, so the
        // reference uses the same grid the form does.
        const FrameGrid chosen = form->choices().frameGrid();
        QCOMPARE(boxReadOut(*form)->text(), readOut);
        fixtures::Command3(*form)->click();
        // The conversion may run in the background, so the text is compared only once it has
        // ended.
        QVERIFY(fixtures::waitForConversions(*form));
        QCOMPARE(form->form2()->resultText(), framesText(picture_, sheet, chosen, settingsOf(1, 1, "Spr")));
    }

    // The view outlines every frame it shows, over the picture and not into it.
    void theViewOutlinesEveryFrame() {
        auto form = openForm();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The box covers cells 2 to 7 across and 3 to 6 down, which is 6 × 4.
        drag(*form, 2, 3, 8, 7); // 6 x 4 cells
        const QImage before = fixtures::Picture1(*form)->backing();
        // Across, 2 + 1 + 2 = 5 fits in 6, and a third frame would need 8. Down, 2 + 2 = 4. The
        // frames therefore sit at cells (2, 3), (5, 3), (2, 5) and (5, 5), which are view pixels
        // (8, 12), (20, 12), (8, 20) and (20, 20), each 8 × 8.
        split(*form, gridOf(2, 2, 1, 0, FrameOrder::Rows, 0)); // frames 2 x 2, one cell apart: 2 across, 2 down
        const QList<QRect> expected{QRect(8, 12, 8, 8), QRect(20, 12, 8, 8), QRect(8, 20, 8, 8), QRect(20, 20, 8, 8)};
        PictureView* view = fixtures::Picture1(*form);
        QCOMPARE(view->frameOutlines(), expected);
        // The surface the conversion reads is untouched.
        QCOMPARE(view->backing(), before);
        // grab() paints the whole widget, outlines included; clientOrigin shifts client
        // coordinates into the grabbed image.
        const QImage shown = view->grab().toImage();
        const QPoint client = view->clientOrigin();
        for (const QRect& frame : expected) {
            // Each frame's corners carry the outline; its cells' centres show the picture.
            for (const QPoint corner : {frame.topLeft(), frame.topRight() + QPoint(1, 0),
                                        frame.bottomLeft() + QPoint(0, 1), frame.bottomRight() + QPoint(1, 1)}) {
                QCOMPARE(QColor(shown.pixel(corner + client)), QColor(0, 160, 255));
            }
            // Offset (2, 2) is the middle of the frame's first 4-pixel cell, which the outline
            // must not cover.
            const QPoint centre = frame.topLeft() + QPoint(2, 2);
            QCOMPARE(shown.pixel(centre + client), before.pixel(centre));
        }
    }

    // A sheet larger than the view outlines the frames that reach the view, and no frame past the count.
    void onlyTheFramesInSightAreOutlined_data() {
        QTest::addColumn<FrameGrid>("grid");
        QTest::newRow("rows") << gridOf(7, 5, 1, 2, FrameOrder::Rows, 0);
        QTest::newRow("columns, the first hundred") << gridOf(7, 5, 1, 2, FrameOrder::Columns, 100);
        QTest::newRow("one-pixel frames") << gridOf(1, 1);
    }
    void onlyTheFramesInSightAreOutlined() {
        QFETCH(FrameGrid, grid);
        auto form = openForm();
        QTest::keyClick(fixtures::Picture1(*form), Qt::Key_A, Qt::ControlModifier);
        split(*form, grid);
        PictureView* view = fixtures::Picture1(*form);
        FrameLayout layout;
        QCOMPARE(layFrames({0, 0, kPictureWidth, kPictureHeight}, grid, layout).fault, FrameFault::None);
        QSet<QPair<int, int>> expected;
        for (std::int64_t k = 0; k < layout.count; ++k) {
            const CellBox frame = layout.frame(k);
            // At scroll 0, a frame's view origin is 4 × its cell position. It counts when that
            // origin lies inside the client area: with 1 × 1 frames, column 147 starts at pixel
            // 588 < 589 and counts, while column 148 starts at 592 and does not.
            if (frame.x * 4 < view->clientWidth() && frame.y * 4 < view->clientHeight()) {
                expected.insert({static_cast<int>(frame.x * 4), static_cast<int>(frame.y * 4)});
            }
        }
        QSet<QPair<int, int>> outlined;
        for (const QRect& outline : view->frameOutlines()) {
            // Every outline is the frame's size times 4, whatever the gaps are.
            QCOMPARE(outline.size(), QSize(static_cast<int>(grid.width * 4), static_cast<int>(grid.height * 4)));
            outlined.insert({outline.x(), outline.y()});
        }
        // A non-empty expected set keeps the test from passing when neither side outlines
        // anything.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(outlined, expected);
        // The size check catches duplicate outlines, which the set comparison above would hide.
        QCOMPARE(view->frameOutlines().size(), expected.size());
    }

    // 4096 frames convert in the background: the press returns at once with "変換状況" showing, a
    // second press says a run is going and starts none, and a box converted meanwhile comes after the
    // frames, in the order of the presses.
    void aLongSplitConvertsWhileTheWindowStaysUsable() {
        auto form = openForm();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // A 64 × 64 box split into 1 × 1 frames gives 64 × 64 = 4096 frames.
        drag(*form, 0, 0, 64, 64);
        split(*form, gridOf(1, 1));
        QVERIFY(boxReadOut(*form)->text().contains(QStringLiteral("コマ 4096 個")));
        // The seeded text shows the run appends after what is already there rather than replacing
        // it.
        form->form2()->setResultText("before\r\n");
        fixtures::Command3(*form)->click();
        // Right after the press the text is unchanged, so the run has not finished inside the
        // click.
        QCOMPARE(form->form2()->resultText(), std::string("before\r\n"));
        QVERIFY(form->form3()->isVisible());

        fixtures::Command3(*form)->click();
        // The second press does not start a run; it only shows a tooltip, which is polled for.
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains(QStringLiteral("変換中")));
        QToolTip::hideText();

        // The new box is cells 70 to 74 by 2 to 11, that is (70, 2, 5, 10), and drawing it ends
        // the split.
        drag(*form, 70, 2, 75, 12);
        QVERIFY(!form->frameLayout());
        // This press comes while the frames are still converting; its single box must be written
        // after them.
        fixtures::Command3(*form)->click();

        const ConversionSettings settings = settingsOf(1, 1, "Spr");
        Selection sel = selectionOf({70, 2, 5, 10});
        const ImagePixels pixels(picture_);
        NoProgress progress;
        KeptText single;
        change(sel, settings, pixels, progress, single);
        // The expected text is the seed, then the 4096 frames, then the 5 × 10 box, in the order
        // of the presses.
        const std::string expected =
            "before\r\n" + framesText(picture_, QRect(0, 0, 64, 64), gridOf(1, 1), settings) + single.text;
        // The wait allows up to 60 s for the 4096 frames.
        QTRY_VERIFY_WITH_TIMEOUT(form->form2()->resultText() == expected, 60000);
        QVERIFY(!form->form3()->isVisible());
    }

    // The split lasts while its box does: moved or nudged it keeps its frames; a new box, a
    // cleared one or a scroll ends it, and "変換" converts one box again.
    void theSplitFollowsItsBox_data() {
        QTest::addColumn<QString>("then");
        QTest::addColumn<QRect>("sheet"); // the split box afterwards, image pixels; empty: no split
        QTest::addColumn<QRect>("box");   // the box afterwards
        // The arrow moves the box one pixel right: (4, 4) becomes (5, 4), with its frames kept.
        QTest::newRow("an arrow nudges it") << "Right" << QRect(5, 4, 30, 12) << QRect(5, 4, 30, 12);
        // A drag that starts inside the box moves it by (3, 1), so (4, 4) becomes (7, 5).
        QTest::newRow("a drag moves it") << "move" << QRect(7, 5, 30, 12) << QRect(7, 5, 30, 12);
        QTest::newRow("a new box ends it") << "drag" << QRect() << QRect(40, 30, 5, 5);
        QTest::newRow("すべて選択 ends it") << "selectAll" << QRect() << QRect(0, 0, 300, 120);
        // A right-button press leaves neither a split nor a box, so converting writes nothing.
        QTest::newRow("the right button ends it") << "right" << QRect() << QRect();
        QTest::newRow("scrolling ends it") << "scroll" << QRect() << QRect();
    }
    void theSplitFollowsItsBox() {
        QFETCH(QString, then);
        QFETCH(QRect, sheet);
        QFETCH(QRect, box);
        auto form = openForm();
        // Dragging from cell (4, 4) to (34, 16) gives the box (4, 4, 30, 12). Split into 10 × 6
        // frames, it keeps its size and holds 3 × 2 frames.
        drag(*form, 4, 4, 34, 16);
        split(*form, gridOf(10, 6));
        PictureView* view = fixtures::Picture1(*form);
        if (then == QLatin1String("Right")) {
            QTest::keyClick(view, Qt::Key_Right);
        } else if (then == QLatin1String("move")) {
            drag(*form, 10, 10, 13, 11);
        } else if (then == QLatin1String("drag")) {
            drag(*form, 40, 30, 45, 35);
        } else if (then == QLatin1String("selectAll")) {
            fixtures::control<QAction>(*form, "mnuSelectAll")->trigger();
        } else if (then == QLatin1String("right")) {
            QTest::mousePress(view, Qt::RightButton, {}, fixtures::viewPoint(*form, 200, 200));
        } else {
            // Scrolling by one column is enough to drop the box and its split.
            fixtures::HScroll1(*form)->setValue(1);
        }
        QCOMPARE(form->frameLayout().has_value(), !sheet.isEmpty());
        QCOMPARE(view->frameOutlines().isEmpty(), sheet.isEmpty());
        QCOMPARE(boxReadOut(*form)->text().contains(QStringLiteral("コマ")), !sheet.isEmpty());
        fixtures::Command3(*form)->click();
        QVERIFY(fixtures::waitForConversions(*form));
        const ConversionSettings settings = settingsOf(1, 1, "Spr");
        if (!sheet.isEmpty()) {
            QCOMPARE(form->form2()->resultText(), framesText(picture_, sheet, gridOf(10, 6), settings));
        } else if (!box.isEmpty()) {
            // One box, converted alone with its plain label.
            Selection sel = selectionOf({box.x(), box.y(), box.width(), box.height()});
            const ImagePixels pixels(picture_);
            NoProgress progress;
            KeptText single;
            change(sel, settings, pixels, progress, single);
            QCOMPARE(form->form2()->resultText(), single.text);
        } else {
            QCOMPARE(form->form2()->resultText(), std::string());
        }
    }

    // The dialog starts at the box's size and the settings chosen last, says how many frames
    // result or why none do, and OK waits for frames.
    void theDialogSaysWhatTheGridGives_data() {
        QTest::addColumn<QRect>("box");
        QTest::addColumn<FrameGrid>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a sheet of eight") << QRect(0, 0, 64, 32) << gridOf(16, 16) << "コマ 8 個（16 × 16）" << true;
        QTest::newRow("one frame's box runs on to the edges")
            << QRect(10, 6, 20, 12) << gridOf(20, 12) << "コマ 126 個（20 × 12）" << true;
        QTest::newRow("gaps leave fewer frames")
            << QRect(0, 0, 64, 32) << gridOf(16, 16, 1, 1) << "コマ 3 個（16 × 16）" << true;
        QTest::newRow("a count takes the first ones")
            << QRect(0, 0, 64, 32) << gridOf(16, 16, 0, 0, FrameOrder::Columns, 5) << "コマ 5 個（16 × 16）" << true;
        QTest::newRow("a count of every frame the box holds")
            << QRect(0, 0, 64, 32) << gridOf(16, 16, 0, 0, FrameOrder::Rows, 8) << "コマ 8 個（16 × 16）" << true;
        QTest::newRow("a count one past them") << QRect(0, 0, 64, 32) << gridOf(16, 16, 0, 0, FrameOrder::Rows, 9)
                                               << "範囲に入るコマは 8 個までです" << false;
        QTest::newRow("a frame larger than the box")
            << QRect(0, 0, 64, 32) << gridOf(65, 16) << "範囲に入るコマがありません" << false;
    }
    void theDialogSaysWhatTheGridGives() {
        QFETCH(QRect, box);
        QFETCH(FrameGrid, typed);
        QFETCH(QString, result);
        QFETCH(bool, taken);
        // The dialog starts from a last-used grid of 3 × 3 with gaps 4 and 5, in columns, count 6,
        // over the given box in a 300 × 120 picture.
        FramesDialog dialog(nullptr, gridOf(3, 3, 4, 5, FrameOrder::Columns, 6), box, QSize(300, 120));
        // The size is the box's; the rest is what was chosen last.
        QCOMPARE(dialog.grid(), gridOf(box.width(), box.height(), 4, 5, FrameOrder::Columns, 6));
        dialog.W->setValue(static_cast<int>(typed.width));
        dialog.H->setValue(static_cast<int>(typed.height));
        dialog.GX->setValue(static_cast<int>(typed.gapX));
        dialog.GY->setValue(static_cast<int>(typed.gapY));
        dialog.order->setCurrentIndex(typed.order == FrameOrder::Columns ? 1 : 0);
        dialog.count->setValue(static_cast<int>(typed.count));
        QCOMPARE(dialog.grid(), typed);
        // For gaps of 1: three frames fit across (16 + 1 + 16 + 1 + 16 = 50, and a fourth would
        // end at 67 > 64), and one fits down (16 + 1 + 16 = 33 > 32), giving 3.
        QCOMPARE(dialog.result->text(), result);
        // OK is enabled only when frames result. A count of 9 against the 4 × 2 = 8 that fit, or a
        // 65-wide frame in a 64-wide box, disables it.
        QCOMPARE(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled(), taken);
    }

    void theSplitWaitsForAPicture() {
        auto form = makeForm();
        // The split command is disabled while the form has no picture and enabled once one is
        // open.
        QVERIFY(!fixtures::control<QAction>(*form, "mnuSplitFrames")->isEnabled());
        QVERIFY(fixtures::openImage(*form, imagePath_));
        QVERIFY(fixtures::control<QAction>(*form, "mnuSplitFrames")->isEnabled());
    }

    // The grid chosen last is where the dialog starts in the next run.
    void theFrameSettingsAreRemembered() {
        {
            // The first form lives only in this block, so it is gone before the next one opens.
            auto form = openForm();
            drag(*form, 0, 0, 40, 20);
            split(*form, gridOf(7, 5, 2, 1, FrameOrder::Columns, 4));
        }
        // Passing false keeps the stored settings, so the next form can start from the previous
        // grid.
        auto next = openForm(false);
        // With no answer, the stub returns no grid; only the start the form offers is recorded.
        answer_.reset();
        fixtures::control<QAction>(*next, "mnuSplitFrames")->trigger();
        QCOMPARE(askedStart_, gridOf(7, 5, 2, 1, FrameOrder::Columns, 4));
    }

    // The preview plays the frames as their conversions see them, in order; saved, it is their sheet.
    void thePreviewPlaysTheFrames() {
        QTemporaryDir saveDir;
        QVERIFY(saveDir.isValid());
        Form1Services services = fixtures::services(imagePath_);
        const QString savedPath = saveDir.filePath(QStringLiteral("sheet.png"));
        services.choosePreviewFile = [savedPath](QWidget*) { return savedPath; };
        services.chooseFrames = [](QWidget*, const FrameGrid&, const QRect&, const QSize&) {
            // The stub ignores the start grid and always answers 6 × 5 frames with gaps 1 and 2,
            // in columns.
            return std::optional<FrameGrid>(gridOf(6, 5, 1, 2, FrameOrder::Columns, 0));
        };
        auto form = makeForm(std::move(services));
        // The preview is switched on before the split, so it receives the frames.
        fixtures::mnuPreview(*form)->setChecked(true);
        drag(*form, 3, 2, 23, 16);
        fixtures::control<QAction>(*form, "mnuSplitFrames")->trigger();
        // The box is (3, 2, 20, 14). Across, 6 + 1 + 6 + 1 + 6 = 20 fits three frames; down, 5 + 2
        // + 5 = 12 fits two, and a third would need 19. That gives 6 frames. Settings (0, 0,
        // "Name") are the form's defaults.
        const QList<QImage> expected = framePictures(
            picture_, QRect(3, 2, 20, 14), gridOf(6, 5, 1, 2, FrameOrder::Columns, 0), settingsOf(0, 0, "Name"));
        QCOMPARE(expected.size(), 6);
        PreviewWindow* preview = form->previewWindow();
        // The preview fills in after the split, so the comparison is retried until it matches.
        QTRY_VERIFY(preview->frames() == expected);
        QVERIFY(preview->playing());
        QVERIFY(preview->frameTimer()->isActive());
        fixtures::mnuSavePreview(*form)->trigger();
        const QImage saved(savedPath);
        const QImage sheet = frameSheet(expected);
        QCOMPARE(saved.size(), sheet.size());
        for (int y = 0; y < sheet.height(); ++y) {
            for (int x = 0; x < sheet.width(); ++x) {
                // Alpha must match everywhere, but grey is compared only where the sheet is not
                // fully transparent, so the colour under see-through pixels is not checked.
                QCOMPARE(qAlpha(saved.pixel(x, y)), qAlpha(sheet.pixel(x, y)));
                if (qAlpha(sheet.pixel(x, y)) != 0) {
                    QCOMPARE(qGray(saved.pixel(x, y)), qGray(sheet.pixel(x, y)));
                }
            }
        }
    }

    // The preview's size line says where the frame it shows lies in the picture, frame after
    // frame, whole on the line.
    void thePreviewSaysWhereItsFrameLies() {
        Form1Services services = fixtures::services(imagePath_);
        const FrameGrid grid = gridOf(6, 5, 1, 2, FrameOrder::Columns, 0);
        services.chooseFrames = [grid](QWidget*, const FrameGrid&, const QRect&, const QSize&) {
            return std::optional<FrameGrid>(grid);
        };
        auto form = makeForm(std::move(services));
        fixtures::mnuPreview(*form)->setChecked(true);
        drag(*form, 3, 2, 23, 16);
        fixtures::control<QAction>(*form, "mnuSplitFrames")->trigger();
        FrameLayout layout;
        QCOMPARE(layFrames({3, 2, 20, 14}, grid, layout).fault, FrameFault::None);
        PreviewWindow* preview = form->previewWindow();
        // The comparison waits until the preview holds as many frames as the reference layout
        // lays.
        QTRY_COMPARE(preview->frames().size(), static_cast<qsizetype>(layout.count));
        preview->setPlaying(false);
        // Stepping back by the current index rewinds to frame 0, and playback is stopped first so
        // the frame does not move during the loop.
        preview->stepFrame(-preview->currentFrame());
        const auto* line = preview->findChild<QLabel*>(QStringLiteral("previewSize"));
        for (std::int64_t k = 0; k < layout.count; ++k) {
            QCOMPARE(preview->currentFrame(), static_cast<int>(k));
            const CellBox frame = layout.frame(k);
            const QString place = QStringLiteral("X %1, Y %2, 6 × 5 ピクセル").arg(frame.x).arg(frame.y);
            // Newlines are removed before the check, because the line may wrap where the place
            // text is split.
            QVERIFY2(line->text().remove(QLatin1Char('\n')).startsWith(place),
                     qPrintable(QStringLiteral("frame %1: %2").arg(k).arg(line->text())));
            // Every line of it fits the label: nothing is cut off.
            for (const QString& part : line->text().split(QLatin1Char('\n'))) {
                QVERIFY2(line->fontMetrics().horizontalAdvance(part.trimmed()) <= line->contentsRect().width(),
                         qPrintable(part));
            }
            // Each step moves to the next frame, which the next iteration expects at index k + 1.
            preview->stepFrame(1);
        }
    }

    // Data of NAME_0 … NAME_n opens as their sheet split into them: "変換" writes the same text
    // again, and converting for the other target gives each block for that target.
    void anOpenedAnimationConvertsBackToItsBlocks_data() {
        QTest::addColumn<int>("Target");
        QTest::addColumn<int>("ColorMode");
        QTest::addColumn<FrameGrid>("grid");
        QTest::addColumn<bool>("masked"); // every frame with its mask block, 透明を 1
        QTest::newRow("Ruputer MMP, five frames") << 0 << 0 << gridOf(12, 10, 0, 0, FrameOrder::Rows, 5) << false;
        QTest::newRow("C-Bit TCP, with gaps") << 1 << 1 << gridOf(9, 13, 2, 1, FrameOrder::Rows, 7) << false;
        QTest::newRow("Ruputer TCP, seventeen frames in two rows of the sheet")
            << 0 << 1 << gridOf(5, 4, 0, 0, FrameOrder::Columns, 17) << false;
        QTest::newRow("C-Bit MMP, one-pixel frames") << 1 << 0 << gridOf(1, 1, 0, 0, FrameOrder::Rows, 3) << false;
        QTest::newRow("C-Bit TCP, masked frames keep their outlines")
            << 1 << 1 << gridOf(8, 9, 1, 0, FrameOrder::Rows, 6) << true;
    }
    void anOpenedAnimationConvertsBackToItsBlocks() {
        QFETCH(int, Target);
        QFETCH(int, ColorMode);
        QFETCH(FrameGrid, grid);
        QFETCH(bool, masked);
        // The animation's sheet is the box (2, 3, 250, 100) in image pixels.
        const QRect sheet(2, 3, 250, 100);
        ConversionSettings settings =
            settingsOf(static_cast<std::int16_t>(Target), static_cast<std::int16_t>(ColorMode), "Walk");
        // For masked rows, the text is built from the see-through picture with its alpha and the
        // transparent-mask setting. The picture itself is shown over white, as a loaded picture
        // would be.
        const QImage alpha = masked ? stripedAlpha() : QImage();
        if (masked) {
            settings.mask = MaskPolarity::Transparent;
        }
        const QImage picture = masked ? overWhite(alpha) : picture_;
        const std::string original = framesText(picture, sheet, grid, settings, alpha);
        // A single block beside the animation is offered too.
        const std::string text = original + framesText(picture_, QRect(0, 0, 4, 4), gridOf(4, 4),
                                                       settingsOf(static_cast<std::int16_t>(Target), 0, "Solo"));
        const QString path = dir_.filePath(QStringLiteral("walk.s"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.data(), static_cast<qint64>(text.size()));
        }
        auto form = openForm();
        // openForm chose C-Bit, so rows for target 0 switch back with Option3.
        if (Target == 0) {
            fixtures::Option3(*form)->click();
        }
        if (masked) {
            fixtures::control<QAction>(*form, "mnuMaskTransparent")->trigger();
        }
        // This label picks the animation entry rather than a single frame's block or "Solo".
        chosenLabel_ = QStringLiteral("Walk（アニメーション");
        QVERIFY(form->openData(path));
        const qsizetype frames = static_cast<qsizetype>(grid.count);
        // Each frame block is also offered alone; the first frame is listed under its own name and
        // line.
        QVERIFY(offeredLabels_.contains(QStringLiteral("Walk_0（1 行目）")));
        QVERIFY(offeredLabels_.contains(QStringLiteral("Walk（アニメーション、コマ %1 個、%2 × %3）")
                                            .arg(frames)
                                            .arg(grid.width)
                                            .arg(grid.height)));
        QCOMPARE(fixtures::Text1(*form)->text(), QStringLiteral("Walk"));
        // Opening the animation restores a split whose frame count is the grid's count.
        QVERIFY(form->frameLayout().has_value());
        QCOMPARE(form->frameLayout()->count, grid.count);
        fixtures::Command3(*form)->click();
        QVERIFY(fixtures::waitForConversions(*form));
        // Converting the reopened sheet writes the animation's text again, and the "Solo" block is
        // not part of it.
        QCOMPARE(form->form2()->resultText(), original);

        // The other target in one step: the same frames, each written for it.
        form->form2()->setResultText(std::string());
        (Target == 0 ? fixtures::Option4(*form) : fixtures::Option3(*form))->click();
        fixtures::Command3(*form)->click();
        QVERIFY(fixtures::waitForConversions(*form));
        // The reference is the same frames, grid and mask written for the other target, 1 −
        // Target.
        settings.Target = static_cast<std::int16_t>(1 - Target);
        QCOMPARE(form->form2()->resultText(), framesText(picture, sheet, grid, settings, alpha));
    }
};

QTEST_MAIN(FramesTest)
#include "tst_frames.moc"
