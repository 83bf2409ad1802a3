// The picture view on its own: backing image, outlines, colour read-back and mouse reports.
#include "picture_view.h"

#include <QPaintEvent>
#include <QRegion>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <random>

using trimconv::PictureView;

namespace {

// A picture whose every pixel differs from its neighbours, so a misplaced pixel shows.
QImage noisePicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, 0xFF000000U | (random() & 0xFFFFFFU));
        }
    }
    return image;
}

// The regions of the paint events a widget receives. grab() renders everything whatever was
// marked dirty, so only the paint events show what reaches the screen.
class PaintRecorder : public QObject {
public:
    // The filter is installed here, so only paint events that arrive after construction are
    // recorded.
    explicit PaintRecorder(QWidget& widget) : widget_(widget) { widget.installEventFilter(this); }
    QRegion painted;

protected:
    // Regions accumulate by union until a test resets painted. Returning false lets every event go
    // on to the widget, so the view still paints normally.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ && event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }

private:
    QWidget& widget_;
};

} // namespace

class PictureViewTest : public QObject {
    Q_OBJECT

private slots:
    void clientAreaInsideTheBorder() {
        PictureView view;
        // 593 minus 589 leaves two pixels of border on each side, which is why contentsRect starts
        // at (2, 2) and the backing image matches the client size.
        QCOMPARE(view.size(), QSize(593, 385));
        QCOMPARE(QSize(view.clientWidth(), view.clientHeight()), QSize(589, 381));
        QCOMPARE(view.contentsRect(), QRect(2, 2, 589, 381));
        QCOMPARE(view.backing().size(), QSize(589, 381));
        QCOMPARE(view.cursor().shape(), Qt::CrossCursor);
    }

