#pragma once

// Image files written byte by byte: small files that declare huge pictures, and large legitimate
// pictures that compress to almost nothing. Shared by the hostile-file tests and the memory bench.

#include <QByteArray>
#include <QString>

#include <vector>

namespace trimconv::image_files {

struct ImageFile {
    QString name;
    QByteArray bytes;
    QString error;           // the reason as the command line words it; empty: the picture opens
    bool everyFrame = false; // read frame by frame (--image-frame all), not as one picture
};

// A zlib stream (RFC 1950) of `count` zero bytes, without ever holding them.
[[nodiscard]] QByteArray zlibZeros(qint64 count);

// PNG of `width` x `height` zero-valued pixels; `colourType` 0 grey, 2 RGB, 6 RGBA.
[[nodiscard]] QByteArray png(quint32 width, quint32 height, int bitDepth, int colourType);

// PNG of a `side` square of 8-bit grey zeros after `count` compressed text chunks (zTXt and iTXt
// in turn), each unpacking to `textBytes` spaces.
[[nodiscard]] QByteArray pngWithTextChunks(quint32 side, int count, qint64 textBytes);

// PNG of a `side` square of grey zeros whose compressed data goes on for `trailing` more zero bytes
// after the last row, in image data chunks of 64 KiB as an encoder splits them.
[[nodiscard]] QByteArray pngWithTrailingData(quint32 side, qint64 trailing);

// PNG of a `side` square of grey zeros with `count` empty image data chunks before or after the one
// holding its rows.
[[nodiscard]] QByteArray pngWithEmptyDataChunks(quint32 side, qint64 count, bool beforeRows);

// MNG whose frame holds `layers` PNG layers of `side` x `side` 16-bit RGBA pixels.
[[nodiscard]] QByteArray mng(quint32 side, int layers, int bitDepth);

// Progressive JPEG with `components` components and `scans` scans that carry no data.
[[nodiscard]] QByteArray progressiveJpeg(int side, int components, int scans);

// Baseline greyscale JPEG, every block mid-grey: a legitimate picture of any size.
[[nodiscard]] QByteArray baselineJpeg(int side);

// Lossless WebP whose every pixel costs no bits; `animated` puts it in one animation frame.
[[nodiscard]] QByteArray webp(int side, bool animated);

// Animated WebP: `frames` lossless frames of `frameSide` square, each costing no bits a pixel, on a
// canvas of `canvasSide` square.
[[nodiscard]] QByteArray animatedWebp(int canvasSide, int frameSide, int frames);

// ICO whose directory says 16 x 16 while the PNG it holds is `pngSide` square.
[[nodiscard]] QByteArray icoWithPng(quint32 pngSide);

// One-colour GIF of `side` x `side` pixels, properly LZW-compressed.
[[nodiscard]] QByteArray gif(int side);

// One frame of an animated GIF: a patch of the picture in colours of the four-colour table
// (black, white, red, green), one index a pixel in rows, drawn at x, y.
struct GifFrame {
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
    int disposal = 0;     // 0-3: unspecified, keep, restore to background, restore to previous
    int transparent = -1; // the index that leaves the pixel below showing; -1: none
    int delayCs = 0;      // hundredths of a second
    // Row by row; fewer than width x height make a short picture, its end code early.
    std::vector<unsigned char> indices;
    bool interlaced = false; // the rows stored in the four passes of an interlaced picture
    bool localTable = false; // its own colour table: blue, yellow, magenta, cyan
    bool endCode = true;     // false: the data stops without its end code
};

// GIF89a of `width` x `height` whose frames are `frames`, LZW with a clear code after every two
// codes so that codes stay 3 bits wide.
[[nodiscard]] QByteArray animatedGif(int width, int height, const std::vector<GifFrame>& frames);

// An animated GIF of 64 x 64 frames that ends halfway through frame k's data.
[[nodiscard]] QByteArray gifCutInsideFrame(int k);

// GIF89a of `count` one-pixel frames over a one-pixel picture.
[[nodiscard]] QByteArray gifOfFrames(int count);

// Uncompressed 8-bit RGB TIFF of `pages` pages of `side` x `side`, page k filled with a colour of
// its own (colourOfPage(k)), each page's directory after its pixels.
[[nodiscard]] QByteArray tiffPages(int pages, quint32 side);
[[nodiscard]] quint32 colourOfPage(int page);

// ICO of `sides.size()` pictures, the k-th a grey PNG of sides[k] square filled with k * 40 (black
// past 1024 pixels a side).
[[nodiscard]] QByteArray icoOfPngs(const std::vector<quint32>& sides);

// Deflate-compressed TIFF of 32-bit float RGB pixels.
[[nodiscard]] QByteArray floatTiff(quint32 side);

// Gzip-compressed SVG holding `padding` spaces.
[[nodiscard]] QByteArray svgz(qint64 padding);

// Small files that declare a huge picture or a long decode, each with the reason it is refused.
[[nodiscard]] std::vector<ImageFile> hostileFiles();

// Large files that must open: legitimate pictures at the size bound, and small pictures padded with
// hundreds of megabytes the picture does not need (for the bench, not the tests).
[[nodiscard]] std::vector<ImageFile> largeFiles();

} // namespace trimconv::image_files
