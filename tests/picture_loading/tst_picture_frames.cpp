// The frames of a picture file: each as Qt's reader composes it, frame 0 as loadPicture gives the
// picture, one at a time in either direction, and the bounds on a file's frames.
#include "cli_load_messages.h"
#include "image_files.h"
#include "picture_frames.h"
#include "picture_loading.h"
#include "test_files.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

using namespace trimconv;
using namespace trimconv::image_files;

namespace {

// Colour table indices: 0 black, 1 white, 2 red, 3 green.
std::vector<unsigned char> pattern(int width, int height, int seed, int transparent = -1) {
    std::vector<unsigned char> indices;
    for (int i = 0; i < width * height; ++i) {
        int index = (i * 7 + seed) % 4;
        if (transparent >= 0 && i % 3 == 0) {
            index = transparent;
        }
        indices.push_back(static_cast<unsigned char>(index));
    }
    return indices;
}

GifFrame gifFrame(int x, int y, int width, int height, int disposal, int transparent, int delayCs, int seed) {
    return {x, y, width, height, disposal, transparent, delayCs, pattern(width, height, seed, transparent)};
}

struct PictureRef {
    QImage image;
    QImage alpha;
};

// Every frame as Qt's reader gives it, read in order, made opaque as a loaded picture is.
std::vector<PictureRef> framesOfQtReader(const QByteArray& bytes, std::vector<int>& delays) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    std::vector<PictureRef> frames;
    QImage image;
    while (reader.read(&image)) {
        delays.push_back(reader.nextImageDelay());
        LoadedPicture loaded = fromDecodedImage(image);
        frames.push_back({loaded.image, loaded.alpha});
    }
    return frames;
}

bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull() != b.isNull()) {
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

QString reason(const std::optional<LoadError>& error) {
    return error ? loadErrorText(*error) : QString();
}

} // namespace

class PictureFramesTest : public QObject {
    Q_OBJECT

private slots:
    void framesAreWhatQtsReaderComposes_data() {
        QTest::addColumn<QByteArray>("gif");
        // Each disposal after a partial frame, with and without a transparent index, so a frame
        // shows what the disposal of the frame before left.
        QTest::newRow("every disposal after partial frames") << animatedGif(
            6, 5,
            {gifFrame(0, 0, 6, 5, 1, -1, 10, 0), gifFrame(1, 1, 3, 2, 2, 3, 20, 1), gifFrame(2, 2, 4, 3, 3, 3, 30, 2),
             gifFrame(0, 3, 2, 2, 0, -1, 0, 3), gifFrame(5, 4, 1, 1, 1, 2, 5, 1), gifFrame(1, 0, 2, 2, 2, 3, 7, 2)});
        QTest::newRow("a first frame smaller than the picture")
            << animatedGif(7, 4,
                           {gifFrame(2, 1, 3, 2, 1, 3, 4, 0), gifFrame(0, 0, 2, 4, 3, -1, 4, 1),
                            gifFrame(4, 0, 3, 3, 2, 0, 4, 2), gifFrame(1, 1, 5, 2, 0, 3, 4, 3)});
        QTest::newRow("one frame") << animatedGif(3, 3, {gifFrame(0, 0, 3, 3, 0, -1, 0, 2)});
    }
    void framesAreWhatQtsReaderComposes() {
        QFETCH(QByteArray, gif);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("walk.gif"));
        QVERIFY(testsupport::writeFile(path, gif));
        std::vector<int> delays;
        const std::vector<PictureRef> expected = framesOfQtReader(gif, delays);
        QVERIFY(!expected.empty());

