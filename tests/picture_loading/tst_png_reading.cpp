// PNG is decoded by trimconv's own libpng reader in both programs. Its pixels must be the ones
// Qt's PNG reader gave (followed by the same opaque and straight copies) for every kind of PNG, and
// it must refuse what Qt's reader refused. Each case writes a PNG with libpng and compares.
#include "cli_load_messages.h"
#include "image_files.h"
#include "picture_file.h"
#include "picture_loading.h"
#include "png_reading.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

using namespace trimconv;

namespace {

struct PngKind {
    int type = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    bool interlaced = false;
    bool transparentColour = false; // tRNS: a grey or RGB colour, or palette alphas
    int paletteSize = 0;            // palette pictures: fewer entries than indices reach, to test those
    bool gamma = false;             // a gAMA chunk, which Qt keeps as the colour space only
    int width = 13;                 // 13 x 7 leaves some interlace passes short and others empty
    int height = 7;
};

int channels(int type) {
    switch (type) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

void appendTo(png_structp png, png_bytep data, png_size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}
void noFlush(png_structp /*png*/) {}

// A PNG of the kind with seeded random pixels. A transparent colour is the first pixel's, so some
// pixels match it; alphas and palettes cover 0, 255 and values between.
QByteArray writePng(const PngKind& kind, unsigned seed) {
    std::mt19937 random(seed);
    const int bytesPerSample = kind.depth == 16 ? 2 : 1;
    const int bitsPerPixel = kind.depth * channels(kind.type);
    const std::size_t rowBytes = (static_cast<std::size_t>(kind.width) * bitsPerPixel + 7) / 8;
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(kind.height), std::vector<png_byte>(rowBytes));
    for (auto& row : rows) {
        for (png_byte& b : row) {
            b = static_cast<png_byte>(random());
        }
    }
    // Alpha samples at the extremes often, as real sprites have them.
    if ((kind.type & PNG_COLOR_MASK_ALPHA) != 0) {
        const int step = channels(kind.type) * bytesPerSample;
        for (auto& row : rows) {
            for (std::size_t at = static_cast<std::size_t>(step - bytesPerSample); at < rowBytes; at += step) {
                const unsigned pick = random() % 4;
                if (pick < 2) {
                    std::fill_n(row.begin() + static_cast<std::ptrdiff_t>(at), bytesPerSample, pick == 0 ? 0x00 : 0xFF);
                }
            }
        }
    }

    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return QByteArray();
    }
    png_set_write_fn(png, &out, &appendTo, &noFlush);
    png_set_check_for_invalid_index(png, 0); // indices past the palette are written on purpose
    png_set_IHDR(png, info, static_cast<png_uint_32>(kind.width), static_cast<png_uint_32>(kind.height), kind.depth,
                 kind.type, kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(static_cast<std::size_t>(std::max(kind.paletteSize, 1)));
    std::vector<png_byte> alphas(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = {static_cast<png_byte>(random()), static_cast<png_byte>(random()),
                      static_cast<png_byte>(random())};
        alphas[i] = i % 3 == 0 ? 0 : i % 3 == 1 ? static_cast<png_byte>(random()) : 255;
    }
    if (kind.type == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    png_color_16 colour{};
    if (kind.transparentColour) {
        const auto sample = [&](int index) -> png_uint_16 {
            if (kind.depth == 16) {
                return static_cast<png_uint_16>((rows[0][index * 2] << 8) | rows[0][index * 2 + 1]);
            }
            if (kind.depth == 8) {
                return rows[0][index];
            }
            return static_cast<png_uint_16>(rows[0][0] >> (8 - kind.depth)); // the first pixel
        };
        if (kind.type == PNG_COLOR_TYPE_GRAY) {
            colour.gray = sample(0);
        } else if (kind.type == PNG_COLOR_TYPE_RGB) {
            colour.red = sample(0);
            colour.green = sample(1);
            colour.blue = sample(2);
        }
        // A palette takes alphas for its first entries only.
        const int alphaCount = std::max(1, static_cast<int>(alphas.size()) - 2);
        png_set_tRNS(png, info, alphas.data(), kind.type == PNG_COLOR_TYPE_PALETTE ? alphaCount : 0, &colour);
    }
    if (kind.gamma) {
        png_set_gAMA(png, info, 1.0 / 1.8);
    }
    png_write_info(png, info);
    if (kind.interlaced) {
        png_set_interlace_handling(png);
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) {
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The picture as Qt's PNG reader decoded it and loading finished it, before trimconv read PNG itself.
LoadedPicture decodedByQt(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoTransform(false);
    QImage image;
    if (!reader.read(&image)) {
        return {QImage(), LoadError{LoadErrorKind::DamagedData, {}}};
    }
    return fromDecodedImage(std::move(image));
}

LoadedPicture decodedByTrimconv(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return loadPicture(buffer);
}

QRgb pixel(const QImage& image, int x, int y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

// Qt made the straight copy of a 16-bit picture from 8-bit premultiplied pixels with SIMD
// arithmetic whose rounding depends on the processor; trimconv uses Qt's own scalar rule.
bool withinOne(QRgb a, QRgb b) {
    return qAlpha(a) == qAlpha(b) && std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
           std::abs(qBlue(a) - qBlue(b)) <= 1;
}

QByteArray chunk(const char* type, const QByteArray& data) {
    QByteArray out;
    QDataStream(&out, QIODevice::WriteOnly) << quint32(data.size());
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    QByteArray sum;
    QDataStream(&sum, QIODevice::WriteOnly)
        << quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), static_cast<uInt>(typed.size())));
    return out + sum;
}

// Where the chunk after the last image data chunk starts.
qsizetype endOfImageData(const QByteArray& png) {
    qsizetype end = -1;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype next = at + 12 + qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) == "IDAT") {
            end = next;
        }
        at = next;
    }
    return end;
}

