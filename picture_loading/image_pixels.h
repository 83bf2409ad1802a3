#pragma once

#include "picture_loading.h"
#include "raster.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace trimconv {

// A decoded image as a picture.
class ImagePixels final : public PicturePixels {
public:
    // `image` must be Format_RGB32, as loadPicture gives it; `alpha`, when not null, the same
    // picture in Format_ARGB32 with its straight alpha (LoadedPicture::alpha).
    explicit ImagePixels(QImage image, QImage alpha = QImage())
        : image_(std::move(image)), alpha_(std::move(alpha)),
          sampler_(pixels(image_), stride(image_), hasStraight() ? pixels(alpha_) : nullptr,
                   hasStraight() ? stride(alpha_) : 0, image_.width(), image_.height()) {}

    [[nodiscard]] int width() const override { return sampler_.width(); }
    [[nodiscard]] int height() const override { return sampler_.height(); }
    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override { return sampler_.colorAt(x, y); }
    [[nodiscard]] std::uint32_t colorWithAlphaAt(std::int32_t x, std::int32_t y) const override {
        return sampler_.colorWithAlphaAt(x, y);
    }
    void rowWithAlphaAt(std::int32_t x, std::int32_t y, std::int32_t step, std::size_t count,
                        std::uint32_t* out) const override {
        sampler_.rowWithAlphaAt(x, y, step, count, out);
    }

private:
    [[nodiscard]] bool hasStraight() const {
        return !alpha_.isNull() && alpha_.size() == image_.size() && alpha_.format() == QImage::Format_ARGB32;
    }
    static const std::uint32_t* pixels(const QImage& image) {
        return reinterpret_cast<const std::uint32_t*>(image.constBits());
    }
    static std::ptrdiff_t stride(const QImage& image) { return image.bytesPerLine() / 4; }

    QImage image_; // keeps the pixel memory alive
    QImage alpha_;
    RasterSampler sampler_;
};

} // namespace trimconv
