// Image loading as every program does it: decoded colours of each image kind, transparency,
// the size bound, and hostile files that must give a clear reason and never a crash or a hang.
// A core application, as in the command line: no window system.
#include "change.h"
#include "cli_load_messages.h"
#include "image_files.h"
#include "image_pixels.h"
#include "picture_loading.h"
#include "test_files.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMetaEnum>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace trimconv;
using namespace testsupport;

namespace {

const QString kSeedImages = QStringLiteral(TRIMCONV_SEED_IMAGES);

// The reason as the command line words it; empty when the picture opened.
QString reason(const LoadedPicture& picture) {
    return picture.error ? loadErrorText(*picture.error) : QString();
}

// The seed images (fuzz/make_seeds.py) draw this 6 x 5 picture from four colours whose red
// components sit on both sides of the darkness thresholds: 79, 80, 160 and 240.
constexpr QRgb kColour[4] = {0xff4f0ac8, 0xff50ff00, 0xffa000ff, 0xfff0f0f0};
constexpr QRgb kWhite = 0xffffffff;

QByteArray pngChunk(const QByteArray& type, const QByteArray& body) {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << quint32(body.size());
    s.writeRawData(type.constData(), 4);
    s.writeRawData(body.constData(), static_cast<int>(body.size()));
    // CRC-32 of type and body, which PNG readers check.
    quint32 crc = 0xffffffffU;
    for (const char c : type + body) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
        }
    }
    s << (crc ^ 0xffffffffU);
    return out;
}

QByteArray pngWithHeader(quint32 width, quint32 height, const QByteArray& idat) {
    QByteArray ihdr;
    QDataStream s(&ihdr, QIODevice::WriteOnly);
    s << width << height << quint8(8) << quint8(2) << quint8(0) << quint8(0) << quint8(0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", idat) +
           pngChunk("IEND", QByteArray());
}

// The image reader plug-ins this process has loaded, by file name.
QStringList loadedPlugIns() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("/proc/self/maps unreadable")};
    }
    QStringList names;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int at = line.indexOf("/imageformats/");
        const QString name = QString::fromUtf8(line.mid(at + 14));
        if (at >= 0 && !names.contains(name)) {
            names << name;
        }
    }
    return names;
}

QByteArray randomBytes(int count) {
    std::mt19937 generator(20240611U);
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        out.append(static_cast<char>(generator() & 0xffU));
    }
    return out;
}

// Every alpha over every channel value a few times.
QImage translucentPicture() {
    QImage translucent(64, 37, QImage::Format_ARGB32);
    for (int y = 0; y < translucent.height(); ++y) {
        for (int x = 0; x < translucent.width(); ++x) {
            const int i = y * translucent.width() + x;
            translucent.setPixel(x, y, qRgba((i * 7) & 255, (i * 13 + 5) & 255, (i * 29 + 11) & 255, i & 255));
        }
    }
    return translucent;
}

// `image` as Qt's writer makes a WebP of it: lossless at quality 100, lossy below; empty when the
// writer is missing.
QByteArray webpOf(const QImage& image, int quality) {
    QByteArray webp;
    QBuffer buffer(&webp);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(quality);
    return writer.write(image) ? webp : QByteArray();
}

// The WebP cut after `kept` bytes, inside a chunk, with the form's and that chunk's sizes saying
// it is whole: only the decoder can tell that its data ends early.
QByteArray webpCutWithItsSizes(QByteArray webp, qsizetype kept) {
    const auto put32 = [&webp](qsizetype at, qsizetype value) {
        for (int i = 0; i < 4; ++i) {
            webp[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
        }
    };
    for (qsizetype at = 12; at + 8 <= webp.size();) {
        const qsizetype length = qFromLittleEndian<quint32>(webp.constData() + at + 4);
        if (kept < at + 8 + length) {
            kept -= (kept - at) % 2; // chunks are padded to even sizes
            put32(at + 4, kept - at - 8);
            break;
        }
        at += 8 + length + length % 2;
    }
    put32(4, kept - 8);
    return webp.left(kept);
}

} // namespace

class PictureLoadingTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir.isValid()); }

    // First: plug-ins stay loaded for the life of the process.
    void readersLoadOnDemand();
    void decodedColours_data();
    void decodedColours();
    void openedPictureShowsTheDecodedPixels_data();
    void openedPictureShowsTheDecodedPixels();
    void rowsMissingLaterReadAsWhiteWithAReason();
    void stillWebpReadsAsQtsReaderReadsIt_data();
    void stillWebpReadsAsQtsReaderReadsIt();
    void transparentPixelsConvertAsWhite_data();
    void transparentPixelsConvertAsWhite();
    void transparentPixelsConvertWhiteOrBlackAsChosen_data();
    void transparentPixelsConvertWhiteOrBlackAsChosen();
    void straightAlphaIsKeptOnlyForTransparentPictures_data();
    void straightAlphaIsKeptOnlyForTransparentPictures();
    void aPictureOnlySampledIsKeptOnce();
    void rowsReadAsThePointsDo();
    void compositeOverWhite_data();
    void compositeOverWhite();
    void everyImageFormatBecomesOpaqueRgb32_data();
    void everyImageFormatBecomesOpaqueRgb32();
    void sizeBound_data();
    void sizeBound();
    void decodedSizeIsCheckedWhenTheHeaderLies();
    void raisesQtsAllocationLimitBeforeEveryRead();
    void truncatedBmpIsAnError();
    void hostileFiles_data();
    void hostileFiles();
    void unreadableFile();
    void pipeIsRefusedWithoutWaiting();

