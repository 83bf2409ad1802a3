#pragma once

#include "load_error.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QIODevice;

namespace trimconv {

// Largest image side that opens. A 16384 x 16384 image decodes to 1 GiB of 32-bit pixels.
inline constexpr int kMaxImageSide = 16384;

// Memory one decode may take, in MiB: a 16384 x 16384 picture at 8 bytes a pixel (16-bit PNG)
// or a 12000 x 12000 one at 16 (floating-point TIFF) fits; files that need more are refused.
inline constexpr int kMaxDecodeMiB = 2200;

struct LoadedPicture {
    QImage image;                   // Format_RGB32, transparent pixels composited over white; null on failure
    std::optional<LoadError> error; // the reason; empty on success
    [[nodiscard]] bool ok() const { return !image.isNull(); }
};

// Decodes an image file with Qt's image readers, whatever its format. Never throws; a file that
// is missing, unreadable, not an image, truncated or too large gives a null image and a reason.
// `maxSide` lowers the size bound (the fuzz targets keep each run small with it); it also sets
// Qt's decoder allocation limit, which is applied before every read.
[[nodiscard]] LoadedPicture loadPicture(const QString& path, int maxSide = kMaxImageSide);

// The same from an open device (the fuzz target and tests feed bytes this way).
[[nodiscard]] LoadedPicture loadPicture(QIODevice& device, int maxSide = kMaxImageSide);

class PicturePixels;

struct OpenedPicture {
    std::unique_ptr<PicturePixels> pixels; // null on failure
    std::optional<LoadError> error;        // the reason; empty on success
    [[nodiscard]] bool ok() const { return pixels != nullptr; }
};

// The same checks as loadPicture, for a program that only samples the picture: an uncompressed
// 24-bit BMP is then read from its file a few rows at a time as it is sampled, any other picture is
// decoded whole. Pixels that go missing later (the file shrank) read as white and set readError.
[[nodiscard]] OpenedPicture openPicture(const QString& path, int maxSide = kMaxImageSide);

// Any decoded image as the view shows it: Format_RGB32, every pixel opaque. A transparent pixel
// shows the white view background, so it converts as white ("nothing set"); a partly transparent
// one is blended over white.
[[nodiscard]] QImage opaqueRgb32(QImage decoded);

// Qt's decoder allocation limit, in MiB, for a size bound: room for the largest image at 16 bytes
// a pixel, at most kMaxDecodeMiB. Decoders that keep more than one picture are checked against it.
[[nodiscard]] int decoderAllocationLimitMiB(int maxSide);

// Colour of an image pixel as the view reads it: 0x00BBGGRR.
[[nodiscard]] inline std::int32_t viewColor(QRgb rgb) {
    return static_cast<std::int32_t>((qBlue(rgb) << 16) | (qGreen(rgb) << 8) | qRed(rgb));
}

} // namespace trimconv
