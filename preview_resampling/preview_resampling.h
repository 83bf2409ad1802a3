#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>

namespace trimconv {

// A factor read back from the zoom ladder or from a division is compared with this much slack.
inline constexpr double kFactorSlack = 1e-9;

// The factor at which the whole of `picture` shows in `area`: the largest whole factor that fits
// where a screen pixel a cell fits, otherwise the exact factor below 1 that fits; 1 when either is
// empty.
[[nodiscard]] double previewFitFactor(QSize picture, QSize area);

// The next factor the zoom keys give from `factor`, one step larger (`steps` > 0) or smaller, on a
// ladder from 1/16 to 64 that holds 1 and whole factors above it; a factor at the ladder's end stays.
[[nodiscard]] double previewZoomStep(double factor, int steps);

// How large `picture` shows at `factor`: whole factors exactly, others rounded, never less than 1 × 1.
[[nodiscard]] QSize previewShownSize(QSize picture, double factor);

// `greys` resampled to `size` by area: each pixel is the mean of the cells it covers, each cell
// weighed by how much of the pixel it covers, so no cell is dropped and the light is kept.
[[nodiscard]] QImage previewShrunk(const QImage& greys, QSize size);

// The same for a picture with alpha (a masked sprite): grey and opacity each by area, the grey
// weighed by opacity, premultiplied; a picture without alpha as previewShrunk.
[[nodiscard]] QImage previewShrunkWithAlpha(const QImage& picture, QSize size);

// `part` of `picture` (32-bit pixels) magnified `factor` times, nearest neighbour, cell by cell.
[[nodiscard]] QImage previewMagnifiedPart(const QImage& picture, int factor, const QRect& part);

// `frames` (all of one size) side by side, 16 a row, one transparent pixel between frames and
// between rows, as grey and alpha (Format_ARGB32); a frame without alpha is opaque. Null for no frames.
[[nodiscard]] QImage frameSheet(const QList<QImage>& frames);

} // namespace trimconv