private:
    QTemporaryDir dir;
};

void PictureLoadingTest::readersLoadOnDemand() {
    // BMP is read by Qt Gui itself, PNG by libpng, GIF by giflib and a still WebP by libwebp: no
    // plug-in at all.
    QVERIFY(loadPicture(kSeedImages + "/bmp24_bottom_up.bmp").ok());
    QVERIFY(loadPicture(kSeedImages + "/png_rgba.png").ok());
    QVERIFY(loadPicture(kSeedImages + "/gif_transparent.gif").ok());
    const QString webp = dir.filePath(QStringLiteral("still.webp"));
    QVERIFY(writeFile(webp, image_files::webp(16, false)));
    QVERIFY(loadPicture(webp).ok());
    QCOMPARE(loadedPlugIns(), QStringList());
    // A JPEG, also under another name, loads the one plug-in that reads it.
    const QString renamed = dir.filePath(QStringLiteral("jpeg.bmp"));
    QVERIFY(writeFile(renamed, image_files::baselineJpeg(16)));
    QVERIFY(loadPicture(renamed).ok());
    QCOMPARE(loadedPlugIns(), QStringList(QStringLiteral("libqjpeg.so")));
}

void PictureLoadingTest::decodedColours_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QRgb>("expected");
    // 1-bit images use the first two colours only.
    QTest::newRow("1-bit, bottom-up") << "bmp1_bottom_up.bmp" << QPoint(1, 0) << kColour[1];
    QTest::newRow("1-bit, top-down") << "bmp1_top_down.bmp" << QPoint(0, 1) << kColour[1];
    QTest::newRow("4-bit indexed") << "bmp4_bottom_up.bmp" << QPoint(3, 0) << kColour[3];
    QTest::newRow("4-bit RLE") << "bmp4_rle.bmp" << QPoint(2, 4) << kColour[3];
    QTest::newRow("8-bit indexed, top-down") << "bmp8_top_down.bmp" << QPoint(2, 0) << kColour[2];
    QTest::newRow("8-bit RLE") << "bmp8_rle.bmp" << QPoint(5, 4) << kColour[1];
    QTest::newRow("8-bit, OS/2 header") << "bmp8_os2.bmp" << QPoint(1, 1) << kColour[2];
    // 16-bit pixels keep 5 or 6 bits of each component: the red levels still fall on the same side.
    QTest::newRow("16-bit 5-6-5") << "bmp16_565.bmp" << QPoint(1, 0) << QRgb(0xff50fc00);
    QTest::newRow("16-bit 5-5-5") << "bmp16_555_top_down.bmp" << QPoint(0, 0) << QRgb(0xff4808c8);
    QTest::newRow("24-bit") << "bmp24_bottom_up.bmp" << QPoint(2, 2) << kColour[0];
    QTest::newRow("32-bit, top-down") << "bmp32_top_down.bmp" << QPoint(3, 3) << kColour[2];
    QTest::newRow("32-bit alpha, opaque") << "bmp32_alpha.bmp" << QPoint(0, 0) << kColour[0];
    QTest::newRow("32-bit alpha, transparent") << "bmp32_alpha.bmp" << QPoint(5, 0) << kWhite;
    QTest::newRow("16-bit greyscale PNG") << "png_grey16.png" << QPoint(0, 0) << QRgb(0xff4f4f4f);
    QTest::newRow("palette PNG, opaque") << "png_palette.png" << QPoint(1, 0) << kColour[1];
    QTest::newRow("palette PNG, transparent entry") << "png_palette.png" << QPoint(2, 0) << kWhite;
    QTest::newRow("RGBA PNG, half transparent") << "png_rgba.png" << QPoint(0, 1) << QRgb(0xffa7ff7f);
    QTest::newRow("GIF, opaque") << "gif_transparent.gif" << QPoint(2, 0) << kColour[2];
    QTest::newRow("GIF, transparent index") << "gif_transparent.gif" << QPoint(3, 0) << kWhite;
    QTest::newRow("XBM, bit set") << "xbm_odd_indices.xbm" << QPoint(2, 1) << QRgb(0xff000000);
    QTest::newRow("XBM, bit clear") << "xbm_odd_indices.xbm" << QPoint(3, 1) << kWhite;
}

void PictureLoadingTest::decodedColours() {
    QFETCH(QString, file);
    QFETCH(QPoint, point);
    QFETCH(QRgb, expected);
    const LoadedPicture picture = loadPicture(kSeedImages + '/' + file);
    QVERIFY2(picture.ok(), qPrintable(reason(picture)));
    QVERIFY(!picture.error);
    QCOMPARE(picture.image.format(), QImage::Format_RGB32);
    QCOMPARE(picture.image.size(), QSize(6, 5));
    QCOMPARE(QString::number(picture.image.pixel(point), 16), QString::number(expected, 16));
}