QString kindName(const PngKind& k) {
    return QStringLiteral("type %1, %2 bits%3%4%5%6")
        .arg(k.type)
        .arg(k.depth)
        .arg(k.interlaced ? QStringLiteral(", interlaced") : QString())
        .arg(k.transparentColour ? QStringLiteral(", tRNS") : QString())
        .arg(k.paletteSize > 0 ? QStringLiteral(", %1 colours").arg(k.paletteSize) : QString())
        .arg(k.gamma ? QStringLiteral(", gAMA") : QString());
}

} // namespace

Q_DECLARE_METATYPE(PngKind)

class TestPngReading : public QObject {
    Q_OBJECT

private slots:
    void sameColoursAsQtsReader_data();
    void sameColoursAsQtsReader();
    void sixteenBitRgbWithATransparentColour();
    void damagedFilesAreRefusedAsQtRefusedThem();
    void chunksThePictureDoesNotNeed_data();
    void chunksThePictureDoesNotNeed();
    void readingStopsAtTheLastRow();
    void commandLineSamplesTheSamePixels();
    void rowsReadAsThePointsOfTheRow();
};

void TestPngReading::sameColoursAsQtsReader_data() {
    QTest::addColumn<PngKind>("kind");
    const struct {
        int type;
        std::vector<int> depths;
    } types[] = {
        {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}}, {PNG_COLOR_TYPE_RGB, {8, 16}},
        {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},  {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
        {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
    };
    for (const auto& t : types) {
        for (const int depth : t.depths) {
            for (const bool interlaced : {false, true}) {
                const bool mayHaveColour =
                    t.type == PNG_COLOR_TYPE_GRAY || t.type == PNG_COLOR_TYPE_RGB || t.type == PNG_COLOR_TYPE_PALETTE;
                for (const bool transparent : {false, true}) {
                    // The one kind Qt's reader garbles has its own test.
                    if ((transparent && !mayHaveColour) ||
                        (transparent && t.type == PNG_COLOR_TYPE_RGB && depth == 16)) {
                        continue;
                    }
                    PngKind kind{t.type, depth, interlaced, transparent};
                    if (t.type == PNG_COLOR_TYPE_PALETTE) {
                        // Fewer colours than indices, and for one bit a single colour.
                        kind.paletteSize = depth == 1 ? 1 + int(transparent) : (1 << depth) - 3;
                    }
                    kind.gamma = interlaced && transparent;
                    QTest::newRow(qPrintable(kindName(kind))) << kind;
                }
            }
        }
    }
    PngKind one{PNG_COLOR_TYPE_RGB_ALPHA, 8, true};
    one.width = one.height = 1;
    QTest::newRow("one pixel, interlaced") << one;
    PngKind fullPalette{PNG_COLOR_TYPE_PALETTE, 8, false, true, 256};
    QTest::newRow("256 colours") << fullPalette;
    PngKind wideMono{PNG_COLOR_TYPE_PALETTE, 1, true, true, 2};
    wideMono.width = 67;
    wideMono.height = 3;
    QTest::newRow("one bit, 67 wide") << wideMono;
}

void TestPngReading::sameColoursAsQtsReader() {
    QFETCH(PngKind, kind);
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const QByteArray bytes = writePng(kind, seed);
        QVERIFY(!bytes.isEmpty());
        const LoadedPicture expected = decodedByQt(bytes);
        QVERIFY2(expected.ok(), "Qt's reader failed");
        const LoadedPicture picture = decodedByTrimconv(bytes);
        QVERIFY2(picture.ok(), qPrintable(picture.error ? loadErrorText(*picture.error) : QString()));
        QCOMPARE(picture.image.format(), QImage::Format_RGB32);
        QCOMPARE(picture.image.size(), expected.image.size());
        QCOMPARE(picture.alpha.isNull(), expected.alpha.isNull());
        const bool wide = kind.depth == 16;
        for (int y = 0; y < kind.height; ++y) {
            for (int x = 0; x < kind.width; ++x) {
                const QString where = QStringLiteral("pixel %1, %2, seed %3").arg(x).arg(y).arg(seed);
                QVERIFY2(pixel(picture.image, x, y) == pixel(expected.image, x, y),
                         qPrintable(QStringLiteral("%1: %2 vs %3")
                                        .arg(where)
                                        .arg(pixel(picture.image, x, y), 8, 16)
                                        .arg(pixel(expected.image, x, y), 8, 16)));
                if (!picture.alpha.isNull()) {
                    const QRgb ours = pixel(picture.alpha, x, y);
                    const QRgb qts = pixel(expected.alpha, x, y);
                    QVERIFY2(wide ? withinOne(ours, qts) : ours == qts, qPrintable(where));
                }
            }
        }
    }
}

