// The frames of a picture file: each as Qt's reader composes it, frame 0 as loadPicture gives the
// picture, one at a time in either direction, and the bounds on a file's frames.
#include "cli_load_messages.h"
#include "image_files.h"
#include "picture_frames.h"
#include "picture_loading.h"
#include "test_files.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>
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

// Every frame as ImageMagick's -coalesce composes it (the reference: browsers show the same), each
// the screen's size in straight RGBA.
std::vector<QImage> coalescedByImageMagick(const QString& path, QSize screen) {
    QProcess convert;
    convert.start(QStringLiteral("convert"), {path, QStringLiteral("-coalesce"), QStringLiteral("-depth"),
                                              QStringLiteral("8"), QStringLiteral("rgba:-")});
    if (!convert.waitForFinished(60000) || convert.exitCode() != 0) {
        return {};
    }
    const QByteArray raw = convert.readAllStandardOutput();
    const qsizetype frameBytes = qsizetype{screen.width()} * screen.height() * 4;
    std::vector<QImage> frames;
    for (qsizetype at = 0; frameBytes > 0 && at + frameBytes <= raw.size(); at += frameBytes) {
        QImage frame(screen, QImage::Format_ARGB32);
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                const auto* p =
                    reinterpret_cast<const uchar*>(raw.constData() + at + (qsizetype{y} * screen.width() + x) * 4);
                frame.setPixel(x, y, qRgba(p[0], p[1], p[2], p[3]));
            }
        }
        frames.push_back(frame);
    }
    return frames;
}

// The delays Qt's reader gives, frame by frame.
std::vector<int> delaysOfQtReader(const QString& path) {
    QImageReader reader(path, "gif");
    std::vector<int> delays;
    QImage image;
    while (reader.read(&image)) {
        delays.push_back(reader.nextImageDelay());
    }
    return delays;
}

// Where a frame differs from its reference: alpha everywhere, colour where the pixel shows.
QString firstDifference(const PictureFrame& frame, const QImage& expected) {
    const QImage& image = frame.picture.image;
    const QImage& alpha = frame.picture.alpha;
    if (image.size() != expected.size()) {
        return QStringLiteral("size %1 x %2").arg(image.width()).arg(image.height());
    }
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb want = expected.pixel(x, y);
            const QRgb straight = alpha.isNull() ? (image.pixel(x, y) | 0xff000000U) : alpha.pixel(x, y);
            const bool differs = qAlpha(straight) != qAlpha(want) ||
                                 (qAlpha(want) == 255 && (straight & 0xffffffU) != (want & 0xffffffU)) ||
                                 // The opaque picture shows a transparent pixel as white.
                                 (qAlpha(want) == 0 && (image.pixel(x, y) & 0xffffffU) != 0xffffffU);
            if (differs) {
                return QStringLiteral("(%1, %2) is %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(straight, 8, 16, QLatin1Char('0'))
                    .arg(want, 8, 16, QLatin1Char('0'));
            }
        }
    }
    return QString();
}

// Every frame of the GIF at `path`, in order and then out of order, against ImageMagick's.
void checkAgainstImageMagick(const QString& path) {
    const QSize screen = QImageReader(path, "gif").size();
    const std::vector<QImage> expected = coalescedByImageMagick(path, screen);
    QVERIFY2(!expected.empty(), "ImageMagick's convert did not run (scripts/install-deps.sh installs it)");
    const std::vector<int> delays = delaysOfQtReader(path);
    PictureFrames frames(path);
    QVERIFY2(frames.ok(), qPrintable(loadErrorText(frames.error().value_or(LoadError{}))));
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
        QVERIFY2(frame.picture.ok(), qPrintable(loadErrorText(frame.picture.error.value_or(LoadError{}))));
        const QString difference = firstDifference(frame, expected[static_cast<std::size_t>(k)]);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("frame %1: %2").arg(k).arg(difference)));
        QCOMPARE(frame.delayMs, delays[static_cast<std::size_t>(k)]);
    }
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

