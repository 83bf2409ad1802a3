#pragma once

#include "conversion_input.h"
#include "view_geometry.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>

namespace trimconv {

// Lengths of the scroll bars in twips; their large steps follow from them.
inline constexpr int kHScrollTwips = 8865;
inline constexpr int kVScrollTwips = 5775;

// The loaded image and the part of it the view shows.
struct PictureClip {
    QImage image;
    QImage alpha;      // the image with its straight alpha (Format_ARGB32) when it has any, else null
    QPoint clipOrigin; // image pixels
    QSize clipSize;    // image pixels
    QSize stretchSize; // view pixels
};

// How the scroll bars are set up for an image: range, visibility and large step.
struct ScrollSetup {
    AxisSetup across;
    AxisSetup down;
    int acrossPage = 0; // cells; only for a visible bar
    int downPage = 0;
};

// The view's model, free of widgets: the image, the scroll position, the clip the view shows, and
// from them what the conversion reads.
class ViewModel {
public:
    // `client` is the view's client area in view pixels.
    ViewModel(QSize client = QSize(), std::int16_t Zoom = kViewZoom);

    // Takes a new image (converted to 32-bit pixels, the form the view copies from) scrolled to
    // the top-left, and says how the scroll bars go with it. `alpha` is LoadedPicture::alpha.
    ScrollSetup install(QImage image, QImage alpha = QImage());
    void scrollTo(QPoint origin) { clip_.clipOrigin = origin; }
    // Another frame of the same picture in place of the image: scrolling and the clip stay.
    void replaceImage(QImage image, QImage alpha = QImage());

    [[nodiscard]] const PictureClip& clip() const { return clip_; }
    [[nodiscard]] std::int16_t ViewW() const { return ViewW_; }
    [[nodiscard]] std::int16_t ViewH() const { return ViewH_; }

    // Where the keyboard may take a box at the present scroll position.
    [[nodiscard]] PictureRoom room() const;
    // The cells at the present scroll position (left, top, right, bottom; right and bottom just past
    // the box) of a box given in image pixels.
    [[nodiscard]] std::array<std::int16_t, 4> cellsFor(const QRect& imageBox) const;

    // What a conversion with `settings` reads now; `view` shows the clip (the picture view).
    [[nodiscard]] ConversionInput conversionInput(ConversionSettings settings, const PixelSource& view) const;

private:
    QSize client_;
    std::int16_t Zoom_;
    std::int16_t ViewW_;
    std::int16_t ViewH_;
    PictureClip clip_;
};

} // namespace trimconv
