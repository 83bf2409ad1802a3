/*
 * Qt Test cases for the preview's scaling arithmetic: the factor that fits a picture into an area,
 * zoom steps along a fixed ladder of factors, shrinking by area-weighted averages, and cutting a
 * part out of a magnified picture. Each check is data-driven: a _data slot adds named rows, and
 * the matching slot fetches one row at a time with QFETCH. QCOMPARE on doubles compares fuzzily,
 * so rows such as 100.0 / 101 match a computed ratio.
 */
#include "grey_image.h"
#include "preview_resampling.h"

#include <QTest>

class TestPreviewResampling : public QObject {
    Q_OBJECT
private slots:
    void fitIsTheLargestWholeFactorOrTheExactOneBelow_data();
    void fitIsTheLargestWholeFactorOrTheExactOneBelow();
    void zoomStepsClimbTheLadder_data();
    void zoomStepsClimbTheLadder();
    void shrinkingAveragesTheCellsByArea_data();
    void shrinkingAveragesTheCellsByArea();
    void magnifiedPartRepeatsEachCellFactorTimes_data();
    void magnifiedPartRepeatsEachCellFactorTimes();
};

void TestPreviewResampling::fitIsTheLargestWholeFactorOrTheExactOneBelow_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<double>("factor");
    // At one or more, the factor is floored to a whole number: 39 / 10 = 3.9 gives 3, and 120 / 50
    // = 2.4 gives 2. Below one it is the exact smaller ratio, as in min(430 / 2000, 400 / 1500) =
    // 0.215. Either size empty gives 1.
    QTest::newRow("exact fit uses the whole area") << QSize(10, 5) << QSize(40, 20) << 4.0;
    QTest::newRow("a pixel short rounds down to a whole factor") << QSize(10, 5) << QSize(39, 20) << 3.0;
    QTest::newRow("height limits a tall picture") << QSize(5, 50) << QSize(400, 120) << 2.0;
    QTest::newRow("width limits a wide picture") << QSize(300, 2) << QSize(650, 400) << 2.0;
    QTest::newRow("just fitting at one cell a pixel stays at one") << QSize(100, 50) << QSize(100, 60) << 1.0;
    QTest::newRow("a pixel too wide shrinks by exactly that") << QSize(101, 50) << QSize(100, 60) << 100.0 / 101;
    QTest::newRow("a photo larger than the area shrinks to fit it")
        << QSize(2000, 1500) << QSize(430, 400) << 430.0 / 2000;
    QTest::newRow("height limits a shrunk picture") << QSize(500, 1000) << QSize(400, 100) << 0.1;
    QTest::newRow("no area is one") << QSize(3, 3) << QSize(0, 0) << 1.0;
    QTest::newRow("no picture is one") << QSize(0, 0) << QSize(100, 100) << 1.0;
}

void TestPreviewResampling::fitIsTheLargestWholeFactorOrTheExactOneBelow() {
    QFETCH(QSize, picture);
    QFETCH(QSize, area);
    QFETCH(double, factor);
    QCOMPARE(trimconv::previewFitFactor(picture, area), factor);
    const QSize shown = trimconv::previewShownSize(picture, factor);
    // The shown size is checked against the area only when both sizes are non-empty, since the
    // factor 1 returned for an empty area cannot fit it.
    if (!picture.isEmpty() && !area.isEmpty()) {
        QVERIFY(shown.width() <= area.width() && shown.height() <= area.height());
    }
}

void TestPreviewResampling::zoomStepsClimbTheLadder_data() {
    QTest::addColumn<double>("from");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("to");
    // The rows show rungs at 1/16, 1/6, 1/4, 1/3, 1/2, 1, 2, 3, 4, 6 and 64. A factor between
    // rungs, such as a fitted 0.215 or 5, moves to the neighbouring rung in the step's direction.
    // Each end holds when stepped past.
    QTest::newRow("one cell a pixel in is two") << 1.0 << 1 << 2.0;
    QTest::newRow("one cell a pixel out is a half") << 1.0 << -1 << 0.5;
    QTest::newRow("whole factors step by one up to four") << 3.0 << 1 << 4.0;
    QTest::newRow("then by half again") << 4.0 << 1 << 6.0;
    QTest::newRow("a fitted factor off the ladder goes to the next rung in") << 0.215 << 1 << 0.25;
    QTest::newRow("a fitted factor off the ladder goes to the next rung out") << 0.215 << -1 << 1.0 / 6;
    QTest::newRow("a fitted whole factor off the ladder goes in") << 5.0 << 1 << 6.0;
    QTest::newRow("a fitted whole factor off the ladder goes out") << 5.0 << -1 << 4.0;
    QTest::newRow("two steps at once") << 1.0 << 2 << 3.0;
    QTest::newRow("the largest rung stays") << 64.0 << 1 << 64.0;
    QTest::newRow("a fit above the ladder comes down to its top") << 400.0 << -1 << 64.0;
    QTest::newRow("the smallest rung stays") << 1.0 / 16 << -1 << 1.0 / 16;
    QTest::newRow("a rung read back inexactly is still that rung") << (1.0 / 3) * (1 + 1e-12) << 1 << 0.5;
}