// One frame of an animated WebP: its picture (even offsets, as the format keeps them), how long it
// shows and how it meets what is under it.
struct WebpFrame {
    QImage image;
    int x = 0;
    int y = 0;
    int delayMs = 100;
    bool blend = true;
    bool disposeToBackground = false;
};

// An animated WebP made by libwebp's own encoder and muxer: lossless at quality 100, lossy below;
// empty if libwebp refused it.
QByteArray webpAnimation(QSize canvas, const std::vector<WebpFrame>& frames, int quality) {
    const std::unique_ptr<WebPMux, decltype(&WebPMuxDelete)> mux(WebPMuxNew(), &WebPMuxDelete);
    const WebPMuxAnimParams params{0xff0000ffU, 0}; // a blue background, which no reader shows
    if (!mux || WebPMuxSetAnimationParams(mux.get(), &params) != WEBP_MUX_OK ||
        WebPMuxSetCanvasSize(mux.get(), canvas.width(), canvas.height()) != WEBP_MUX_OK) {
        return {};
    }
    for (const WebpFrame& frame : frames) {
        const QImage pixels = frame.image.convertToFormat(QImage::Format_ARGB32);
        uint8_t* bitstream = nullptr;
        const size_t size = quality >= 100 ? WebPEncodeLosslessBGRA(pixels.constBits(), pixels.width(), pixels.height(),
                                                                    static_cast<int>(pixels.bytesPerLine()), &bitstream)
                                           : WebPEncodeBGRA(pixels.constBits(), pixels.width(), pixels.height(),
                                                            static_cast<int>(pixels.bytesPerLine()),
                                                            static_cast<float>(quality), &bitstream);
        WebPMuxFrameInfo info{};
        info.bitstream = {bitstream, size};
        info.x_offset = frame.x;
        info.y_offset = frame.y;
        info.duration = frame.delayMs;
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = frame.disposeToBackground ? WEBP_MUX_DISPOSE_BACKGROUND : WEBP_MUX_DISPOSE_NONE;
        info.blend_method = frame.blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
        const bool pushed = size > 0 && WebPMuxPushFrame(mux.get(), &info, 1) == WEBP_MUX_OK;
        WebPFree(bitstream);
        if (!pushed) {
            return {};
        }
    }
    WebPData assembled{};
    if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK) {
        return {};
    }
    QByteArray file(reinterpret_cast<const char*>(assembled.bytes), static_cast<qsizetype>(assembled.size));
    WebPDataClear(&assembled);
    return file;
}

// A picture of every alpha from `alpha0` up in steps, its colours varied, so blending's rounding
// shows; `opaque` keeps every pixel opaque.
QImage webpPicture(int width, int height, int seed, bool opaque = false) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int i = y * width + x + seed * 31;
            image.setPixel(
                x, y,
                qRgba((i * 7) & 255, (i * 13 + 5) & 255, (i * 29 + 11) & 255, opaque ? 255 : (i * 37 + seed) & 255));
        }
    }
    return image;
}

// An animation's frames as a reader gives them, with each one's delay.
struct ReferenceFrames {
    std::vector<LoadedPicture> frames;
    std::vector<int> delays;
};

ReferenceFrames framesOfQtReader(const QString& path) {
    ReferenceFrames reference;
    QImageReader reader(path, "webp");
    QImage image;
    while (reader.read(&image)) {
        reference.frames.push_back(fromDecodedImage(image));
        reference.delays.push_back(reader.nextImageDelay());
    }
    return reference;
}

