/*
 * Keeps the loaded picture and its scroll clip apart from any widget, and derives scroll-bar
 * setup, keyboard limits, box cells and conversion input from them. For a new picture, install
 * must run first, because it fixes the clipSize and stretchSize that room reads.
 */
#include "view_model.h"

#include <limits>
#include <utility>

namespace trimconv {

ViewModel::ViewModel(QSize client, std::int16_t Zoom)
    : client_(client), Zoom_(Zoom), ViewW_(viewCells(client.width(), Zoom)), ViewH_(viewCells(client.height(), Zoom)) {}

ScrollSetup ViewModel::install(QImage image, QImage alpha) {
    if (image.format() != QImage::Format_RGB32) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    clip_.image = std::move(image);
    clip_.alpha = std::move(alpha);
    // A new picture always starts scrolled to the top-left, whatever the previous one was scrolled
    // to.
    clip_.clipOrigin = QPoint(0, 0);
    ScrollSetup setup;
    setup.across = axisSetup(clip_.image.width(), ViewW_, client_.width(), Zoom_);
    setup.down = axisSetup(clip_.image.height(), ViewH_, client_.height(), Zoom_);
    setup.acrossPage = largeStep(kHScrollTwips, Zoom_);
    setup.downPage = largeStep(kVScrollTwips, Zoom_);
    // The clip and stretch sizes come from the scroll setup just computed, so they change only
    // here and not in replaceImage.
    clip_.clipSize = QSize(setup.across.clip, setup.down.clip);
    clip_.stretchSize = QSize(setup.across.stretch, setup.down.stretch);
    return setup;
}

void ViewModel::replaceImage(QImage image, QImage alpha) {
    if (image.format() != QImage::Format_RGB32) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    clip_.image = std::move(image);
    clip_.alpha = std::move(alpha);
}

PictureRoom ViewModel::room() const {
    PictureRoom room;
    // The last start is the last image pixel in the clip: a 100-pixel-wide clip gives 99.
    room.lastStartX = clip_.clipSize.width() - 1;
    room.lastStartY = clip_.clipSize.height() - 1;
    // An edge grows past the picture as far as a dragged box reaches: to the last 16-bit column.
    room.endX = std::numeric_limits<std::int16_t>::max() - clip_.clipOrigin.x();
    // With the scroll at (200, 0), endX is 32767 - 200 = 32567.
    room.endY = std::numeric_limits<std::int16_t>::max() - clip_.clipOrigin.y();
    return room;
}

std::array<std::int16_t, 4> ViewModel::cellsFor(const QRect& imageBox) const {
    // The cells are taken from the scroll origin. For a 30 × 10 box at (250, 40) with the origin
    // at (200, 0), toCell16 receives 50, 40, 80 and 50. The right and bottom sums are formed in
    // double, so the int addition cannot overflow.
    const QPoint at = imageBox.topLeft() - clip_.clipOrigin;
    return {toCell16(at.x()), toCell16(at.y()), toCell16(static_cast<double>(at.x()) + imageBox.width()),
            toCell16(static_cast<double>(at.y()) + imageBox.height())};
}

ConversionInput ViewModel::conversionInput(ConversionSettings settings, const PixelSource& view) const {
    // The model's own Zoom replaces whatever the caller put in settings.
    settings.Zoom = Zoom_;
    return ConversionInput(std::move(settings), view, client_.width(), client_.height(), clip_.image, clip_.clipOrigin,
                           clip_.alpha);
}

} // namespace trimconv