void TestPreviewResampling::zoomStepsClimbTheLadder() {
    QFETCH(double, from);
    QFETCH(int, steps);
    QFETCH(double, to);
    QCOMPARE(trimconv::previewZoomStep(from, steps), to);
}

void TestPreviewResampling::shrinkingAveragesTheCellsByArea_data() {
    QTest::addColumn<QImage>("cells");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage>("shown");
    // Each output pixel is the area-weighted mean of the cells it covers: 0 and 255 average to
    // 127.5, shown as 128.
    QTest::newRow("alternate columns at a half are their mean, not one of them")
        << greyImage({{0, 255, 0, 255}, {0, 255, 0, 255}}) << QSize(2, 1) << greyImage({{128, 128}});
    // The left 2 x 2 block holds 0, 0, 0 and 170, giving 42.5, shown as 43; the right block gives
    // (85 + 255) / 2 = 170.
    QTest::newRow("two by two blocks at a half are their means")
        << greyImage({{0, 0, 85, 255}, {0, 170, 85, 255}}) << QSize(2, 1) << greyImage({{43, 170}});
    // Three cells into two pixels gives each pixel 1.5 cells: (0 + 90 / 2) / 1.5 = 30 and (90 / 2
    // + 255) / 1.5 = 200.
    QTest::newRow("a cell split between two pixels weighs by its part in each")
        << greyImage({{0, 90, 255}}) << QSize(2, 1) << greyImage({{30, 200}});
    // Eight white cells and one black over nine give 255 * 8 / 9 = 226.7, shown as 227.
    QTest::newRow("a single thin line is kept as a light grey, not dropped")
        << greyImage({{255, 255, 255}, {255, 0, 255}, {255, 255, 255}}) << QSize(1, 1) << greyImage({{227}});
    QTest::newRow("the same size is the picture itself")
        << greyImage({{0, 85}, {170, 255}}) << QSize(2, 2) << greyImage({{0, 85}, {170, 255}});
}

void TestPreviewResampling::shrinkingAveragesTheCellsByArea() {
    QFETCH(QImage, cells);
    QFETCH(QSize, size);
    QFETCH(QImage, shown);
    QCOMPARE(trimconv::previewShrunk(cells, size), shown);
}

// Cells of a 2 x 2 picture: A B / C D, magnified 3 times; a part names which of them each pixel shows.
void TestPreviewResampling::magnifiedPartRepeatsEachCellFactorTimes_data() {
    QTest::addColumn<QRect>("part");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("the whole picture") << QRect(0, 0, 6, 6)
                                       << QStringList{"AAABBB", "AAABBB", "AAABBB", "CCCDDD", "CCCDDD", "CCCDDD"};
    // At factor 3, part pixel x shows picture cell x / 3. Columns 2, 3 and 4 give cells 0, 1 and
    // 1; rows 2 and 3 give 0 and 1.
    QTest::newRow("a part across the four cells starts inside the first")
        << QRect(2, 2, 3, 2) << QStringList{"ABB", "CDD"};
    QTest::newRow("the last pixel is the last cell's") << QRect(5, 5, 1, 1) << QStringList{"D"};
}

void TestPreviewResampling::magnifiedPartRepeatsEachCellFactorTimes() {
    QFETCH(QRect, part);
    QFETCH(QStringList, rows);
    const QRgb cells[4] = {qRgb(0, 0, 0), qRgb(85, 85, 85), qRgb(170, 170, 170), qRgb(255, 255, 255)};
    QImage picture(2, 2, QImage::Format_RGB32);
    for (int k = 0; k < 4; ++k) {
        // Index k lays the cells out as A B / C D, so a row letter minus 'A' below picks the same
        // cell.
        picture.setPixel(k % 2, k / 2, cells[k]);
    }
    const QImage magnified = trimconv::previewMagnifiedPart(picture, 3, part);
    QCOMPARE(magnified.size(), part.size());
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) {
            QCOMPARE(magnified.pixel(x, y), cells[rows.at(y).at(x).toLatin1() - 'A']);
        }
    }
}

QTEST_GUILESS_MAIN(TestPreviewResampling)
#include "tst_preview_resampling.moc"