void PictureLoadingTest::openedPictureShowsTheDecodedPixels_data() {
    QTest::addColumn<QString>("file"); // a seed image, or empty for `bytes`
    QTest::addColumn<QByteArray>("bytes");
    for (const char* seed : {"bmp24_bottom_up.bmp", "bmp24_top_down.bmp", "bmp32_top_down.bmp", "bmp8_rle.bmp",
                             "png_rgba.png", "gif_transparent.gif"}) {
        QTest::newRow(seed) << QString::fromLatin1(seed) << QByteArray();
    }
    // 5 x 19: padded rows, and more rows than are read at once.
    const QByteArray rows = randomBytes(16 * 19);
    QTest::newRow("24-bit bottom-up, padded rows") << QString() << bmpFile({5, 19, 24, 0, 0, -1}, {}, rows);
    QTest::newRow("24-bit top-down, padded rows") << QString() << bmpFile({5, -19, 24, 0, 0, -1}, {}, rows);
    QTest::newRow("24-bit, pixel offset inside the headers") << QString() << bmpFile({5, 19, 24, 0, 0, 20}, {}, rows);
    QTest::newRow("24-bit, pixel offset past a gap")
        << QString() << bmpFile({5, 19, 24, 0, 0, 70}, {}, QByteArray(16, 'x') + rows);
    QTest::newRow("24-bit, unused colour count") << QString() << bmpFile({5, 19, 24, 0, 16, -1}, {}, rows);
    // Every alpha over every channel value a few times: the colours over white worked out as they
    // are read must be what the window's opaque copy holds.
    const QByteArray webp = webpOf(translucentPicture(), 100);
    if (!webp.isEmpty()) {
        QTest::newRow("translucent lossless WebP") << QString() << webp;
    }
}

// The command line samples an opened picture; whether its rows are read from the file or decoded
// whole, every view point shows what the decoded image shows.
void PictureLoadingTest::openedPictureShowsTheDecodedPixels() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QString path = kSeedImages + '/' + file;
    if (file.isEmpty()) {
        path = dir.filePath(bytes.startsWith("RIFF") ? QStringLiteral("made.webp") : QStringLiteral("made.bmp"));
        QVERIFY(writeFile(path, bytes));
    }
    LoadedPicture decoded = loadPicture(path);
    QVERIFY2(decoded.ok(), qPrintable(reason(decoded)));
    const OpenedPicture opened = openPicture(path);
    QVERIFY(opened.ok());
    QCOMPARE(opened.pixels->width(), decoded.image.width());
    QCOMPARE(opened.pixels->height(), decoded.image.height());
    const ImagePixels expected(std::move(decoded.image), std::move(decoded.alpha));
    for (int y = -5; y < (expected.height() + 1) * kViewZoom; ++y) {
        for (int x = -5; x < (expected.width() + 1) * kViewZoom; ++x) {
            if (opened.pixels->colorAt(x, y) != expected.colorAt(x, y) ||
                opened.pixels->colorWithAlphaAt(x, y) != expected.colorWithAlphaAt(x, y)) {
                QFAIL(qPrintable(QStringLiteral("view point %1, %2").arg(x).arg(y)));
            }
        }
    }
    QVERIFY(!opened.pixels->readError());
}

void PictureLoadingTest::rowsMissingLaterReadAsWhiteWithAReason() {
    const QString path = dir.filePath(QStringLiteral("shrinks.bmp"));
    QVERIFY(writeFile(path, bmpFile({4, 40, 24, 0, 0, -1}, {}, solid24Rows(4, 40, qRgb(0, 0, 0)))));
    const OpenedPicture opened = openPicture(path);
    QVERIFY(opened.ok());
    QCOMPARE(opened.pixels->colorAt(0, 39 * kViewZoom), 0); // the file's first row, read while it is whole
    // Cut after the checks: the top rows, last in a bottom-up file, are gone.
    QVERIFY(QFile::resize(path, 54 + 12 * 10));
    QCOMPARE(opened.pixels->colorAt(0, 0), -1);
    QVERIFY(opened.pixels->readError());
    QCOMPARE(loadErrorText(*opened.pixels->readError()), QStringLiteral("the image data is incomplete: the file ends "
                                                                        "before its pixels are complete"));
}

void PictureLoadingTest::stillWebpReadsAsQtsReaderReadsIt_data() {
    QTest::addColumn<QByteArray>("bytes");
    QImage noise(33, 17, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            noise.setPixel(x, y, 0xff000000U | ((static_cast<quint32>(x * 2654435761U + y * 40503U) >> 7) & 0xffffffU));
        }
    }
    const std::pair<const char*, QByteArray> files[] = {
        {"lossless with every alpha", webpOf(translucentPicture(), 100)},
        {"lossless, opaque, odd sides", webpOf(noise, 100)},
        {"lossy with alpha", webpOf(translucentPicture(), 70)},
        {"lossy, opaque, odd sides", webpOf(noise, 70)},
    };
    for (const auto& [name, bytes] : files) {
        if (bytes.isEmpty()) {
            QSKIP("Qt has no WebP writer here");
        }
        QTest::newRow(name) << bytes;
    }
}

