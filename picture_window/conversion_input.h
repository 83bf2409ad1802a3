#pragma once

#include "change.h"
#include "image_pixels.h"

#include <QImage>
#include <QPoint>

#include <cstddef>
#include <cstdint>

namespace trimconv {

// What a conversion reads from the main window: its settings and the pixels of a box. "変換", the
// double-click, the preview, its warnings and its saved file all ask this one object, so they
// cannot disagree.
//
// Inside the view's client area the pixels are the view itself, exactly as shown (outlines, and
// background beside a small image). Past the client area a box dragged beyond the edge still lies
// over the image: those points are read from the whole image seen as the view at the same
// magnification, shifted by the scroll position; past the image's own edge that reads white (-1),
// as the command line reads it.
//
// A preparation reads colours with their opacity: where the view shows the image, the image's own
// pixel with its straight alpha; background beside the image is transparent, as past its edge; an
// outline drawn over the view stays as shown.
class ConversionInput final : public PixelSource {
public:
    // `scroll` is the image pixel at the view's top-left; `image` is Format_RGB32 or null; `alpha`
    // the same picture in Format_ARGB32 when it has transparent pixels, else null.
    ConversionInput(ConversionSettings settings, const PixelSource& view, int clientWidth, int clientHeight,
                    const QImage& image, QPoint scroll, const QImage& alpha = QImage());

    [[nodiscard]] const ConversionSettings& settings() const { return settings_; }
    [[nodiscard]] const PixelSource& pixels() const { return *this; }

    // Whether a cell of the box between the corners of `box` (in view cells, either order) lies
    // outside the image, where the conversion reads background or white.
    [[nodiscard]] bool reachesOutside(const Selection& box) const;

    // The image pixel at the top-left cell of `box` (view cells, either order): the box's origin
    // as the command line's --rect names it.
    [[nodiscard]] QPoint boxOrigin(const Selection& box) const;

    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override;
    [[nodiscard]] std::uint32_t colorWithAlphaAt(std::int32_t x, std::int32_t y) const override;
    void rowWithAlphaAt(std::int32_t x, std::int32_t y, std::int32_t step, std::size_t count,
                        std::uint32_t* out) const override;

private:
    [[nodiscard]] bool inClient(std::int32_t x, std::int32_t y) const;

    ConversionSettings settings_;
    const PixelSource& view_;
    ImagePixels image_;
    int clientWidth_;
    int clientHeight_;
    QPoint scroll_; // image pixels
    int imageWidth_;
    int imageHeight_;
};

} // namespace trimconv
