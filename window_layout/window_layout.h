#pragma once

#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>
#include <QStringList>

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

// `frame` moved just enough to lie wholly inside `available`. A frame larger than the area keeps its
// top-left corner on it, so the title bar and the menus stay reachable.
[[nodiscard]] QRect wholeOnScreen(const QRect& frame, const QRect& available);

// Where a window whose frame is `size` goes beside the window framed by `owner`, on `available`:
// to its right where it fits, else to its left, else below, else above, else on the side with the
// most room; always whole on the area.
[[nodiscard]] QRect besideWindow(const QRect& owner, const QSize& size, const QRect& available);

// Where a window whose frame would best be `preferred` first opens beside the window framed by
// `owner`, on `available`. Where it fits whole beside the owner, as besideWindow places it. Else in
// the largest part of the area clear of the owner, and failing that clear of `keepUncovered` (the
// owner's parts that must stay in sight, such as its menus and its view), sized down from
// `preferred` to no less than `minimum` and placed next to the owner. Where neither leaves
// `minimum`, over the owner as besideWindow places it.
[[nodiscard]] QRect firstPlace(const QRect& owner, const QList<QRect>& keepUncovered, const QSize& preferred,
                               const QSize& minimum, const QRect& available);

// Moves a top-level window just enough that its frame lies on its screen's available area: now,
// again once the event loop has run, and whenever it moves or grows in the next second, when a
// menu bar's height or a window manager's frame may have made the window larger.
void keepOnScreen(QWidget& window);

// Places a control by its layout position and size in twips.
void placeInTwips(QWidget& control, int left, int top, int width, int height);

// The layouts name Japanese Windows faces; elsewhere the nearest installed gothic face stands in,
// in the same order for every window.
enum class GothicFace { Proportional, Fixed };
[[nodiscard]] QStringList gothicFamilies(GothicFace face);
[[nodiscard]] QFont gothicFont(GothicFace face, double points);

// Makes the proportional gothic faces the application's, at the sizes the desktop gives each kind
// of control: every window, dialog, menu and tooltip the program opens then draws its Japanese in
// them, not in whichever installed face fontconfig finds first for kanji (an 8-pixel bitmap face
// where fonts-misaki is installed). Call once the QApplication exists.
void useGothicFacesEverywhere();

} // namespace trimconv
