#pragma once

#include <QImage>

#include <cstdint>
#include <QString>

class QIODevice;

namespace trimconv {

// Largest image side that opens. A 16384 x 16384 image decodes to 1 GiB of 32-bit pixels.
inline constexpr int kMaxImageSide = 16384;

struct LoadedPicture {
    QImage image;  // Format_RGB32, transparent pixels composited over white; null on failure
    QString error; // one sentence naming the reason; empty on success
    [[nodiscard]] bool ok() const { return !image.isNull(); }
};

// Decodes an image file with Qt's image readers, whatever its format. Never throws; a file that
// is missing, unreadable, not an image, truncated or too large gives a null image and a reason.
[[nodiscard]] LoadedPicture loadPicture(const QString& path);

// The same from an open device (the fuzz target and tests feed bytes this way).
[[nodiscard]] LoadedPicture loadPicture(QIODevice& device);

// Colour of an image pixel as the view reads it: 0x00BBGGRR.
[[nodiscard]] inline std::int32_t viewColor(QRgb rgb) {
    return static_cast<std::int32_t>((qBlue(rgb) << 16) | (qGreen(rgb) << 8) | qRed(rgb));
}

} // namespace trimconv