// Qt's reader reads the three channels of a 16-bit RGB picture with a transparent colour into a
// four-channel image: garbled, with a quarter of each row never written. trimconv expands the
// colour to alpha instead: that colour is transparent, every other pixel keeps its colour.
void TestPngReading::sixteenBitRgbWithATransparentColour() {
    for (const bool interlaced : {false, true}) {
        const PngKind kind{PNG_COLOR_TYPE_RGB, 16, interlaced, true};
        const QByteArray bytes = writePng(kind, 7);
        const LoadedPicture opaque = decodedByTrimconv(writePng({PNG_COLOR_TYPE_RGB, 16, interlaced}, 7));
        const LoadedPicture picture = decodedByTrimconv(bytes);
        QVERIFY(opaque.ok() && picture.ok());
        QVERIFY(!picture.alpha.isNull());
        int transparent = 0;
        for (int y = 0; y < kind.height; ++y) {
            for (int x = 0; x < kind.width; ++x) {
                const bool isKey = pixel(opaque.image, x, y) == pixel(opaque.image, 0, 0);
                transparent += isKey ? 1 : 0;
                QCOMPARE(pixel(picture.image, x, y), isKey ? qRgb(255, 255, 255) : pixel(opaque.image, x, y));
                QCOMPARE(qAlpha(pixel(picture.alpha, x, y)), isKey ? 0 : 255);
            }
        }
        QVERIFY(transparent >= 1);
    }
}