// A still WebP is decoded by libwebp straight into the picture; its colours over white and its
// straight pixels are exactly those Qt's reader gave, and a lossless file's alpha is the source's.
void PictureLoadingTest::stillWebpReadsAsQtsReaderReadsIt() {
    QFETCH(QByteArray, bytes);
    const QString path = dir.filePath(QStringLiteral("still.webp"));
    QVERIFY(writeFile(path, bytes));
    QImageReader reader(path, "webp");
    const LoadedPicture expected = fromDecodedImage(reader.read());
    QVERIFY(expected.ok());
    const LoadedPicture picture = loadPicture(path);
    QVERIFY2(picture.ok(), qPrintable(reason(picture)));
    QCOMPARE(picture.image.format(), QImage::Format_RGB32);
    QCOMPARE(picture.image, expected.image);
    QCOMPARE(picture.alpha.format(), expected.alpha.format());
    QCOMPARE(picture.alpha, expected.alpha);
    if (QString(QTest::currentDataTag()) == QLatin1String("lossless with every alpha")) {
        const QImage source = translucentPicture();
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                // Fully transparent pixels keep no colour in a lossless WebP.
                const QRgb want = qAlpha(source.pixel(x, y)) == 0 ? 0 : source.pixel(x, y);
                if (qAlpha(want) != 0 && picture.alpha.pixel(x, y) != want) {
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2: %3, not %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(picture.alpha.pixel(x, y), 8, 16)
                                         .arg(want, 8, 16)));
                }
                QCOMPARE(qAlpha(picture.alpha.pixel(x, y)), qAlpha(source.pixel(x, y)));
            }
        }
    }
}

void PictureLoadingTest::transparentPixelsConvertAsWhite_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("block");
    // png_rgba.png: row 0 opaque, row 1 alpha 128, row 2 alpha 0; C-Bit, TCP, 6 x 1 cells.
    const QByteArray header = "external\tName\t; Xsize = 6  Ysize = 1\r\nName_w\tequ\t 6\r\nName_h\tequ\t 1\r\nName:";
    QTest::newRow("opaque: red 79, 80, 160, 240, 79, 80")
        << 0 << header + "\r\n\tdb\t001h,000h,001h,000h,001h,000h\r\n\r\n\tdb\t001h,001h,000h,000h,001h,001h\r\n\r\n";
    QTest::newRow("half transparent: lighter, over white")
        << 1 << header + "\r\n\tdb\t001h,001h,000h,001h,001h,001h\r\n\r\n\tdb\t000h,000h,000h,000h,000h,000h\r\n\r\n";
    QTest::newRow("fully transparent: white, nothing set")
        << 2 << header + "\r\n\tdb\t000h,000h,000h,000h,000h,000h\r\n\r\n\tdb\t000h,000h,000h,000h,000h,000h\r\n\r\n";
}

void PictureLoadingTest::transparentPixelsConvertAsWhite() {
    QFETCH(int, row);
    QFETCH(QByteArray, block);
    const LoadedPicture picture = loadPicture(kSeedImages + "/png_rgba.png");
    QVERIFY2(picture.ok(), qPrintable(reason(picture)));
    const ImagePixels view(picture.image);
    Selection sel;
    sel.StartX = 0;
    sel.StartY = static_cast<std::int16_t>(row);
    sel.EndX = 6;
    sel.EndY = static_cast<std::int16_t>(row + 1);
    sel.SelState = 1;
    ConversionSettings settings;
    settings.Target = 1;
    settings.ColorMode = 1;
    KeptText sink;
    NoProgress progress;
    change(sel, settings, view, progress, sink);
    QCOMPARE(QByteArray::fromStdString(sink.text), block);
}

void PictureLoadingTest::transparentPixelsConvertWhiteOrBlackAsChosen_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("backdrop");
    QTest::addColumn<int>("tone");
    QTest::addColumn<QByteArray>("levels"); // TCP, one per cell, 0 white ... 3 black
    // png_rgba.png: row 0 opaque, red 79, 80, 160, 240, 79, 80; row 1 alpha 128, red 80, 160, 240,
    // 79, 80, 160, which half over black in linear light is red 57, 117, 177, 56, 57, 117; row 2 alpha 0.
    QTest::newRow("fully transparent over white is white") << 2 << 0 << 0 << QByteArray("000000");
    QTest::newRow("fully transparent over black is black") << 2 << 1 << 0 << QByteArray("333333");
    QTest::newRow("fully transparent over black by luminance is black") << 2 << 1 << 1 << QByteArray("333333");
    QTest::newRow("opaque pixels ignore the backdrop") << 0 << 1 << 0 << QByteArray("321032");
    QTest::newRow("half transparent over white is lighter") << 1 << 0 << 0 << QByteArray("110111");
    QTest::newRow("half transparent over black is darker") << 1 << 1 << 0 << QByteArray("321332");
}

// The backdrop is chosen, not burnt in: the loaded picture keeps each pixel's opacity.
void PictureLoadingTest::transparentPixelsConvertWhiteOrBlackAsChosen() {
    QFETCH(int, row);
    QFETCH(int, backdrop);
    QFETCH(int, tone);
    QFETCH(QByteArray, levels);
    const LoadedPicture picture = loadPicture(kSeedImages + "/png_rgba.png");
    QVERIFY2(picture.ok(), qPrintable(reason(picture)));
    const ImagePixels view(picture.image, picture.alpha);
    Selection sel;
    sel.StartX = 0;
    sel.StartY = static_cast<std::int16_t>(row);
    sel.EndX = 6;
    sel.EndY = static_cast<std::int16_t>(row + 1);
    ConversionSettings settings;
    settings.ColorMode = 1;
    settings.preparation.transparent = static_cast<Backdrop>(backdrop);
    settings.preparation.tone = static_cast<Tone>(tone);
    const LevelImage image = deviceLevels(sel, settings, view);
    QByteArray got;
    for (const std::uint8_t level : image.levels) {
        got.append(static_cast<char>('0' + level));
    }
    QCOMPARE(got, levels);
}