        PictureFrames frames(path);
        QCOMPARE(reason(frames.error()), QString());
        QCOMPARE(frames.count(), static_cast<int>(expected.size()));
        // Forward, then back to the start and a frame in the middle, which decodes again from frame 0.
        std::vector<int> order;
        for (int k = 0; k < frames.count(); ++k) {
            order.push_back(k);
        }
        order.push_back(0);
        order.push_back(frames.count() / 2);
        order.push_back(frames.count() - 1);
        for (const int k : order) {
            const PictureFrame frame = frames.frame(k);
            QVERIFY2(frame.picture.ok(), qPrintable(reason(frame.picture.error)));
            QVERIFY2(samePixels(frame.picture.image, expected[k].image), qPrintable(QString::number(k)));
            QVERIFY2(samePixels(frame.picture.alpha, expected[k].alpha), qPrintable(QString::number(k)));
            QCOMPARE(frame.delayMs, delays[k]);
        }
        const LoadedPicture loaded = loadPicture(path);
        const PictureFrame first = frames.frame(0);
        QVERIFY(samePixels(first.picture.image, loaded.image));
        QVERIFY(samePixels(first.picture.alpha, loaded.alpha));
        QCOMPARE(first.picture.image.format(), loaded.image.format());
    }

    // A still picture and a PNG (our own reader) have one frame, the picture.
    void stillPicturesHaveOneFrame_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("PNG") << QByteArray("PNG");
        QTest::newRow("BMP") << QByteArray("BMP");
        QTest::newRow("JPEG") << QByteArray("JPEG");
    }
    void stillPicturesHaveOneFrame() {
        QFETCH(QByteArray, format);
        QImage image(5, 3, QImage::Format_ARGB32);
        image.fill(0x80ff0000);
        image.setPixel(1, 1, 0xff00ff00);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("still"));
        QVERIFY(testsupport::writeFile(path, testsupport::encodedImage(image, format.constData())));
        PictureFrames frames(path);
        QCOMPARE(reason(frames.error()), QString());
        QCOMPARE(frames.count(), 1);
        const LoadedPicture loaded = loadPicture(path);
        const PictureFrame frame = frames.frame(0);
        QVERIFY(samePixels(frame.picture.image, loaded.image));
        QVERIFY(samePixels(frame.picture.alpha, loaded.alpha));
        QVERIFY(!frames.frame(1).picture.ok());
    }

    // The bounds are checked before any frame is decoded, at the bound and one past it.
    void boundsOnFrames_data() {
        QTest::addColumn<QByteArray>("gif");
        QTest::addColumn<QString>("error");
        QTest::newRow("frames at the bound open") << gifOfFrames(kMaxFileFrames) << QString();
        QTest::newRow("one frame past the bound is refused")
            << gifOfFrames(kMaxFileFrames + 1)
            << QStringLiteral("the file has 10001 frames; the most that open is 10000");
        const GifFrame dot = gifFrame(0, 0, 1, 1, 1, -1, 0, 0);
        // 2 x 16383² = 536,805,378 pixels fits 536,870,912; three do not.
        QTest::newRow("two of the largest GIF pictures open") << animatedGif(16383, 16383, {dot, dot}) << QString();
        QTest::newRow("three of them are refused")
            << animatedGif(16383, 16383, {dot, dot, dot})
            << QStringLiteral("its 3 frames of 16383 x 16383 pixels decode to 805208067 pixels; a file's frames "
                              "may decode to at most 536870912");
    }
    void boundsOnFrames() {
        QFETCH(QByteArray, gif);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.gif"));
        QVERIFY(testsupport::writeFile(path, gif));
        PictureFrames frames(path);
        QCOMPARE(reason(frames.error()), error);
        QCOMPARE(frames.count(), error.isEmpty() ? static_cast<int>(QImageReader(path).imageCount()) : 0);
    }

    void aFileThatDoesNotOpenSaysWhy() {
        PictureFrames frames(QStringLiteral("/nonexistent/walk.gif"));
        QCOMPARE(reason(frames.error()), QStringLiteral("no such file"));
        QCOMPARE(frames.count(), 0);
    }
};

QTEST_GUILESS_MAIN(PictureFramesTest)
#include "tst_picture_frames.moc"
