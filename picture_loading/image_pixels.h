#pragma once

#include "change.h"
#include "picture_loading.h"

#include <QImage>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace trimconv {

// A decoded image as a picture.
class ImagePixels final : public PicturePixels {
public:
    // `image` must be Format_RGB32, as loadPicture gives it; `alpha`, when not null, the same
    // picture in Format_ARGB32 with its straight alpha (LoadedPicture::alpha).
    explicit ImagePixels(QImage image, QImage alpha = QImage())
        : image_(std::move(image)), alpha_(std::move(alpha)), bits_(image_.constBits()),
          bytesPerLine_(image_.bytesPerLine()), width_(image_.width()), height_(image_.height()) {
        if (!alpha_.isNull() && alpha_.size() == image_.size() && alpha_.format() == QImage::Format_ARGB32) {
            alphaBits_ = alpha_.constBits();
            alphaBytesPerLine_ = alpha_.bytesPerLine();
        }
    }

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
        return viewColor(line(bits_, bytesPerLine_, row)[column]);
    }

    [[nodiscard]] std::uint32_t colorWithAlphaAt(std::int32_t x, std::int32_t y) const override {
        if (x < 0 || y < 0 || x / kViewZoom >= width_ || y / kViewZoom >= height_) {
            return kOutside;
        }
        return pixelAt(y / kViewZoom, x / kViewZoom);
    }

    // Reads the row's pixel line once and steps along it.
    void rowWithAlphaAt(std::int32_t x, std::int32_t y, std::int32_t step, std::size_t count,
                        std::uint32_t* out) const override {
        if (y < 0 || y / kViewZoom >= height_) {
            std::fill(out, out + count, kOutside);
            return;
        }
        const std::int32_t row = y / kViewZoom;
        const QRgb* colors = line(bits_, bytesPerLine_, row);
        const QRgb* alphas = alphaBits_ != nullptr ? line(alphaBits_, alphaBytesPerLine_, row) : nullptr;
        // 64-bit: a box far past the view steps well beyond 32-bit points.
        std::int64_t point = x;
        for (std::size_t i = 0; i < count; ++i, point += step) {
            if (point < 0 || point / kViewZoom >= width_) {
                out[i] = kOutside;
                continue;
            }
            const auto column = static_cast<std::ptrdiff_t>(point / kViewZoom);
            out[i] = alphas != nullptr ? abgr(alphas[column]) : abgr(colors[column]) | 0xFF000000U;
        }
    }

private:
    static constexpr std::uint32_t kOutside = 0x00FFFFFFU; // white, fully transparent

    static const QRgb* line(const uchar* bits, qsizetype bytesPerLine, std::int32_t row) {
        return reinterpret_cast<const QRgb*>(bits + static_cast<std::ptrdiff_t>(row) * bytesPerLine);
    }
    // QRgb is 0xAARRGGBB; the engine takes 0xAABBGGRR.
    static std::uint32_t abgr(QRgb rgb) {
        return (static_cast<std::uint32_t>(qAlpha(rgb)) << 24) | (static_cast<std::uint32_t>(qBlue(rgb)) << 16) |
               (static_cast<std::uint32_t>(qGreen(rgb)) << 8) | static_cast<std::uint32_t>(qRed(rgb));
    }
    std::uint32_t pixelAt(std::int32_t row, std::int32_t column) const {
        if (alphaBits_ != nullptr) {
            return abgr(line(alphaBits_, alphaBytesPerLine_, row)[column]);
        }
        return abgr(line(bits_, bytesPerLine_, row)[column]) | 0xFF000000U;
    }

    QImage image_; // keeps the pixel memory alive
    QImage alpha_;
    const uchar* bits_;
    qsizetype bytesPerLine_;
    std::int32_t width_;
    std::int32_t height_;
    const uchar* alphaBits_ = nullptr;
    qsizetype alphaBytesPerLine_ = 0;
};

} // namespace trimconv