void PictureLoadingTest::straightAlphaIsKeptOnlyForTransparentPictures_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("kept");
    QTest::newRow("PNG with transparent pixels") << QStringLiteral("png_rgba.png") << true;
    QTest::newRow("GIF with a transparent colour") << QStringLiteral("gif_transparent.gif") << true;
    QTest::newRow("opaque BMP") << QStringLiteral("bmp24_top_down.bmp") << false;
}

void PictureLoadingTest::straightAlphaIsKeptOnlyForTransparentPictures() {
    QFETCH(QString, file);
    QFETCH(bool, kept);
    const LoadedPicture picture = loadPicture(kSeedImages + "/" + file);
    QVERIFY2(picture.ok(), qPrintable(reason(picture)));
    QCOMPARE(!picture.alpha.isNull(), kept);
    if (!kept) {
        return;
    }
    QCOMPARE(picture.alpha.format(), QImage::Format_ARGB32);
    QCOMPARE(picture.alpha.size(), picture.image.size());
    // Where a pixel is opaque the two agree; the opaque image is the straight one over white.
    for (int y = 0; y < picture.image.height(); ++y) {
        for (int x = 0; x < picture.image.width(); ++x) {
            const QRgb straight = picture.alpha.pixel(x, y);
            const QImage one = [&] {
                QImage single(1, 1, QImage::Format_ARGB32);
                single.setPixel(0, 0, straight);
                return opaqueRgb32(single);
            }();
            QCOMPARE(picture.image.pixel(x, y), one.pixel(0, 0));
        }
    }
}

// The row reader is the fast path of a preparation; it must read what the points read, on and
// off the image, with any step.
// The command line only samples a picture: a straight picture with transparency is kept as it was
// decoded, without the copy over white beside it that the window shows; an opaque one becomes its
// one copy over white in place.
void PictureLoadingTest::aPictureOnlySampledIsKeptOnce() {
    QImage translucent(3, 2, QImage::Format_ARGB32);
    translucent.fill(qRgba(10, 20, 30, 40));
    const uchar* bits = translucent.constBits();
    const LoadedPicture both = fromDecodedImage(translucent);
    const LoadedPicture alone = fromDecodedImage(std::move(translucent), PictureCopies::StraightAlone);
    QVERIFY(alone.image.isNull());
    QCOMPARE(alone.alpha.constBits(), bits);
    const ImagePixels pixels(alone.image, alone.alpha);
    const ImagePixels shown(both.image, both.alpha);
    QCOMPARE(pixels.width(), 3);
    QCOMPARE(pixels.colorAt(5, 5), shown.colorAt(5, 5));
    QCOMPARE(pixels.colorWithAlphaAt(5, 5), shown.colorWithAlphaAt(5, 5));

    QImage opaque(3, 2, QImage::Format_ARGB32);
    opaque.fill(qRgba(10, 20, 30, 255));
    const uchar* opaqueBits = opaque.constBits();
    const LoadedPicture kept = fromDecodedImage(std::move(opaque), PictureCopies::StraightAlone);
    QCOMPARE(kept.image.format(), QImage::Format_RGB32);
    QCOMPARE(kept.image.constBits(), opaqueBits);
    QCOMPARE(kept.image.pixel(1, 1), qRgb(10, 20, 30));
    QVERIFY(kept.alpha.isNull());
}

void PictureLoadingTest::rowsReadAsThePointsDo() {
    const LoadedPicture picture = loadPicture(kSeedImages + "/png_rgba.png");
    QVERIFY2(picture.ok(), qPrintable(reason(picture)));
    for (const bool withAlpha : {true, false}) {
        const ImagePixels pixels(picture.image, withAlpha ? picture.alpha : QImage());
        for (const int y : {-1, 0, 5, 9, 19, 20, 100}) {
            for (const int step : {1, 4, 7}) {
                const int x = -9;
                std::vector<std::uint32_t> row(12);
                pixels.rowWithAlphaAt(x, y, step, row.size(), row.data());
                for (std::size_t i = 0; i < row.size(); ++i) {
                    QCOMPARE(row[i], pixels.colorWithAlphaAt(x + static_cast<int>(i) * step, y));
                }
            }
        }
        // Fully transparent row 2: alpha 0 only where the picture keeps its alpha.
        QCOMPARE(pixels.colorWithAlphaAt(0, 2 * kViewZoom) >> 24, withAlpha ? 0U : 255U);
        QCOMPARE(pixels.colorWithAlphaAt(-1, 0), 0x00FFFFFFU);
    }
}