// Damage in the compressed pixels, a checksum, the header or the palette: whatever Qt's reader
// refused is refused as damaged data, and whatever it read is read the same. What follows the
// image data (the end chunk) is not read: damage there changes nothing.
void TestPngReading::damagedFilesAreRefusedAsQtRefusedThem() {
    const QByteArray good = writePng({PNG_COLOR_TYPE_PALETTE, 4, false, true, 12}, 5);
    const qsizetype pastTheImageData = endOfImageData(good);
    std::mt19937 random(11);
    int refused = 0;
    int read = 0;
    int unread = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = good;
        const int flips = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < flips; ++i) {
            const auto at = static_cast<qsizetype>(8 + random() % static_cast<unsigned>(bytes.size() - 8));
            bytes[at] = static_cast<char>(bytes[at] ^ static_cast<char>(1 << (random() % 8)));
        }
        const QByteArray readPart = bytes.left(pastTheImageData) + good.mid(pastTheImageData);
        const LoadedPicture expected = decodedByQt(readPart);
        const LoadedPicture picture = decodedByTrimconv(bytes);
        // A flip the structure check catches (a chunk length, the end chunk's name) is refused
        // before Qt would read it.
        if (!picture.ok() && picture.error->kind == LoadErrorKind::EndsInsidePixels) {
            continue;
        }
        if (!expected.ok()) {
            ++refused;
            QVERIFY2(!picture.ok(), qPrintable(QStringLiteral("round %1 opened").arg(round)));
            continue;
        }
        ++read;
        unread += readPart != bytes && !decodedByQt(bytes).ok() ? 1 : 0;
        QVERIFY2(picture.ok(),
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(loadErrorText(*picture.error))));
        QCOMPARE(picture.image, expected.image);
        QCOMPARE(picture.alpha, expected.alpha);
    }
    // Every outcome was met, so no part of the comparison is empty.
    QVERIFY(refused > 0 && read > 0 && unread > 0);
}

// Text, private chunks and empty image data around the pixels change nothing in them; what
// follows the image data is not read at all.
void TestPngReading::chunksThePictureDoesNotNeed_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("stopsAt"); // where reading ends; -1: not looked at

    const QByteArray png = writePng({PNG_COLOR_TYPE_RGB_ALPHA, 8, true}, 9);
    const qsizetype first = png.indexOf("IDAT") - 4;
    const qsizetype last = endOfImageData(png);
    const auto compressed = [](const QByteArray& text) { return qCompress(text).mid(4); }; // zlib, no Qt prefix
    const QByteArray words(5000, 'w');
    const QByteArray text =
        chunk("tEXt", "Comment\0" + words) + chunk("zTXt", QByteArray("Comment\0\0", 9) + compressed(words)) +
        chunk("iTXt", QByteArray("Comment\0\1\0en\0\0", 14) + compressed(words)) + chunk("prVt", words);
    QByteArray empty;
    for (int k = 0; k < 1000; ++k) {
        empty += chunk("IDAT", {});
    }
    const qsizetype notLooked = -1;
    QTest::newRow("text and a private chunk before the pixels") << png.left(first) + text + png.mid(first) << notLooked;
    QTest::newRow("text and a private chunk after the pixels") << png.left(last) + text + png.mid(last) << last;
    QTest::newRow("empty image data before the pixels") << png.left(first) + empty + png.mid(first) << notLooked;
    QTest::newRow("empty image data after the pixels") << png.left(last) + empty + png.mid(last) << last;
    QTest::newRow("image data with bytes after the compressed rows")
        << png.left(last) + chunk("IDAT", words) + png.mid(last) << last;
}

void TestPngReading::chunksThePictureDoesNotNeed() {
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, stopsAt);
    const LoadedPicture expected = decodedByQt(bytes);
    QVERIFY(expected.ok());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const PngReading reading = readPng(buffer);
    QVERIFY(reading.raster);
    if (stopsAt >= 0) {
        QCOMPARE(buffer.pos(), stopsAt);
    }
    const LoadedPicture picture = decodedByTrimconv(bytes);
    QVERIFY(picture.ok());
    QCOMPARE(picture.image, expected.image);
    QCOMPARE(picture.alpha, expected.alpha);
}