    void readColourIsBgrAndMinusOneOutside_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("color");
        // The picture's pixel (0, 0) is pure red, (1, 0) pure blue; the rest of the view is white.
        QTest::newRow("red") << 0 << 0 << 0x0000FF;
        // The 2 x 1 picture is stretched to 8 x 4, so each picture pixel fills a 4 x 4 cell.
        // Columns 0 to 3 are red and columns 4 to 7 are blue. colorAt reports blue in the high
        // byte, so red reads 0x0000FF.
        QTest::newRow("red, last pixel of the cell") << 3 << 3 << 0x0000FF;
        QTest::newRow("blue") << 4 << 0 << 0xFF0000;
        QTest::newRow("background") << 300 << 300 << 0xFFFFFF;
        QTest::newRow("last client pixel") << 588 << 380 << 0xFFFFFF;
        QTest::newRow("left of the client") << -1 << 0 << -1;
        QTest::newRow("above the client") << 0 << -1 << -1;
        // 589 is one past the last client column (588), so it counts as outside and gives -1.
        QTest::newRow("right of the client") << 589 << 0 << -1;
        QTest::newRow("below the client") << 0 << 381 << -1;
    }
    void readColourIsBgrAndMinusOneOutside() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, color);
        PictureView view;
        QImage picture(2, 1, QImage::Format_RGB32);
        picture.setPixel(0, 0, qRgb(255, 0, 0));
        picture.setPixel(1, 0, qRgb(0, 0, 255));
        view.setPicture(picture, QRect(0, 0, 2, 1), QSize(8, 4));
        QCOMPARE(view.colorAt(x, y), color);
    }

    void pictureIsStretchedByNearestNeighbourFromTheClip() {
        PictureView view;
        const QImage picture = noisePicture(400, 300);
        const QRect clip(153, 40, 147, 95);
        view.setPicture(picture, clip, QSize(589, 381));
        // Every view pixel shows one picture pixel, never a blend.
        for (int y = 0; y < 381; ++y) {
            for (int x = 0; x < 589; ++x) {
                // The expected source uses integer division. For example, x = 588 gives 588 * 147
                // / 589 = 146, so clip.x() + 146 = 299, the clip's last column. Likewise y = 380
                // gives 94, the clip's last row.
                const QPoint source(clip.x() + x * 147 / 589, clip.y() + y * 95 / 381);
                QCOMPARE(view.backing().pixel(x, y), picture.pixel(source));
            }
        }
        // A new picture replaces the old one and everything drawn on it.
        view.drawOutline(10, 10, 50, 50);
        view.setPicture(picture, QRect(0, 0, 10, 10), QSize(40, 40));
        // On the 40 x 40 area, pixel 39 maps to 39 * 10 / 40 = 9, the last column and row of the
        // 10 x 10 clip.
        QCOMPARE(view.backing().pixel(39, 39), picture.pixel(9, 9));
        // (40, 0) lies past the new 40-pixel area and reads white. (10, 50) was on the old outline
        // and now reads white too, so the outline went with the old picture.
        QCOMPARE(view.backing().pixel(40, 0), 0xFFFFFFFFU);
        QCOMPARE(view.backing().pixel(10, 50), 0xFFFFFFFFU);
    }

    void outlineTwiceRestoresEveryPixel_data() {
        QTest::addColumn<QPoint>("a");
        QTest::addColumn<QPoint>("b");
        QTest::newRow("ordinary") << QPoint(40, 20) << QPoint(81, 33);
        QTest::newRow("reversed corners") << QPoint(81, 33) << QPoint(40, 20);
        QTest::newRow("two by two") << QPoint(12, 12) << QPoint(13, 13);
        QTest::newRow("one pixel on the dots") << QPoint(6, 6) << QPoint(6, 6);
        QTest::newRow("one line") << QPoint(5, 6) << QPoint(200, 6);
        QTest::newRow("partly outside") << QPoint(-40, -8) << QPoint(600, 100);
        QTest::newRow("wholly outside") << QPoint(-40, -40) << QPoint(-8, -4);
        QTest::newRow("whole client edge") << QPoint(0, 0) << QPoint(588, 380);
    }
    void outlineTwiceRestoresEveryPixel() {
        QFETCH(QPoint, a);
        QFETCH(QPoint, b);
        PictureView view;
        const QImage picture = noisePicture(147, 95);
        view.setPicture(picture, picture.rect(), QSize(589, 381));
        // A copy is taken because backing() is compared against this snapshot after each outline
        // draws on the view.
        const QImage before = view.backing().copy();
        view.drawOutline(a.x(), a.y(), b.x(), b.y());
        // Building the QRect from the two normalised corners makes right() and bottom() the larger
        // coordinates themselves, matching the inclusive outline.
        const QRect outline(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                            QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
        if (outline.intersects(QRect(0, 0, 589, 381))) {
            QVERIFY(view.backing() != before);
        }
        // Only outline pixels change, each one inverted.
        for (int y = 0; y < 381; ++y) {
            for (int x = 0; x < 589; ++x) {
                const bool onEdge = outline.contains(x, y) && (x == outline.left() || x == outline.right() ||
                                                               y == outline.top() || y == outline.bottom());
                const QRgb was = before.pixel(x, y);
                const QRgb now = view.backing().pixel(x, y);
                // Pixels off the edge must stay as they were. An edge pixel either stays unchanged
                // (a gap in the dots) or has its colour bits inverted with alpha kept.
                if (!onEdge) {
                    QCOMPARE(now, was);
                } else if (now != was) {
                    QCOMPARE(now, was ^ 0x00FFFFFFU);
                }
            }
        }
        // Drawing the same outline a second time inverts the same pixels back, leaving the image
        // exactly as before.
        view.drawOutline(a.x(), a.y(), b.x(), b.y());
        QCOMPARE(view.backing(), before);
        // And reversed corners erase it too.
        view.drawOutline(a.x(), a.y(), b.x(), b.y());
        // This passes only if the dot pattern lands on the same pixels whichever corner comes
        // first.
        view.drawOutline(b.x(), b.y(), a.x(), a.y());
        QCOMPARE(view.backing(), before);
    }

    void outlineIsDottedAndCornersShowOnce() {
        PictureView view;
        view.drawOutline(40, 20, 81, 33);
        const QImage& img = view.backing();
        // Both corner pixels the selection relies on are drawn, and the edges have gaps.
        QCOMPARE(img.pixel(40, 20), 0xFF000000U);
        QCOMPARE(img.pixel(81, 33), 0xFF000000U);
        int drawnOnTop = 0;
        for (int x = 40; x <= 81; ++x) {
            drawnOnTop += img.pixel(x, 20) == 0xFF000000U ? 1 : 0;
        }
        // The top edge spans 42 pixels (40 to 81 inclusive). More than 10 drawn rules out a nearly
        // empty edge, and fewer than 42 proves there are gaps.
        QVERIFY(drawnOnTop > 10);
        QVERIFY(drawnOnTop < 42);
    }

    void mouseReportsMaskAndClientPosition() {
        PictureView view;
        QSignalSpy down(&view, &PictureView::MouseDown);
        QSignalSpy move(&view, &PictureView::MouseMove);
        QSignalSpy up(&view, &PictureView::MouseUp);
        // Pointer positions are given relative to the client origin, so reported coordinates
        // exclude the border.
        const QPoint origin = view.clientOrigin();
        QTest::mousePress(&view, Qt::RightButton, {}, origin + QPoint(10, 20));
        // The move happens while the right button is held, so it is reported even though it lands
        // far outside the view.
        QTest::mouseMove(&view, origin + QPoint(-30, 900));
        QTest::mouseRelease(&view, Qt::RightButton, {}, origin + QPoint(-30, 900));
        QCOMPARE(down.size(), 1);
        QCOMPARE(down.at(0).at(0).toInt(), 2);
        QCOMPARE(down.at(0).at(1).toFloat(), 10.0F);
        QCOMPARE(down.at(0).at(2).toFloat(), 20.0F);
        // While a button is held positions past the view come through as they are.
        QCOMPARE(move.size(), 1);
        QCOMPARE(move.at(0).at(0).toInt(), 2);
        QCOMPARE(move.at(0).at(1).toFloat(), -30.0F);
        QCOMPARE(move.at(0).at(2).toFloat(), 900.0F);
        QCOMPARE(up.size(), 1);
        QCOMPARE(up.at(0).at(0).toInt(), 2);

        // Real positions keep their fractions.
        QMouseEvent fine(QEvent::MouseMove, QPointF(origin) + QPointF(6.5, 7.25), QPointF(), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        // The event's button is NoButton but its held buttons are LeftButton, and the reported
        // mask is 1, taken from the held buttons.
        QApplication::sendEvent(&view, &fine);
        QCOMPARE(move.size(), 2);
        QCOMPARE(move.at(1).at(0).toInt(), 1);
        QCOMPARE(move.at(1).at(1).toFloat(), 6.5F);
        QCOMPARE(move.at(1).at(2).toFloat(), 7.25F);
    }

    void doubleClickComesInPlaceOfTheSecondPress() {
        PictureView view;
        QStringList order;
        connect(&view, &PictureView::MouseDown, this,
                [&](int b, float, float) { order << QStringLiteral("down%1").arg(b); });
        connect(&view, &PictureView::MouseUp, this,
                [&](int b, float, float) { order << QStringLiteral("up%1").arg(b); });
        connect(&view, &PictureView::DblClick, this, [&] { order << QStringLiteral("dbl"); });
        const QPoint p = view.clientOrigin() + QPoint(30, 30);
        QTest::mousePress(&view, Qt::LeftButton, {}, p);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, p);
        QTest::mouseDClick(&view, Qt::LeftButton, {}, p);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, p);
        // The second left press arrives as a double-click and gives dbl instead of down1. The
        // release that follows is still reported as up1.
        QCOMPARE(order, QStringList({"down1", "up1", "dbl", "up1"}));

        // A right double-click is two right presses: each clears the selection.
        order.clear();
        QTest::mousePress(&view, Qt::RightButton, {}, p);
        QTest::mouseRelease(&view, Qt::RightButton, {}, p);
        QTest::mouseDClick(&view, Qt::RightButton, {}, p);
        QTest::mouseRelease(&view, Qt::RightButton, {}, p);
        // For the right button the double-click is reported as a plain MouseDown with mask 2.
        QCOMPARE(order, QStringList({"down2", "up2", "down2", "up2"}));
    }

    void paintShowsTheBackingImage() {
        PictureView view;
        const QImage picture = noisePicture(20, 10);
        view.setPicture(picture, picture.rect(), QSize(80, 40));
        view.drawOutline(4, 4, 21, 13);
        // grab() includes the border, so the result is cropped to contentsRect. It is converted to
        // RGB32 to compare pixel for pixel with the backing.
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.copy(view.contentsRect()), view.backing());
    }

    // Each change marks its own area dirty: without it the screen keeps the old pixels.
    void changesRepaintWhatTheyChange() {
        PictureView view;
        view.show();
        // The view must be exposed before real paint events reach the recorder.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The recorder is created after exposure, so the first full paint is not counted.
        PaintRecorder recorder(view);
        const QPoint origin = view.clientOrigin();

        view.drawOutline(10, 20, 30, 40);
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.painted.isEmpty(), 2000);
        // These are the four corners plus the midpoint of each edge, in client coordinates. Each
        // must fall inside a painted region.
        for (const QPoint corner : {QPoint(10, 20), QPoint(30, 20), QPoint(10, 40), QPoint(30, 40), QPoint(20, 20),
                                    QPoint(10, 30), QPoint(30, 30), QPoint(20, 40)}) {
            QVERIFY2(recorder.painted.contains(corner + origin),
                     qPrintable(QStringLiteral("outline pixel %1, %2 not repainted").arg(corner.x()).arg(corner.y())));
        }
        // (300, 300) lies well clear of the 10..30 by 20..40 outline, so painting it would mean
        // the whole view was invalidated.
        QVERIFY2(!recorder.painted.contains(QPoint(300, 300) + origin), "an outline repaints the whole view");

        // The region is cleared so the next check sees only the paint caused by setPicture.
        recorder.painted = QRegion();
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::black);
        view.setPicture(picture, QRect(0, 0, 4, 4), QSize(589, 381));
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.painted.isEmpty(), 2000);
        // The new picture fills the whole 589 x 381 client, so the entire contents rectangle has
        // to be repainted.
        QVERIFY2(recorder.painted.contains(view.contentsRect()), "a new picture leaves part of the view unpainted");
    }
};

// QTEST_MAIN creates the application and runs each private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(PictureViewTest)
#include "tst_picture_view.moc"