// libwebp's own animation decoder, the format's reference composition; its blending rounds
// translucent pixels otherwise than Qt's painter.
ReferenceFrames framesOfLibwebp(const QByteArray& file) {
    ReferenceFrames reference;
    const WebPData data{reinterpret_cast<const uint8_t*>(file.constData()), static_cast<size_t>(file.size())};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_BGRA;
    const std::unique_ptr<WebPAnimDecoder, decltype(&WebPAnimDecoderDelete)> decoder(
        WebPAnimDecoderNew(&data, &options), &WebPAnimDecoderDelete);
    WebPAnimInfo info;
    if (!decoder || WebPAnimDecoderGetInfo(decoder.get(), &info) == 0) {
        return reference;
    }
    int shownAt = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder.get()) != 0) {
        uint8_t* pixels = nullptr;
        int timestamp = 0;
        if (WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp) == 0) {
            return {};
        }
        const QImage canvas(pixels, static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height),
                            QImage::Format_ARGB32);
        reference.frames.push_back(fromDecodedImage(canvas.copy()));
        reference.delays.push_back(timestamp - shownAt);
        shownAt = timestamp;
    }
    return reference;
}

QString reason(const std::optional<LoadError>& error) {
    return error ? loadErrorText(*error) : QString();
}

} // namespace

