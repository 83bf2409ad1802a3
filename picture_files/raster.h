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
    void rowAt(std::int32_t x, std::int32_t y, std::int32_t step, std::size_t count, std::int32_t* out) const override {
        if (y < 0 || y / kViewZoom >= height_) {
            std::fill(out, out + count, -1);
            return;
        }
        const std::ptrdiff_t row = y / kViewZoom;
        if (straight_ == nullptr) {
            const std::uint32_t* colors = opaque_ + row * opaqueStride_;
            alongRow(x, step, count, out, -1,
                     [colors](std::ptrdiff_t c) { return static_cast<std::int32_t>(abgr(colors[c]) & 0x00FFFFFFU); });
        } else {
            const std::uint32_t* alphas = straight_ + row * straightStride_;
            alongRow(x, step, count, out, -1, [alphas](std::ptrdiff_t c) {
                return static_cast<std::int32_t>(abgr(opaqueOf(alphas[c])) & 0x00FFFFFFU);
            });
        }
    }

    void rowWithAlphaAt(std::int32_t x, std::int32_t y, std::int32_t step, std::size_t count,
                        std::uint32_t* out) const override {
        if (y < 0 || y / kViewZoom >= height_) {
            std::fill(out, out + count, kOutside);
            return;
        }
        const std::ptrdiff_t row = y / kViewZoom;
        if (straight_ == nullptr) {
            const std::uint32_t* colors = opaque_ + row * opaqueStride_;
            alongRow(x, step, count, out, kOutside,
                     [colors](std::ptrdiff_t c) { return abgr(colors[c]) | 0xFF000000U; });
        } else {
            const std::uint32_t* alphas = straight_ + row * straightStride_;
            alongRow(x, step, count, out, kOutside, [alphas](std::ptrdiff_t c) { return abgr(alphas[c]); });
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

    // `read` of the column under each of `count` points from x, `step` apart, into `out`;
    // `outside` for points off the picture. The points left of it, on it and past it are found
    // first, so the points on it are read without a check each.
    template <typename Value, typename Read>
    void alongRow(std::int32_t x, std::int32_t step, std::size_t count, Value* out, Value outside, Read read) const {
        // 64-bit: a box far past the view steps well beyond 32-bit points.
        std::int64_t point = x;
        std::size_t i = 0;
        if (step <= 0) {
            for (; i < count; ++i, point += step) {
                out[i] = point < 0 || point / kViewZoom >= width_
                             ? outside
                             : read(static_cast<std::ptrdiff_t>(point / kViewZoom));
            }
            return;
        }
        for (; i < count && point < 0; ++i, point += step) {
            out[i] = outside;
        }
        const std::int64_t end = std::int64_t{width_} * kViewZoom; // the first point past the picture
        if (step == kViewZoom) {
            // The usual case: a cell a pixel, each point one column on from the last.
            auto column = static_cast<std::ptrdiff_t>(point / kViewZoom);
            for (; i < count && column < width_; ++i, ++column) {
                out[i] = read(column);
            }
        } else {
            for (; i < count && point < end; ++i, point += step) {
                out[i] = read(static_cast<std::ptrdiff_t>(point / kViewZoom));
            }
        }
        std::fill(out + i, out + count, outside);
    }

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
