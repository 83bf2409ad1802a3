#include "first_bytes.h"

namespace trimconv::loading {

namespace {

struct Signature {
    const char* bytes;
    int length;
    const char* format;
};

// Qt's reader names for each signature; Qt Gui reads BMP, PNG, PBM/PGM/PPM, XBM and XPM itself.
constexpr Signature kSignatures[] = {
    {"BM", 2, "bmp"},
    {"\x89PNG\r\n\x1a\n", 8, "png"},
    {"\xff\xd8\xff", 3, "jpeg"},
    {"GIF87a", 6, "gif"},
    {"GIF89a", 6, "gif"},
    {"\x8aMNG\r\n\x1a\n", 8, "mng"},
    {"RIFF", 4, "webp"}, // the reader checks the form is WEBP
    {"II*\0", 4, "tiff"},
    {"MM\0*", 4, "tiff"},
    {"\0\0\1\0", 4, "ico"},
    {"\0\0\2\0", 4, "cur"},
    {"icns", 4, "icns"},
    {"P1", 2, "pbm"},
    {"P4", 2, "pbm"},
    {"P2", 2, "pgm"},
    {"P5", 2, "pgm"},
    {"P3", 2, "ppm"},
    {"P6", 2, "ppm"},
    {"/* XPM */", 9, "xpm"},
    {"#define", 7, "xbm"},
    {"<svg", 4, "svg"},
    {"<?xml", 5, "svg"},
    {"\x1f\x8b", 2, "svgz"},
};

} // namespace

QByteArray formatOfFirstBytes(const QByteArray& head) {
    for (const Signature& s : kSignatures) {
        if (head.startsWith(QByteArrayView(s.bytes, s.length))) {
            return s.format;
        }
    }
    return QByteArray();
}

} // namespace trimconv::loading
