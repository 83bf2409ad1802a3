#pragma once

#include "change.h"
#include "picture_loading.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace trimconv {

// A picture seen as the view at kViewZoom with no edge but its own: view point (x, y) shows image
// pixel (x / kViewZoom, y / kViewZoom); points left of, above or past the image read as -1 (white).
class PicturePixels : public PixelSource {
public:
    [[nodiscard]] virtual int width() const = 0;
    [[nodiscard]] virtual int height() const = 0;
    // Why pixels read after the picture opened are missing (its file changed); empty while none are.
    [[nodiscard]] virtual std::optional<LoadError> readError() const { return std::nullopt; }
};

// A decoded image as a picture.
class ImagePixels final : public PicturePixels {
public:
    // `image` must be Format_RGB32, as loadPicture gives it.
    explicit ImagePixels(QImage image)
        : image_(std::move(image)), bits_(image_.constBits()), bytesPerLine_(image_.bytesPerLine()),
          width_(image_.width()), height_(image_.height()) {}

    [[nodiscard]] int width() const override { return width_; }
    [[nodiscard]] int height() const override { return height_; }

    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override {
        // Checked before dividing: truncating division would fold points -3..-1 onto column 0.
        if (x < 0 || y < 0) {
            return -1;
        }
        const std::int32_t column = x / kViewZoom;
        const std::int32_t row = y / kViewZoom;
        if (column >= width_ || row >= height_) {
            return -1;
        }
        // One read per selected cell, straight from the pixel rows: no per-pixel QImage checks.
        const auto* line = reinterpret_cast<const QRgb*>(bits_ + static_cast<std::ptrdiff_t>(row) * bytesPerLine_);
        return viewColor(line[column]);
    }

private:
    QImage image_; // keeps the pixel memory alive
    const uchar* bits_;
    qsizetype bytesPerLine_;
    std::int32_t width_;
    std::int32_t height_;
};

} // namespace trimconv