void PictureLoadingTest::compositeOverWhite_data() {
    QTest::addColumn<QRgb>("pixel");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("black, alpha 0") << qRgba(0, 0, 0, 0) << kWhite;
    QTest::newRow("red, alpha 0") << qRgba(255, 0, 0, 0) << kWhite;
    QTest::newRow("black, alpha 1") << qRgba(0, 0, 0, 1) << qRgb(254, 254, 254);
    QTest::newRow("black, alpha 128") << qRgba(0, 0, 0, 128) << qRgb(127, 127, 127);
    QTest::newRow("black, alpha 254") << qRgba(0, 0, 0, 254) << qRgb(1, 1, 1);
    QTest::newRow("black, opaque") << qRgba(0, 0, 0, 255) << qRgb(0, 0, 0);
    QTest::newRow("blue, opaque") << qRgba(0, 0, 255, 255) << qRgb(0, 0, 255);
    QTest::newRow("white, alpha 128") << qRgba(255, 255, 255, 128) << kWhite;
}

void PictureLoadingTest::compositeOverWhite() {
    QFETCH(QRgb, pixel);
    QFETCH(QRgb, expected);
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, pixel);
    const QImage opaque = opaqueRgb32(image);
    QCOMPARE(opaque.format(), QImage::Format_RGB32);
    QCOMPARE(QString::number(opaque.pixel(0, 0), 16), QString::number(expected, 16));
}

void PictureLoadingTest::everyImageFormatBecomesOpaqueRgb32_data() {
    QTest::addColumn<int>("format");
    const QMetaEnum formats = QMetaEnum::fromType<QImage::Format>();
    for (int f = QImage::Format_Mono; f < QImage::NImageFormats; ++f) {
        // Alpha8 is a mask without colours; no decoder hands it back.
        if (f != QImage::Format_Alpha8) {
            QTest::newRow(formats.valueToKey(f)) << f;
        }
    }
}

void PictureLoadingTest::everyImageFormatBecomesOpaqueRgb32() {
    QFETCH(int, format);
    QImage source(4, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgb(0, 0, 0));
    source.setPixel(1, 0, qRgb(255, 255, 255));
    source.setPixel(2, 0, qRgb(128, 128, 128));
    source.setPixel(3, 0, qRgba(0, 0, 0, 0));
    const QImage converted = source.convertToFormat(static_cast<QImage::Format>(format), Qt::ThresholdDither);
    QVERIFY(!converted.isNull());

    const QImage opaque = opaqueRgb32(converted);
    QCOMPARE(opaque.format(), QImage::Format_RGB32);
    QCOMPARE(opaque.size(), source.size());
    QCOMPARE(QString::number(opaque.pixel(0, 0), 16), QString::number(0xff000000U, 16));
    QCOMPARE(QString::number(opaque.pixel(1, 0), 16), QString::number(kWhite, 16));
    // Grey as that format holds it (a palette or a few bits may move it), within rounding.
    const QRgb grey = converted.pixel(2, 0);
    const QRgb shown = opaque.pixel(2, 0);
    QVERIFY2(qAbs(qRed(shown) - qRed(grey)) <= 1 && qAbs(qGreen(shown) - qGreen(grey)) <= 1 &&
                 qAbs(qBlue(shown) - qBlue(grey)) <= 1,
             qPrintable(QString::number(shown, 16) + " for " + QString::number(grey, 16)));
    if (converted.hasAlphaChannel()) {
        QCOMPARE(QString::number(opaque.pixel(3, 0), 16), QString::number(kWhite, 16));
    }
}

void PictureLoadingTest::sizeBound_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("opens");
    QTest::newRow("16384 wide") << kMaxImageSide << 1 << true;
    QTest::newRow("16384 high") << 1 << kMaxImageSide << true;
    QTest::newRow("16385 wide") << kMaxImageSide + 1 << 1 << false;
    QTest::newRow("16385 high") << 1 << kMaxImageSide + 1 << false;
}

void PictureLoadingTest::sizeBound() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, opens);
    // 1-bit rows keep the files small: a row of 16384 pixels is 2 KiB.
    const int rowBytes = ((width + 31) / 32) * 4;
    const QByteArray palette("\0\0\0\0\xff\xff\xff\0", 8);
    const QString path = dir.filePath("bound.bmp");
    QVERIFY(writeFile(path, bmpFile({width, height, 1, 0, 2, -1}, palette, QByteArray(rowBytes * height, '\0'))));
    const LoadedPicture picture = loadPicture(path);
    QCOMPARE(picture.ok(), opens);
    if (opens) {
        QCOMPARE(picture.image.size(), QSize(width, height));
        QCOMPARE(picture.image.pixel(width - 1, height - 1), 0xff000000U);
    } else {
        QCOMPARE(reason(picture), QStringLiteral("the image is %1 x %2 pixels; the largest that opens is 16384 x 16384")
                                      .arg(width)
                                      .arg(height));
    }
}

