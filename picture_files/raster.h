#pragma once

#include "change.h"
#include "picture_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace trimconv {

// A straight-alpha pixel (0xAARRGGBB) as the view shows it: premultiplied (red and blue side by
// side, as Qt does it), then over white, alpha 0xFF. A premultiplied channel never exceeds alpha,
// so adding 255 - alpha to each cannot carry.
[[nodiscard]] constexpr std::uint32_t opaqueOf(std::uint32_t straight) {
    const std::uint32_t a = straight >> 24;
    std::uint32_t redBlue = (straight & 0xFF00FFU) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xFF00FFU) + 0x800080U) >> 8) & 0xFF00FFU;
    std::uint32_t green = ((straight >> 8) & 0xFFU) * a;
    green = (green + ((green >> 8) & 0xFFU) + 0x80U) & 0xFF00U;
    return 0xFF000000U | (redBlue + green + (255 - a) * 0x010101U);
}

// A decoded picture's pixels, row after row with no padding, in the layout Qt's 32-bit image
// formats keep (0xAARRGGBB), so the window can show them as they are. One copy only: a picture
// with transparency keeps its straight pixels, and its colours over white are worked out from
// them as they are read (opaqueOf), so the largest picture costs its size once, not twice.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> opaque;   // composited over white, alpha 0xFF (Format_RGB32); empty beside straight
    std::vector<std::uint32_t> straight; // straight alpha (Format_ARGB32); empty when every pixel is opaque
};

// A picture whose pixels are 32-bit rows, sampled as the view sees them at kViewZoom: view point
// (x, y) shows pixel (x / kViewZoom, y / kViewZoom), points off the picture read as white. The
// class deriving from it owns the rows.
class SampledRows : public PicturePixels {
public:
    [[nodiscard]] int width() const override { return width_; }
    [[nodiscard]] int height() const override { return height_; }

    // 0x00BBGGRR, or -1 off the picture.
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
        return static_cast<std::int32_t>(abgr(opaqueAt(row, column)) & 0x00FFFFFFU);
    }

    [[nodiscard]] std::uint32_t colorWithAlphaAt(std::int32_t x, std::int32_t y) const override {
        if (x < 0 || y < 0 || x / kViewZoom >= width_ || y / kViewZoom >= height_) {
            return kOutside;
        }
        return pixelAt(y / kViewZoom, x / kViewZoom);
    }

    // Finds the row's pixels once and steps along them.
    void rowWithAlphaAt(std::int32_t x, std::int32_t y, std::int32_t step, std::size_t count,
                        std::uint32_t* out) const override {
        if (y < 0 || y / kViewZoom >= height_) {
            std::fill(out, out + count, kOutside);
            return;
        }
        const std::ptrdiff_t row = y / kViewZoom;
        const std::uint32_t* colors = opaque_ != nullptr ? opaque_ + row * opaqueStride_ : nullptr;
        const std::uint32_t* alphas = straight_ != nullptr ? straight_ + row * straightStride_ : nullptr;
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

protected:
    // `opaque` as Raster::opaque, or null beside `straight`, whose colours over white it then reads;
    // `straight` as Raster::straight or null. Strides in pixels.
    void sample(const std::uint32_t* opaque, std::ptrdiff_t opaqueStride, const std::uint32_t* straight,
                std::ptrdiff_t straightStride, int width, int height) {
        opaque_ = opaque;
        straight_ = straight;
        opaqueStride_ = opaqueStride;
        straightStride_ = straightStride;
        width_ = width;
        height_ = height;
    }

private:
    static constexpr std::uint32_t kOutside = 0x00FFFFFFU; // white, fully transparent

    // 0xAARRGGBB as the engine takes it, 0xAABBGGRR.
    static std::uint32_t abgr(std::uint32_t argb) {
        return (argb & 0xFF00FF00U) | ((argb >> 16) & 0xFFU) | ((argb & 0xFFU) << 16);
    }
    [[nodiscard]] std::uint32_t opaqueAt(std::ptrdiff_t row, std::ptrdiff_t column) const {
        if (opaque_ == nullptr) {
            return opaqueOf(straight_[row * straightStride_ + column]);
        }
        return opaque_[row * opaqueStride_ + column];
    }
    [[nodiscard]] std::uint32_t pixelAt(std::ptrdiff_t row, std::ptrdiff_t column) const {
        if (straight_ != nullptr) {
            return abgr(straight_[row * straightStride_ + column]);
        }
        return abgr(opaque_[row * opaqueStride_ + column]) | 0xFF000000U;
    }

    const std::uint32_t* opaque_ = nullptr;
    const std::uint32_t* straight_ = nullptr;
    std::ptrdiff_t opaqueStride_ = 0;
    std::ptrdiff_t straightStride_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

// A decoded picture that owns its pixels.
class RasterPixels final : public SampledRows {
public:
    explicit RasterPixels(Raster raster) : raster_(std::move(raster)) {
        sample(raster_.opaque.empty() ? nullptr : raster_.opaque.data(), raster_.width,
               raster_.straight.empty() ? nullptr : raster_.straight.data(), raster_.width, raster_.width,
               raster_.height);
    }
    RasterPixels(const RasterPixels&) = delete;
    RasterPixels& operator=(const RasterPixels&) = delete;

private:
    Raster raster_;
};

} // namespace trimconv