// Compressed data that goes on after the last row is neither unpacked nor read past the image data
// chunk the last row ended in; that chunk's checksum is still checked.
void TestPngReading::readingStopsAtTheLastRow() {
    QByteArray bytes = image_files::pngWithTrailingData(64, qint64{1} << 30);
    const qsizetype firstChunkEnd = bytes.indexOf("IDAT") + 4 + (1 << 16) + 4;
    QVERIFY(bytes.size() > 4 * firstChunkEnd);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const PngReading reading = readPng(buffer);
    QVERIFY(reading.raster);
    QCOMPARE(reading.raster->opaque, std::vector<std::uint32_t>(64 * 64, 0xFF000000U));
    QCOMPARE(buffer.pos(), firstChunkEnd);

    QByteArray damaged = bytes;
    damaged[firstChunkEnd - 1] = static_cast<char>(damaged[firstChunkEnd - 1] ^ 1);
    QBuffer damagedBuffer(&damaged);
    damagedBuffer.open(QIODevice::ReadOnly);
    QVERIFY(!readPng(damagedBuffer).raster);
}

// The command line samples the picture without Qt Gui's images: the same colours, with alpha.
void TestPngReading::commandLineSamplesTheSamePixels() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = writePng({PNG_COLOR_TYPE_RGB_ALPHA, 8, true}, 3);
    file.write(bytes);
    file.close();
    // Held once: the straight pixels alone, their colours over white worked out as they are read.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const PngReading reading = readPng(buffer);
    QVERIFY(reading.raster && !reading.raster->straight.empty());
    QVERIFY(reading.raster->opaque.empty());
    const LoadedPicture expected = loadPicture(path);
    QVERIFY(expected.ok() && !expected.alpha.isNull());
    FileOpening opening = openWithoutDecoding(path);
    QVERIFY(opening.toDecode == nullptr);
    QVERIFY(opening.picture.ok());
    const PicturePixels& pixels = *opening.picture.pixels;
    QCOMPARE(pixels.width(), expected.image.width());
    for (int y = -4; y < 4 * (expected.image.height() + 1); y += 3) {
        for (int x = -4; x < 4 * (expected.image.width() + 1); x += 3) {
            const bool inside = x >= 0 && y >= 0 && x / 4 < expected.image.width() && y / 4 < expected.image.height();
            const QRgb shown = inside ? pixel(expected.image, x / 4, y / 4) : qRgb(255, 255, 255);
            const QRgb straight = inside ? pixel(expected.alpha, x / 4, y / 4) : qRgba(255, 255, 255, 0);
            QCOMPARE(pixels.colorAt(x, y), inside ? viewColor(shown) : -1);
            QCOMPARE(pixels.colorWithAlphaAt(x, y), (static_cast<std::uint32_t>(qAlpha(straight)) << 24) |
                                                        static_cast<std::uint32_t>(viewColor(straight)));
        }
    }
}

// A row read at once is the row read point by point, from left of the picture to past it, at the
// view's step and others, for a transparent picture and an opaque one.
void TestPngReading::rowsReadAsThePointsOfTheRow() {
    for (const int type : {PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_RGB}) {
        QByteArray bytes = writePng({type, 8}, 5);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        PngReading reading = readPng(buffer);
        QVERIFY(reading.raster);
        QCOMPARE(reading.raster->straight.empty(), type == PNG_COLOR_TYPE_RGB);
        const RasterPixels pixels(std::move(*reading.raster));
        const int across = 4 * (pixels.width() + 2);
        for (const int y : {-4, 2, 4 * pixels.height() - 2, 4 * pixels.height() + 2}) {
            for (const auto& [x, step] : {std::pair{-10, 4}, {2, 4}, {-7, 3}, {5, 1}, {-3, 9}, {30, -4}}) {
                const auto count = static_cast<std::size_t>(std::abs((step > 0 ? across - x : x + 8) / step) + 1);
                std::vector<std::int32_t> colors(count);
                std::vector<std::uint32_t> alphas(count);
                pixels.rowAt(x, y, step, count, colors.data());
                pixels.rowWithAlphaAt(x, y, step, count, alphas.data());
                for (std::size_t i = 0; i < count; ++i) {
                    const int px = x + static_cast<int>(i) * step;
                    QCOMPARE(colors[i], pixels.colorAt(px, y));
                    QCOMPARE(alphas[i], pixels.colorWithAlphaAt(px, y));
                }
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestPngReading)
#include "tst_png_reading.moc"
