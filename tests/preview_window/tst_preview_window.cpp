#include "preview_window.h"

#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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

PreviewFacts factsFor(const QImage& image) {
    PreviewFacts facts;
    facts.width = image.width();
    facts.height = image.height();
    facts.bands = (image.height() + 7) / 8;
    facts.planes = 2;
    return facts;
}

bool warningShown(const PreviewWindow& window, const char* name) {
    const auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr && label->isVisibleTo(&window);
}

} // namespace

class TestPreviewWindow : public QObject {
    Q_OBJECT
private slots:
    void magnificationIsTheLargestWholeFactorThatFits_data();
    void magnificationIsTheLargestWholeFactorThatFits();
    void magnifiedPictureShowsEveryCellAsACrispSquare();
    void largerWindowGivesALargerFactor();
    void sizeTextCountsPixelsAndBytes();
    void warningsFollowTheFacts_data();
    void warningsFollowTheFacts();
    void saveWritesOnePixelPerCellInExactGreys();
    void failedSaveLeavesTheFileAlone();
    void closingIsReported();
};

void TestPreviewWindow::magnificationIsTheLargestWholeFactorThatFits_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("factor");
    QTest::newRow("exact fit uses the whole area") << QSize(10, 5) << QSize(40, 20) << 4;
    QTest::newRow("a pixel short rounds down") << QSize(10, 5) << QSize(39, 20) << 3;
    QTest::newRow("height limits a tall picture") << QSize(5, 50) << QSize(400, 120) << 2;
    QTest::newRow("width limits a wide picture") << QSize(300, 2) << QSize(650, 400) << 2;
    QTest::newRow("too large still shows at one") << QSize(500, 500) << QSize(100, 100) << 1;
    QTest::newRow("no area still shows at one") << QSize(3, 3) << QSize(0, 0) << 1;
    QTest::newRow("no picture is one") << QSize(0, 0) << QSize(100, 100) << 1;
}

void TestPreviewWindow::magnificationIsTheLargestWholeFactorThatFits() {
    QFETCH(QSize, picture);
    QFETCH(QSize, area);
    QFETCH(int, factor);
    QCOMPARE(trimconv::previewMagnification(picture, area), factor);
}

void TestPreviewWindow::magnifiedPictureShowsEveryCellAsACrispSquare() {
    PreviewWindow window;
    const QImage greys = fourGreys();
    window.showPicture(greys, factsFor(greys));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto* picture = window.findChild<PreviewPicture*>(QStringLiteral("previewPicture"));
    QVERIFY(picture != nullptr);
    const int factor = picture->magnification();
    QCOMPARE(factor, trimconv::previewMagnification(greys.size(), picture->size()));
    QVERIFY(factor > 1);
    const QRect shown = picture->pictureRect();
    QCOMPARE(shown.size(), greys.size() * factor);

    const QImage screen = picture->grab().toImage();
    for (int y = 0; y < greys.height(); ++y) {
        for (int x = 0; x < greys.width(); ++x) {
            const QRgb expected = greys.pixel(x, y);
            // Every view pixel of the cell, corners included, has the cell's grey.
            const QPoint cell = shown.topLeft() + QPoint(x * factor, y * factor);
            for (const QPoint offset : {QPoint(0, 0), QPoint(factor - 1, 0), QPoint(0, factor - 1),
                                        QPoint(factor - 1, factor - 1), QPoint(factor / 2, factor / 2)}) {
                QCOMPARE(screen.pixel(cell + offset), expected);
            }
        }
    }
    // Just outside the picture, wherever the widget reaches past it, the background shows, not a
    // smeared edge. The picture fills the widget along one side at most.
    const QRgb background = picture->palette().color(QPalette::Mid).rgb();
    int outside = 0;
    for (const QPoint beside : {QPoint(shown.left() - 1, shown.top()), QPoint(shown.right() + 1, shown.top()),
                                QPoint(shown.left(), shown.top() - 1), QPoint(shown.left(), shown.bottom() + 1)}) {
        if (screen.rect().contains(beside)) {
            QCOMPARE(screen.pixel(beside), background);
            ++outside;
        }
    }
    QVERIFY(outside >= 2);
}

void TestPreviewWindow::largerWindowGivesALargerFactor() {
    PreviewWindow window;
    const QImage greys = fourGreys();
    window.showPicture(greys, factsFor(greys));
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int before = window.magnification();
    window.resize(1000, 700);
    QTRY_VERIFY(window.magnification() > before);
}

void TestPreviewWindow::sizeTextCountsPixelsAndBytes() {
    PreviewFacts facts;
    facts.x = 81;
    facts.y = 30;
    facts.width = 102;
    facts.height = 64;
    facts.bands = 8;
    facts.planes = 2;
    QCOMPARE(trimconv::previewSizeText(facts), QStringLiteral("X 81, Y 30, 102 × 64 ピクセル　102 × 8 バイト × 2 面"));

    PreviewWindow window;
    QImage picture(102, 64, QImage::Format_Grayscale8);
    picture.fill(255);
    window.showPicture(picture, facts);
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("previewSize"))->text(), trimconv::previewSizeText(facts));
    // A box too large to draw still has its sizes stated, but nothing to save.
    window.showPicture(QImage(), facts);
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("previewSize"))->text(), trimconv::previewSizeText(facts));
    QTemporaryDir dir;
    QVERIFY(!window.savePicture(dir.filePath(QStringLiteral("none.png"))).isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.png"))));
    window.showPicture(QImage(), PreviewFacts{});
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("previewSize"))->text().isEmpty());
}

void TestPreviewWindow::warningsFollowTheFacts_data() {
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("headerWraps");
    QTest::addColumn<bool>("reachesOutside");
    QTest::addColumn<bool>("emptyName");
    QTest::addColumn<QString>("labelWarning");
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
    all.headerWraps = all.reachesOutside = all.emptyName = true;
    all.labelWarning = QStringLiteral("before");
    window.showPicture(fourGreys(), all);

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
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // Nothing selected: nothing to save, and the file stays as it was.
    QVERIFY(!window.savePicture(path).isEmpty());
    // A folder that does not exist cannot take the file.
    window.showPicture(fourGreys(), factsFor(fourGreys()));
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
    QCOMPARE(closed.count(), 1);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestPreviewWindow)
#include "tst_preview_window.moc"