class PictureFramesTest : public QObject {
    Q_OBJECT

private slots:
    // Each disposal, with and without a transparent index, after a first frame that is opaque or
    // not, so a frame shows what the disposal of the frame before left: the area given back to the
    // background is transparent whatever the first frame was.
    void framesAreWhatImageMagickCoalesces_data() {
        QTest::addColumn<QByteArray>("gif");
        const char* disposals[] = {"unspecified", "keep", "restore to background", "restore to previous"};
        for (const bool opaqueFirst : {true, false}) {
            for (int disposal = 0; disposal < 4; ++disposal) {
                for (const int transparent : {-1, 3}) {
                    const GifFrame first =
                        opaqueFirst ? gifFrame(0, 0, 6, 5, 1, -1, 10, 0) : gifFrame(1, 0, 4, 4, 1, 2, 10, 0);
                    const QByteArray name =
                        QByteArray(opaqueFirst ? "opaque first frame, " : "first frame with holes, ") +
                        disposals[disposal] + (transparent < 0 ? "" : ", transparent");
                    QTest::newRow(name.constData()) << animatedGif(
                        6, 5,
                        {first, gifFrame(1, 1, 3, 2, disposal, transparent, 20, 1), gifFrame(2, 2, 4, 3, 1, 3, 30, 2),
                         gifFrame(0, 3, 2, 2, disposal, -1, 0, 3), gifFrame(1, 0, 2, 2, 2, 3, 7, 2)});
                }
            }
        }
        QTest::newRow("every disposal after partial frames") << animatedGif(
            6, 5,
            {gifFrame(0, 0, 6, 5, 1, -1, 10, 0), gifFrame(1, 1, 3, 2, 2, 3, 20, 1), gifFrame(2, 2, 4, 3, 3, 3, 30, 2),
             gifFrame(0, 3, 2, 2, 0, -1, 0, 3), gifFrame(5, 4, 1, 1, 1, 2, 5, 1), gifFrame(1, 0, 2, 2, 2, 3, 7, 2)});
        QTest::newRow("a first frame smaller than the picture, and its own disposal")
            << animatedGif(7, 4,
                           {gifFrame(2, 1, 3, 2, 2, 3, 4, 0), gifFrame(0, 0, 2, 4, 3, -1, 4, 1),
                            gifFrame(4, 0, 3, 3, 3, 0, 4, 2), gifFrame(1, 1, 5, 2, 0, 3, 4, 3)});
        QTest::newRow("frames partly outside the screen")
            << animatedGif(6, 5,
                           {gifFrame(0, 0, 6, 5, 1, -1, 4, 0), gifFrame(4, 3, 5, 4, 2, 3, 4, 1),
                            gifFrame(3, 1, 6, 2, 3, -1, 4, 2), gifFrame(5, 4, 3, 3, 1, 0, 4, 3)});
        GifFrame interlaced = gifFrame(0, 0, 5, 11, 2, 3, 4, 1);
        interlaced.interlaced = true;
        GifFrame local = gifFrame(1, 1, 4, 3, 1, 0, 4, 2);
        local.localTable = true;
        QTest::newRow("an interlaced frame and one with its own colours") << animatedGif(
            6, 12, {gifFrame(0, 0, 6, 12, 1, -1, 4, 0), interlaced, local, gifFrame(2, 2, 2, 2, 1, -1, 4, 3)});
        QTest::newRow("an opaque first frame smaller than the screen, given back to the background")
            << animatedGif(6, 5,
                           {gifFrame(1, 1, 4, 3, 2, -1, 4, 0), gifFrame(0, 0, 3, 3, 1, 3, 4, 1),
                            gifFrame(2, 1, 4, 4, 3, -1, 4, 2), gifFrame(0, 2, 6, 2, 2, 3, 4, 3)});
        QTest::newRow("one frame") << animatedGif(3, 3, {gifFrame(0, 0, 3, 3, 0, -1, 0, 2)});
        QTest::newRow("one frame smaller than the screen") << animatedGif(5, 4, {gifFrame(1, 1, 3, 2, 0, -1, 0, 2)});
    }
    void framesAreWhatImageMagickCoalesces() {
        QFETCH(QByteArray, gif);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("walk.gif"));
        QVERIFY(testsupport::writeFile(path, gif));
        checkAgainstImageMagick(path);
        if (QTest::currentTestFailed()) {
            return;
        }
        // Frame 0 is the picture as it opens.
        PictureFrames frames(path);
        const LoadedPicture loaded = loadPicture(path);
        const PictureFrame first = frames.frame(0);
        QVERIFY(samePixels(first.picture.image, loaded.image));
        QVERIFY(samePixels(first.picture.alpha, loaded.alpha));
        QCOMPARE(first.picture.image.format(), loaded.image.format());
    }

    // An animation as a real encoder wrote it: partial frames over a transparent screen, each given
    // back to the background.
    void aRealAnimationIsWhatImageMagickCoalesces() {
        const QString path =
            QStringLiteral("/usr/share/doc/libjs-jquery-colorbox/examples/example1/images/loading.gif");
        QVERIFY2(QFile::exists(path), "libjs-jquery-colorbox is missing: scripts/install-deps.sh installs it");
        checkAgainstImageMagick(path);
    }

    // Data that ends before its picture does (an early end code, or no end code before the closing
    // block) gives a short frame: the pixels it does not give show what is under them.
    void aShortFrameShowsWhatIsUnderIt() {
        const GifFrame red{0, 0, 4, 2, 1, -1, 0, std::vector<unsigned char>(8, 2)};
        const GifFrame greenEndsEarly{0, 0, 4, 2, 1, -1, 0, {3, 3, 3}};
        GifFrame blackWithoutEnd{0, 0, 4, 2, 1, -1, 0, {0, 0, 0, 0, 0}};
        blackWithoutEnd.endCode = false;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("short.gif"));
        QVERIFY(testsupport::writeFile(path, animatedGif(4, 2, {red, greenEndsEarly, blackWithoutEnd})));
        constexpr QRgb R = 0xffff0000;
        constexpr QRgb G = 0xff00ff00;
        constexpr QRgb K = 0xff000000;
        const std::vector<std::vector<QRgb>> expected = {
            {R, R, R, R, R, R, R, R}, {G, G, G, R, R, R, R, R}, {K, K, K, K, K, R, R, R}};
        PictureFrames frames(path);
        QCOMPARE(frames.count(), 3);
        for (int k = 0; k < 3; ++k) {
            const PictureFrame frame = frames.frame(k);
            QVERIFY2(frame.picture.ok(), qPrintable(reason(frame.picture.error)));
            for (int i = 0; i < 8; ++i) {
                QCOMPARE(frame.picture.image.pixel(i % 4, i / 4),
                         expected[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)]);
            }
        }
    }

    // A file that ends inside any frame's data is cut: that frame is refused, as a cut first frame
    // is, while the frames before it stand.
    void aFrameTheFileEndsInsideIsRefused_data() {
        QTest::addColumn<int>("cutFrame");
        QTest::newRow("inside frame 0") << 0;
        QTest::newRow("inside frame 1") << 1;
        QTest::newRow("inside the last frame") << 2;
    }
    void aFrameTheFileEndsInsideIsRefused() {
        QFETCH(int, cutFrame);
        std::vector<GifFrame> list = {gifFrame(0, 0, 6, 5, 1, -1, 4, 0), gifFrame(1, 1, 4, 3, 1, -1, 4, 1),
                                      gifFrame(0, 0, 6, 5, 1, -1, 4, 2)};
        // Up to the cut frame's data: its control, its descriptor, the code size and a block length.
        const qsizetype start =
            animatedGif(6, 5, std::vector<GifFrame>(list.begin(), list.begin() + cutFrame)).size() - 1;
        const QByteArray cut = animatedGif(6, 5, list).left(start + 8 + 10 + 2 + 2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cut.gif"));
        QVERIFY(testsupport::writeFile(path, cut));
        const QString incomplete =
            QStringLiteral("the image data is incomplete: the file ends before its pixels are complete");
        PictureFrames frames(path);
        if (cutFrame == 0) {
            QCOMPARE(reason(frames.error()), incomplete);
            QCOMPARE(reason(loadPicture(path).error), incomplete);
            return;
        }
        QCOMPARE(frames.count(), cutFrame + 1);
        for (int k = 0; k < cutFrame; ++k) {
            QVERIFY2(frames.frame(k).picture.ok(), qPrintable(QString::number(k)));
        }
        QCOMPARE(reason(frames.frame(cutFrame).picture.error), incomplete);
        // Asked for again, and after going back.
        QCOMPARE(reason(frames.frame(cutFrame).picture.error), incomplete);
        QVERIFY(frames.frame(0).picture.ok());
        QCOMPARE(reason(frames.frame(cutFrame).picture.error), incomplete);
        QVERIFY(loadPicture(path).ok());
    }

    // A still picture, a PNG and a still WebP (our own readers) among them, has one frame, the picture.
    void stillPicturesHaveOneFrame_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("PNG") << QByteArray("PNG");
        QTest::newRow("BMP") << QByteArray("BMP");
        QTest::newRow("JPEG") << QByteArray("JPEG");
        QTest::newRow("WebP (libwebp)") << QByteArray("WEBP");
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

    // Pages that stand alone (a TIFF's, an icon's images): frame k is Qt's page k, asked for in
    // order, again, backwards and skipping about.
    void pagesAreQtsPages_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("TIFF pages") << tiffPages(7, 3);
        QTest::newRow("icon images of three sizes") << icoOfPngs({16, 24, 32});
    }
    void pagesAreQtsPages() {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pages"));
        QVERIFY(testsupport::writeFile(path, file));
        PictureFrames frames(path);
        QCOMPARE(reason(frames.error()), QString());
        const int count = QImageReader(path).imageCount();
        QCOMPARE(frames.count(), count);
        std::vector<int> order;
        for (int k = 0; k < count; ++k) {
            order.push_back(k);
        }
        for (const int k : {count - 1, count - 1, 1, 2, 0, count - 2, 1}) {
            order.push_back(k);
        }
        for (const int k : order) {
            QImageReader reader(path);
            QVERIFY(k == 0 || reader.jumpToImage(k));
            const LoadedPicture expected = fromDecodedImage(reader.read());
            QVERIFY(expected.ok());
            const PictureFrame frame = frames.frame(k);
            QVERIFY2(frame.picture.ok(), qPrintable(reason(frame.picture.error)));
            QVERIFY2(samePixels(frame.picture.image, expected.image), qPrintable(QStringLiteral("page %1").arg(k)));
            QVERIFY2(samePixels(frame.picture.alpha, expected.alpha), qPrintable(QStringLiteral("page %1").arg(k)));
        }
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
        // Pictures that claim more than a tiny screen are decoded through all the same.
        const GifFrame claim{0, 0, 16383, 16383, 1, -1, 0, {0}};
        QTest::newRow("two pictures of 16383² on a one-pixel screen open")
            << animatedGif(1, 1, {claim, claim}) << QString();
        QTest::newRow("three of them are refused")
            << animatedGif(1, 1, {claim, claim, claim})
            << QStringLiteral("its 3 frames decode through 805208067 pixels; a file's frames may decode to at most "
                              "536870912");
        // An icon's images count each at its own size.
        QTest::newRow("two icon images of 16384² open") << icoOfPngs({16384, 16384}) << QString();
        QTest::newRow("one more of 16 x 16 is refused")
            << icoOfPngs({16384, 16, 16384})
            << QStringLiteral("its 3 frames decode through 536871168 pixels; a file's frames may decode to at most "
                              "536870912");
        QTest::newRow("three of 16384² are refused")
            << icoOfPngs({16384, 16384, 16384})
            << QStringLiteral("its 3 frames of 16384 x 16384 pixels decode to 805306368 pixels; a file's frames "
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

    // An animated WebP is composed by our own rules over libwebp's frames: blended or put in place,
    // given back to the background or kept, partial frames, lossless and lossy, with alpha and
    // without; in order, then back to the start and about. Translucent frames come out exactly as
    // Qt's reader composed them, its rounding and all. An opaque frame given back to the background
    // leaves transparency, as libwebp's own animation decoder and browsers show it (Qt's reader
    // leaves such a frame showing).
    void webpFramesAreComposedAsTheFormatSays_data() {
        QTest::addColumn<QByteArray>("webp");
        QTest::addColumn<bool>("likeQt"); // otherwise like libwebp's animation decoder
        const QSize canvas(30, 22);
        const auto translucent = [](int width, int height, int seed) { return webpPicture(width, height, seed); };
        const auto opaque = [](int width, int height, int seed) { return webpPicture(width, height, seed, true); };
        const std::vector<WebpFrame> mixed = {
            {translucent(30, 22, 0), 0, 0, 80, true, false},   // blended over nothing
            {translucent(12, 10, 1), 4, 2, 90, true, true},    // blended, then given back
            {translucent(16, 12, 2), 8, 6, 100, false, false}, // put in place over what shows
            {translucent(10, 8, 3), 2, 12, 0, true, true},     // blended over the last one
            {translucent(30, 22, 4), 0, 0, 120, false, true},  // the whole canvas replaced, then given back
            {translucent(6, 6, 5), 24, 16, 50, true, false},   // in the corner, over nothing left
        };
        const std::vector<WebpFrame> opaqueFrames = {
            {opaque(30, 22, 0), 0, 0, 60, true, false},
            {opaque(12, 10, 1), 4, 2, 60, true, true}, // given back to the background
            {opaque(16, 12, 2), 8, 6, 60, false, false},
            {opaque(20, 4, 3), 6, 18, 60, true, true},
            {opaque(4, 4, 4), 0, 0, 60, true, false},
        };
        for (const int quality : {100, 70}) {
            const QByteArray kind = quality == 100 ? "lossless" : "lossy";
            QTest::newRow(kind + ", translucent frames blended and put in place")
                << webpAnimation(canvas, mixed, quality) << true;
            QTest::newRow(kind + ", a first frame smaller than the canvas")
                << webpAnimation(canvas,
                                 {{translucent(10, 6, 0), 6, 4, 40, true, true},
                                  {translucent(8, 8, 1), 0, 0, 40, false, false},
                                  {translucent(14, 10, 2), 10, 8, 40, true, false}},
                                 quality)
                << true;
            QTest::newRow(kind + ", opaque frames given back to the background (no alpha in the file)")
                << webpAnimation(canvas, opaqueFrames, quality) << false;
        }
        std::vector<WebpFrame> opaqueAmongTranslucent = opaqueFrames;
        opaqueAmongTranslucent.front().image = translucent(30, 22, 0);
        opaqueAmongTranslucent.front().blend = false; // the reference decoders round blending apart
        QTest::newRow("opaque frames given back to the background in a file with alpha")
            << webpAnimation(canvas, opaqueAmongTranslucent, 100) << false;
        QTest::newRow("an opaque first frame smaller than the canvas")
            << webpAnimation(canvas,
                             {{opaque(10, 6, 0), 6, 4, 40, true, false}, {opaque(8, 8, 1), 0, 0, 40, true, false}}, 100)
            << false;
        QTest::newRow("one frame") << webpAnimation(canvas, {{translucent(30, 22, 3), 0, 0, 70, true, false}}, 100)
                                   << true;
    }
    void webpFramesAreComposedAsTheFormatSays() {
        QFETCH(QByteArray, webp);
        QFETCH(bool, likeQt);
        QVERIFY2(!webp.isEmpty(), "libwebp did not make the animation");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("walk.webp"));
        QVERIFY(testsupport::writeFile(path, webp));
        const ReferenceFrames reference = likeQt ? framesOfQtReader(path) : framesOfLibwebp(webp);
        QVERIFY(!reference.frames.empty());
        PictureFrames frames(path);
        QCOMPARE(reason(frames.error()), QString());
        QCOMPARE(frames.count(), static_cast<int>(reference.frames.size()));
        std::vector<int> order;
        for (int k = 0; k < frames.count(); ++k) {
            order.push_back(k);
        }
        for (const int k : {0, frames.count() - 1, frames.count() / 2, frames.count() / 2}) {
            order.push_back(k);
        }
        for (const int k : order) {
            const auto at = static_cast<std::size_t>(k);
            const PictureFrame frame = frames.frame(k);
            const QString which = QStringLiteral("frame %1").arg(k);
            QVERIFY2(frame.picture.ok(), qPrintable(reason(frame.picture.error)));
            QVERIFY2(samePixels(frame.picture.image, reference.frames[at].image), qPrintable(which));
            QVERIFY2(samePixels(frame.picture.alpha, reference.frames[at].alpha), qPrintable(which));
            QCOMPARE(frame.delayMs, reference.delays[at]);
        }
        // Frame 0 is the picture as it opens; a run keeps the straight pixels alone.
        const LoadedPicture loaded = loadPicture(path);
        QVERIFY(samePixels(loaded.image, reference.frames.front().image));
        QVERIFY(samePixels(loaded.alpha, reference.frames.front().alpha));
        PictureFrames straight(path, kMaxImageSide, PictureCopies::StraightAlone);
        const PictureFrame last = straight.frame(straight.count() - 1);
        const LoadedPicture& expected = reference.frames.back();
        QVERIFY(samePixels(last.picture.alpha.isNull() ? last.picture.image : last.picture.alpha,
                           expected.alpha.isNull() ? expected.image : expected.alpha));
    }

    // A file never opens with fewer frames than it holds: Qt's WebP reader, under its first
    // allocation limit, counts one frame on a large canvas; its MNG reader gives one picture of any.
    void everyFrameOfTheFileIsCounted_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("error");
        QTest::newRow("animated WebP on a 13000² canvas") << animatedWebp(13000, 4, 3) << 3 << QString();
        QTest::newRow("animated WebP on a small canvas") << animatedWebp(8, 4, 5) << 5 << QString();
        QTest::newRow("MNG of four pictures")
            << mng(4, 4, 8) << 0 << QStringLiteral("MNG animations are not read as frames; this one holds 4 pictures");
        QTest::newRow("MNG of one picture") << mng(4, 1, 8) << 1 << QString();
    }
    void everyFrameOfTheFileIsCounted() {
        QFETCH(QByteArray, file);
        QFETCH(int, count);
        QFETCH(QString, error);
        QImageReader::setAllocationLimit(256); // Qt's own, as a new process starts with it
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("frames"));
        QVERIFY(testsupport::writeFile(path, file));
        PictureFrames frames(path);
        QCOMPARE(reason(frames.error()), error);
        QCOMPARE(frames.count(), count);
    }

    void aFileThatDoesNotOpenSaysWhy() {
        PictureFrames frames(QStringLiteral("/nonexistent/walk.gif"));
        QCOMPARE(reason(frames.error()), QStringLiteral("no such file"));
        QCOMPARE(frames.count(), 0);
    }
};

QTEST_GUILESS_MAIN(PictureFramesTest)
#include "tst_picture_frames.moc"
