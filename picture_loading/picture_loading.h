#pragma once

#include "load_error.h"
#include "picture_limits.h"
#include "picture_pixels.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class QIODevice;

namespace trimconv {

struct LoadedPicture {
    LoadedPicture() = default;
    LoadedPicture(QImage opaque, std::optional<LoadError> reason, QImage straight = QImage())
        : image(std::move(opaque)), error(std::move(reason)), alpha(std::move(straight)) {}

    // Format_RGB32, transparent pixels composited over white; null on failure, and beside a straight
    // copy kept alone (PictureCopies::StraightAlone)
    QImage image;
    std::optional<LoadError> error; // the reason; empty on success
    // Format_ARGB32 (straight alpha) beside `image`, for a preparation that blends over another
    // background; null when every pixel is opaque, so an opaque picture costs no second copy.
    QImage alpha;
    [[nodiscard]] bool ok() const { return !image.isNull() || !alpha.isNull(); }
};

// Decodes an image file, whatever its format: PNG with readPng, GIF with giflib, a still WebP with
// libwebp, any other with Qt's image readers. Never throws; a file that is missing, unreadable, not
// an image, truncated or too large gives a null image and a reason. `maxSide` lowers the size bound
// (the fuzz targets keep each run small with it); it also sets Qt's decoder allocation limit, which
// is applied before every read.
[[nodiscard]] LoadedPicture loadPicture(const QString& path, int maxSide = kMaxImageSide);

// The same from an open device (the fuzz target and tests feed bytes this way).
[[nodiscard]] LoadedPicture loadPicture(QIODevice& device, int maxSide = kMaxImageSide);

// The same checks as loadPicture, for a program that only samples the picture: an uncompressed
// 24-bit BMP is then read from its file a few rows at a time as it is sampled, any other picture is
// decoded whole. Pixels that go missing later (the file shrank) read as white and set readError.
[[nodiscard]] OpenedPicture openPicture(const QString& path, int maxSide = kMaxImageSide);

// Decodes the picture in an open file (one openWithoutDecoding handed back) for sampling.
[[nodiscard]] OpenedPicture decodePicture(QIODevice& device, int maxSide = kMaxImageSide);

// What a decoded picture with transparency keeps. The window shows its colours over white and keeps
// them beside the straight pixels; a run that only samples it keeps the straight pixels alone and
// works each colour over white out as it is read, holding the largest picture once, not twice.
enum class PictureCopies { OverWhiteAndStraight, StraightAlone };

// A picture Qt decoded, as loadPicture gives it: opaque, with its straight copy when any pixel is
// transparent. With StraightAlone, a straight (ARGB32) picture with transparency comes back as
// `alpha` alone, `image` null. Converted in place where `decoded` is its pixels' only owner.
[[nodiscard]] LoadedPicture fromDecodedImage(QImage decoded,
                                             PictureCopies copies = PictureCopies::OverWhiteAndStraight);

// Any decoded image as the view shows it: Format_RGB32, every pixel opaque. A transparent pixel
// shows the white view background, so it converts as white ("nothing set"); a partly transparent
// one is blended over white.
[[nodiscard]] QImage opaqueRgb32(QImage decoded);

// Colour of an image pixel as the view reads it: 0x00BBGGRR.
[[nodiscard]] inline std::int32_t viewColor(QRgb rgb) {
    return static_cast<std::int32_t>((qBlue(rgb) << 16) | (qGreen(rgb) << 8) | qRed(rgb));
}

} // namespace trimconv
