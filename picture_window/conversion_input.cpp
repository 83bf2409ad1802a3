/*
 * Answers each pixel read from one of two places: points inside the client rectangle come from the
 * view as drawn, and other points come from the image at the position shifted by scroll times
 * Zoom. Opacity reads go through a comparison step. Where the view's colour matches the image's
 * pixel, the image's own alpha is used; anything else keeps the view's alpha. The box helpers work
 * in view cells offset by the scroll position.
 */
#include "conversion_input.h"

#include <algorithm>
#include <utility>

namespace trimconv {

ConversionInput::ConversionInput(ConversionSettings settings, const PixelSource& view, int clientWidth,
                                 int clientHeight, const QImage& image, QPoint scroll, const QImage& alpha)
    : settings_(std::move(settings)), view_(view), image_(image, alpha), clientWidth_(clientWidth),
      clientHeight_(clientHeight), scroll_(scroll), imageWidth_(image.width()), imageHeight_(image.height()) {}

bool ConversionInput::reachesOutside(const Selection& box) const {
    // Widened to 64 bits before the scroll is added. Example: StartX 10, EndX 4 and scroll x 100
    // give left 104 and right 110; with imageWidth_ 108, right > imageWidth_ holds, so the box
    // reaches outside.
    const std::int64_t left = std::int64_t{std::min(box.StartX, box.EndX)} + scroll_.x();
    const std::int64_t right = std::int64_t{std::max(box.StartX, box.EndX)} + scroll_.x();
    const std::int64_t top = std::int64_t{std::min(box.StartY, box.EndY)} + scroll_.y();
    const std::int64_t bottom = std::int64_t{std::max(box.StartY, box.EndY)} + scroll_.y();
    // An image with no width or height makes every box count as reaching outside.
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
    const std::int32_t imageX = x + scroll_.x() * settings_.Zoom;
    const std::int32_t imageY = y + scroll_.y() * settings_.Zoom;
    if (!inClient(x, y)) {
        return image_.colorWithAlphaAt(imageX, imageY);
    }
    // The view shows the image's colour over white; where it does, the image's own pixel carries the
    // opacity. Anything else (an outline) is read from the view, opacity included.
    const std::int32_t shown = view_.colorAt(x, y);
    const std::int32_t under = image_.colorAt(imageX, imageY);
    // The second test pairs the image's -1 (white past its edge) with the view's white, so such
    // points also take the image's reading.
    if (shown == under || (under == -1 && shown == 0x00FFFFFF)) {
        return image_.colorWithAlphaAt(imageX, imageY);
    }
    return view_.colorWithAlphaAt(x, y);
}

void ConversionInput::rowWithAlphaAt(std::int32_t x, std::int32_t y, std::int32_t step, std::size_t count,
                                     std::uint32_t* out) const {
    // A row wholly past the view reads the image's pixel line directly.
    const std::int64_t last =
        std::int64_t{x} + std::int64_t{step} * static_cast<std::int64_t>(count == 0 ? 0 : count - 1);
    // min and max allow a negative step. With clientWidth_ 100, x 120, step -1 and count 10, last
    // is 111 and the smaller end, 111, is at least 100, so the whole row is read from the image.
    const bool missesClient = y < 0 || y >= clientHeight_ || std::max<std::int64_t>(x, last) < 0 ||
                              std::min<std::int64_t>(x, last) >= clientWidth_;
    if (missesClient) {
        image_.rowWithAlphaAt(x + scroll_.x() * settings_.Zoom, y + scroll_.y() * settings_.Zoom, step, count, out);
        return;
    }
    // A row that crosses the client edge is read point by point, so each point picks the view or
    // the image on its own.
    for (std::size_t i = 0; i < count; ++i, x += step) {
        out[i] = colorWithAlphaAt(x, y);
    }
}

} // namespace trimconv
