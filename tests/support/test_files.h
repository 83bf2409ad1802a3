#pragma once

// Image files and plain files for the tests, written byte for byte where the bytes are the point.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

namespace testsupport {

// The fields of a BMP with a 40-byte header; they may say anything, so files can lie about
// their contents.
struct BmpFields {
    qint32 width = 4;
    qint32 height = 4;
    quint16 bits = 24;
    quint32 compression = 0;
    quint32 colours = 0;
    qint64 pixelOffset = -1; // -1: right after the headers and the palette
};

// A BMP file from its fields, palette and pixel bytes; with no pixels, a header that declares
// an image and carries nothing.
[[nodiscard]] QByteArray bmpFile(const BmpFields& fields, const QByteArray& palette = {},
                                 const QByteArray& pixels = {});

// Bottom-up 24-bit BMP rows of one colour, each padded to four bytes.
[[nodiscard]] QByteArray solid24Rows(int width, int height, QRgb colour);

// `image` encoded by Qt's writer for `format` ("BMP", "PNG", ...); empty if it could not be.
[[nodiscard]] QByteArray encodedImage(const QImage& image, const char* format);

// Writes `bytes` to `path`, replacing it; whether every byte was written.
[[nodiscard]] bool writeFile(const QString& path, const QByteArray& bytes);

} // namespace testsupport
