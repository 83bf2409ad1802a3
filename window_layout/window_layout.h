#pragma once

#include <QFont>
#include <QRect>

class QWidget;

namespace trimconv {

// The windows' layouts are kept in twips; at 96 dots per inch a pixel is 15 twips.
inline constexpr int kTwipsPerPixel = 15;

// Nearest pixel, for placing controls.
[[nodiscard]] constexpr int twipsToPixels(int twips) {
    return (twips >= 0 ? twips + kTwipsPerPixel / 2 : twips - kTwipsPerPixel / 2) / kTwipsPerPixel;
}

// Smallest pixel count covering the twips: a minimum rounded down would never be reached and the
// window would be resized for ever.
[[nodiscard]] constexpr int twipsToPixelsAtLeast(int twips) {
    return twips > 0 ? (twips + kTwipsPerPixel - 1) / kTwipsPerPixel : twips / kTwipsPerPixel;
}

[[nodiscard]] constexpr QRect twipsRect(int left, int top, int width, int height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// Places a control by its layout position and size in twips.
void placeInTwips(QWidget& control, int left, int top, int width, int height);

// The layouts name Japanese Windows faces; elsewhere the nearest installed gothic face stands in,
// in the same order for every window.
enum class GothicFace { Proportional, Fixed };
[[nodiscard]] QFont gothicFont(GothicFace face, double points);

} // namespace trimconv
