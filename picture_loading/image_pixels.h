#pragma once

#include "picture_loading.h"
#include "raster.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace trimconv {

// A decoded image as a picture.
class ImagePixels final : public SampledRows {
public:
    // `image` must be Format_RGB32, as loadPicture gives it; `alpha`, when not null, the same
    // picture in Format_ARGB32 with its straight alpha (LoadedPicture::alpha). With `image` null,
    // `alpha` alone is the picture, its colours over white read from it.
    explicit ImagePixels(QImage image, QImage alpha = QImage()) : image_(std::move(image)), alpha_(std::move(alpha)) {
        if (image_.isNull() && alpha_.format() == QImage::Format_ARGB32) {
            sample(nullptr, 0, pixels(alpha_), stride(alpha_), alpha_.width(), alpha_.height());
            return;
        }
        const bool straight =
            !alpha_.isNull() && alpha_.size() == image_.size() && alpha_.format() == QImage::Format_ARGB32;
        sample(pixels(image_), stride(image_), straight ? pixels(alpha_) : nullptr, straight ? stride(alpha_) : 0,
               image_.width(), image_.height());
    }

private:
    static const std::uint32_t* pixels(const QImage& image) {
        return reinterpret_cast<const std::uint32_t*>(image.constBits());
    }
    static std::ptrdiff_t stride(const QImage& image) { return image.bytesPerLine() / 4; }

    QImage image_; // keeps the pixel memory alive
    QImage alpha_;
};

} // namespace trimconv