void PictureLoadingTest::decodedSizeIsCheckedWhenTheHeaderLies() {
    // An icon whose directory says 16 x 16 while the PNG inside is 100 x 100: the size known
    // before decoding is the directory's, so only the check after decoding can refuse it.
    const QByteArray png = encodedImage(QImage(100, 100, QImage::Format_Mono), "PNG");
    QVERIFY(!png.isEmpty());
    QByteArray icon;
    QDataStream s(&icon, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint16(0) << quint16(1) << quint16(1);                                          // icon, one entry
    s << quint8(16) << quint8(16) << quint8(0) << quint8(0) << quint16(1) << quint16(32); // says 16 x 16
    s << quint32(png.size()) << quint32(6 + 16);
    s.writeRawData(png.constData(), static_cast<int>(png.size()));
    const QString path = dir.filePath("lies.ico");
    QVERIFY(writeFile(path, icon));

    QImageReader reader(path);
    QCOMPARE(reader.size(), QSize(16, 16));
    const LoadedPicture picture = loadPicture(path, 64);
    QVERIFY(!picture.ok());
    QCOMPARE(reason(picture), QStringLiteral("the image is 100 x 100 pixels; the largest that opens is 64 x 64"));
    QVERIFY(loadPicture(path, 100).ok());
}

void PictureLoadingTest::raisesQtsAllocationLimitBeforeEveryRead() {
    // 1024 x 1024 decodes to 4 MiB; with Qt's limit left at 1 MiB the read would be refused.
    QImage image(1024, 1024, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    const QString path = dir.filePath("large.png");
    QVERIFY(writeFile(path, encodedImage(image, "PNG")));
    QImageReader::setAllocationLimit(1);
    const LoadedPicture picture = loadPicture(path);
    QVERIFY2(picture.ok(), qPrintable(reason(picture)));
    QCOMPARE(picture.image.pixel(1023, 0), qRgb(10, 20, 30));
}

void PictureLoadingTest::truncatedBmpIsAnError() {
    // Two of four rows present: the missing ones used to come out white, reported as a success.
    const QByteArray whole = bmpFile({4, 4, 24, 0, 0, -1}, {}, solid24Rows(4, 4, qRgb(0, 0, 0)));
    const QString path = dir.filePath("truncated.bmp");
    QVERIFY(writeFile(path, whole.left(whole.size() - 2 * 12)));
    const LoadedPicture picture = loadPicture(path);
    QVERIFY(!picture.ok());
    QCOMPARE(reason(picture),
             QStringLiteral("the image data is incomplete: the file ends before its pixels are complete"));
    QVERIFY(writeFile(path, whole));
    QVERIFY2(loadPicture(path).ok(), "the whole file opens");
}

void PictureLoadingTest::hostileFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // empty: the file opens

    const QByteArray good = bmpFile({}, {}, solid24Rows(4, 4, qRgb(0, 0, 0)));
    const QByteArray damaged = "the image data is damaged, incomplete or too large to decode";
    QTest::newRow("zero-byte file") << "empty.bmp" << QByteArray() << "the file is empty";
    const QString noPixels = "the image data is incomplete: the file ends before its pixels";
    QTest::newRow("truncated file header") << "cut10.bmp" << good.left(10) << QString(damaged);
    QTest::newRow("truncated info header") << "cut30.bmp" << good.left(30) << noPixels;
    QTest::newRow("headers only, no pixels") << "headers.bmp" << good.left(54) << noPixels;
    QTest::newRow("pixel offset past the end")
        << "offset.bmp" << bmpFile({4, 4, 24, 0, 0, 100000}, {}, solid24Rows(4, 4, 0)) << noPixels;
    QTest::newRow("declared 100000 x 100000")
        << "huge.bmp" << bmpFile({100000, 100000, 24, 0, 0, -1}, {}, solid24Rows(4, 4, 0))
        << "the image is 100000 x 100000 pixels; the largest that opens is 16384 x 16384";
    QTest::newRow("declared 16385 x 1, top-down")
        << "wide.bmp" << bmpFile({16385, -1, 24, 0, 0, -1}, {}, solid24Rows(4, 4, 0))
        << "the image is 16385 x 1 pixels; the largest that opens is 16384 x 16384";
    QTest::newRow("negative width") << "width.bmp" << bmpFile({-4, 4, 24, 0, 0, -1}, {}, solid24Rows(4, 4, 0))
                                    << QString(damaged);
    QTest::newRow("zero height") << "height.bmp" << bmpFile({4, 0, 24, 0, 0, -1}, {}, solid24Rows(4, 4, 0))
                                 << QString(damaged);
    QTest::newRow("height -2^31") << "intmin.bmp" << bmpFile({4, INT32_MIN, 24, 0, 0, -1}, {}, solid24Rows(4, 4, 0))
                                  << "the image is 4 x 2147483648 pixels; the largest that opens is 16384 x 16384";
    QTest::newRow("7 bits per pixel") << "bits.bmp" << bmpFile({4, 4, 7, 0, 0, -1}, {}, solid24Rows(4, 4, 0))
                                      << QString(damaged);
    QTest::newRow("unknown compression") << "compression.bmp" << bmpFile({4, 4, 24, 9, 0, -1}, {}, solid24Rows(4, 4, 0))
                                         << QString(damaged);
    QTest::newRow("colour count 2^32 - 1")
        << "colours.bmp" << bmpFile({4, 4, 8, 0, 0xffffffffU, -1}, {}, QByteArray(16, '\0')) << QString(damaged);
    // Runs that overflow the row and a move past the bottom edge: clipped, not written out of bounds.
    QTest::newRow("RLE8 runs past the picture")
        << "rle.bmp"
        << bmpFile({2, 2, 8, 1, 2, -1}, QByteArray(8, '\0'), QByteArray("\xff\x01\x00\x02\xc8\xc8\x00\x00\x00\x01", 10))
        << QString();
    QTest::newRow("random bytes with a .bmp name")
        << "random.bmp" << randomBytes(4096) << "not an image in a format this program reads";
    // A signature only names a candidate reader; a file it cannot read is asked of every reader.
    QTest::newRow("RIFF but not WEBP") << "wave.webp" << QByteArray("RIFF\x24\0\0\0WAVEfmt ") + randomBytes(64)
                                       << "not an image in a format this program reads";
    // A still WebP, read by libwebp: a canvas past the bound refused before a pixel, and data that
    // ends inside a chunk whose size says it is whole.
    const QByteArray lossless = webpOf(translucentPicture(), 100);
    const QByteArray lossy = webpOf(translucentPicture(), 70);
    QByteArray canvas = QByteArray("RIFF\0\0\0\0WEBPVP8X\x0a\0\0\0\0\0\0\0\0\x40\0\0\x40\0", 30) + lossless.mid(12);
    qToLittleEndian<quint32>(static_cast<quint32>(canvas.size() - 8), canvas.data() + 4);
    QTest::newRow("WebP on a 16385 x 16385 canvas")
        << "canvas.webp" << canvas << "the image is 16385 x 16385 pixels; the largest that opens is 16384 x 16384";
    QTest::newRow("lossless WebP ending inside its data")
        << "lossless.webp" << webpCutWithItsSizes(lossless, lossless.size() / 2) << QString(damaged);
    QTest::newRow("lossy WebP ending inside its data")
        << "lossy.webp" << webpCutWithItsSizes(lossy, lossy.size() - 40)
        << "the image data is incomplete: the file ends before its pixels are complete";
    QTest::newRow("BM and random bytes") << "bm.bmp" << QByteArray("BM") + randomBytes(4096) << noPixels;
    QTest::newRow("PNG named .bmp") << "png.bmp" << encodedImage(QImage(3, 3, QImage::Format_Mono), "PNG") << QString();
    QTest::newRow("PNG declaring 100000 x 100000")
        << "huge.png" << pngWithHeader(100000, 100000, QByteArray(8, '\0'))
        << "the image is 100000 x 100000 pixels; the largest that opens is 16384 x 16384";
    QByteArray badCrc = encodedImage(QImage(3, 3, QImage::Format_RGB32), "PNG");
    badCrc[badCrc.size() - 20] = static_cast<char>(badCrc[badCrc.size() - 20] ^ 0x55); // inside IDAT
    QTest::newRow("PNG with damaged data") << "crc.png" << badCrc << QString(damaged);
    // 9 x 2: two values a row. The reader reads the size lines after any comment.
    const QByteArray xbmHead = "/* drawn by hand */\n#define a_width 9\n#define a_height 2\nstatic char a_bits[] = {\n";
    QTest::newRow("XBM with every value") << "whole.xbm" << xbmHead + "0xff, 0x01,\n0x00, 0x01 };\n" << QString();
    QTest::newRow("XBM one value short")
        << "short.xbm" << xbmHead + "0xff, 0x01,\n0x00 };\n"
        << "the image data is incomplete: the file ends before its pixels are complete";
    QTest::newRow("XBM declaring 20000 x 2")
        << "wide.xbm" << QByteArray(xbmHead).replace("9", "20000") + "0xff };\n"
        << "the image is 20000 x 2 pixels; the largest that opens is 16384 x 16384";
    // Drawing its text needs fonts, which a program without a window system does not have:
    // this used to abort the command line.
    QTest::newRow("SVG with text, no window system")
        << "text.svg"
        << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><text y="15">Hi</text></svg>)")
        << "vector pictures (SVG) open only in the window program";
}

