#include "conversion_input.h"

#include <algorithm>
#include <utility>

namespace trimconv {

ConversionInput::ConversionInput(ConversionSettings settings, const PixelSource& view, int clientWidth,
                                 int clientHeight, const QImage& image, QPoint scroll)
    : settings_(std::move(settings)), view_(view), image_(image), clientWidth_(clientWidth),
      clientHeight_(clientHeight), scroll_(scroll), imageWidth_(image.width()), imageHeight_(image.height()) {}

bool ConversionInput::reachesOutside(const Selection& box) const {
    const std::int64_t left = std::int64_t{std::min(box.StartX, box.EndX)} + scroll_.x();
    const std::int64_t right = std::int64_t{std::max(box.StartX, box.EndX)} + scroll_.x();
    const std::int64_t top = std::int64_t{std::min(box.StartY, box.EndY)} + scroll_.y();
    const std::int64_t bottom = std::int64_t{std::max(box.StartY, box.EndY)} + scroll_.y();
    return imageWidth_ == 0 || imageHeight_ == 0 || left < 0 || top < 0 || right > imageWidth_ || bottom > imageHeight_;
}

QPoint ConversionInput::boxOrigin(const Selection& box) const {
    return QPoint(std::min(box.StartX, box.EndX) + scroll_.x(), std::min(box.StartY, box.EndY) + scroll_.y());
}

bool ConversionInput::inClient(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < clientWidth_ && y < clientHeight_;
}

std::int32_t ConversionInput::colorAt(std::int32_t x, std::int32_t y) const {
    if (inClient(x, y)) {
        return view_.colorAt(x, y);
    }
    // Cells are 16-bit and the scroll a few hundred thousand pixels at most: no overflow.
    return image_.colorAt(x + scroll_.x() * settings_.Zoom, y + scroll_.y() * settings_.Zoom);
}

std::uint32_t ConversionInput::colorWithAlphaAt(std::int32_t x, std::int32_t y) const {
    if (inClient(x, y)) {
        return view_.colorWithAlphaAt(x, y);
    }
    return image_.colorWithAlphaAt(x + scroll_.x() * settings_.Zoom, y + scroll_.y() * settings_.Zoom);
}

} // namespace trimconv
