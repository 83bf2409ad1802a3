/*
 * Builds test input bytes: BMP files laid out field by field, solid 24-bit pixel rows, images
 * encoded by Qt's writers, and plain files written to disk. bmpFile writes whatever the fields
 * say, so a test can make a file that lies about its contents.
 */
#include "test_files.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImageWriter>

namespace testsupport {

QByteArray bmpFile(const BmpFields& f, const QByteArray& palette, const QByteArray& pixels) {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    // The default offset is the 14-byte file header plus the 40-byte info header plus the palette,
    // for example 54 with no palette.
    const quint32 offset =
        f.pixelOffset >= 0 ? static_cast<quint32>(f.pixelOffset) : static_cast<quint32>(14 + 40 + palette.size());
    s.writeRawData("BM", 2);
    // The file size is counted from the bytes actually written, not from the declared width and
    // height.
    s << quint32(14 + 40 + palette.size() + pixels.size()) << quint16(0) << quint16(0) << offset;
    s << quint32(40) << f.width << f.height << quint16(1) << f.bits << f.compression << quint32(pixels.size())
      << qint32(2835) << qint32(2835) << f.colours << quint32(0);
    s.writeRawData(palette.constData(), static_cast<int>(palette.size()));
    s.writeRawData(pixels.constData(), static_cast<int>(pixels.size()));
    return out;
}

QByteArray solid24Rows(int width, int height, QRgb colour) {
    QByteArray row;
    for (int x = 0; x < width; ++x) {
        row.append(static_cast<char>(qBlue(colour))).append(static_cast<char>(qGreen(colour)));
        row.append(static_cast<char>(qRed(colour)));
    }
    // Pads each row to a multiple of four: width 5 gives 15 bytes and 1 pad byte; width 4 gives 12
    // bytes and, through the outer % 4, no pad.
    row.append(QByteArray((4 - row.size() % 4) % 4, '\0'));
    // Every row is the same, so bottom-up order needs no handling.
    return row.repeated(height);
}

QByteArray encodedImage(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) {
        return {};
    }
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as failure as well as a failed open.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace testsupport