void PictureLoadingTest::hostileFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const QString path = dir.filePath(name);
    QVERIFY(writeFile(path, bytes));
    const LoadedPicture picture = loadPicture(path);
    QCOMPARE(reason(picture), error);
    QCOMPARE(picture.ok(), error.isEmpty());
    if (picture.ok()) {
        QCOMPARE(picture.image.format(), QImage::Format_RGB32);
    }
    // The same bytes from memory, as the fuzz target feeds them, end the same way: the same
    // picture, or a reason.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const LoadedPicture fromMemory = loadPicture(buffer);
    QCOMPARE(fromMemory.ok(), picture.ok());
    QCOMPARE(!fromMemory.error, picture.ok());
    QCOMPARE(fromMemory.image, picture.image);
}

void PictureLoadingTest::unreadableFile() {
    if (geteuid() == 0) {
        QSKIP("running as root: file permissions do not stop root from reading");
    }
    const QString path = dir.filePath("locked.bmp");
    QVERIFY(writeFile(path, bmpFile({}, {}, solid24Rows(4, 4, 0))));
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    const LoadedPicture picture = loadPicture(path);
    QVERIFY(!picture.ok());
    QCOMPARE(reason(picture), QStringLiteral("permission denied"));
}

void PictureLoadingTest::pipeIsRefusedWithoutWaiting() {
    // Opening a pipe that nobody writes to would block forever.
    const QString path = dir.filePath("pipe.bmp");
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const LoadedPicture picture = loadPicture(path);
    QCOMPARE(reason(picture), QStringLiteral("not a regular file"));
    QCOMPARE(reason(loadPicture(dir.filePath("missing.bmp"))), QStringLiteral("no such file"));
    QCOMPARE(reason(loadPicture(dir.path())), QStringLiteral("it is a folder, not an image file"));
}

QTEST_GUILESS_MAIN(PictureLoadingTest)
#include "tst_picture_loading.moc"
