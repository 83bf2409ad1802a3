#include "preview_resampling.h"

#include "frame_grid.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace trimconv {

namespace {

// The zoom keys' factors: whole ones above 1, where every cell is a square of whole pixels, and
// fractions of a whole count of cells per pixel below.
constexpr std::array<double, 19> kZoomLadder = {
    1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 1.0 / 2, 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};
// The overlap of each source cell with each of `shown` equal parts of `cells` cells, in units of
// 1 / (cells * shown) of the whole: part p covers [p * cells, (p + 1) * cells), cell c covers
// [c * shown, (c + 1) * shown). Whole numbers, so the weights of a part add up to exactly `cells`.
struct Span {
    int first = 0;            // the first cell the part covers
    std::vector<int> weights; // from `first` on
};

std::vector<Span> spans(int cells, int shown) {
    std::vector<Span> parts(static_cast<std::size_t>(shown));
    for (int p = 0; p < shown; ++p) {
        const std::int64_t begin = std::int64_t{p} * cells;
        const std::int64_t end = begin + cells;
        Span& span = parts[static_cast<std::size_t>(p)];
        span.first = static_cast<int>(begin / shown);
        for (std::int64_t c = span.first; c * shown < end; ++c) {
            const std::int64_t overlap = std::min(end, (c + 1) * shown) - std::max(begin, c * shown);
            span.weights.push_back(static_cast<int>(overlap));
        }
    }
    return parts;
}

} // namespace

double previewFitFactor(QSize picture, QSize area) {
    if (picture.isEmpty() || area.isEmpty()) {
        return 1;
    }
    const double exact = std::min(static_cast<double>(area.width()) / picture.width(),
                                  static_cast<double>(area.height()) / picture.height());
    // Whole factors keep every cell a square of whole pixels; below 1 only the exact fit shows it all.
    return exact >= 1 ? std::floor(exact + kFactorSlack) : exact;
}

double previewZoomStep(double factor, int steps) {
    for (; steps > 0; --steps) {
        const auto larger = std::find_if(kZoomLadder.begin(), kZoomLadder.end(),
                                         [factor](double rung) { return rung > factor * (1 + kFactorSlack); });
        if (larger == kZoomLadder.end()) {
            break;
        }
        factor = *larger;
    }
    for (; steps < 0; ++steps) {
        const auto smaller = std::find_if(kZoomLadder.rbegin(), kZoomLadder.rend(),
                                          [factor](double rung) { return rung < factor * (1 - kFactorSlack); });
        if (smaller == kZoomLadder.rend()) {
            break;
        }
        factor = *smaller;
    }
    return factor;
}

QSize previewShownSize(QSize picture, double factor) {
    if (picture.isEmpty()) {
        return {};
    }
    return {std::max(1, static_cast<int>(std::lround(picture.width() * factor))),
            std::max(1, static_cast<int>(std::lround(picture.height() * factor)))};
}

QImage previewShrunkWithAlpha(const QImage& picture, QSize size) {
    if (!picture.hasAlphaChannel()) {
        return previewShrunk(picture, size);
    }
    // Means of grey weighed by opacity, and of opacity: a see-through cell lends no grey.
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    QImage weighed(straight.size(), QImage::Format_Grayscale8);
    QImage opacity(straight.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < straight.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        uchar* w = weighed.scanLine(y);
        uchar* o = opacity.scanLine(y);
        for (int x = 0; x < straight.width(); ++x) {
            o[x] = static_cast<uchar>(qAlpha(in[x]));
            w[x] = static_cast<uchar>((qGray(in[x]) * qAlpha(in[x]) + 127) / 255);
        }
    }
    const QImage greys = previewShrunk(weighed, size);
    const QImage alphas = previewShrunk(opacity, size);
    QImage shrunk(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        const uchar* g = greys.constScanLine(y);
        const uchar* a = alphas.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(shrunk.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grey = std::min<int>(g[x], a[x]); // premultiplied: never more than the alpha
            out[x] = qRgba(grey, grey, grey, a[x]);
        }
    }
    return shrunk;
}

QImage previewShrunk(const QImage& greys, QSize size) {
    if (greys.isNull() || size.isEmpty()) {
        return {};
    }
    const QImage source = greys.convertToFormat(QImage::Format_Grayscale8);
    const int cellsWide = source.width();
    const int cellsHigh = source.height();
    const std::vector<Span> across = spans(cellsWide, size.width());
    const std::vector<Span> down = spans(cellsHigh, size.height());

    // Across first: each row's sums, each weighted cellsWide in all.
    std::vector<std::int64_t> rows(static_cast<std::size_t>(cellsHigh) * size.width());
    for (int y = 0; y < cellsHigh; ++y) {
        const uchar* line = source.constScanLine(y);
        std::int64_t* row = rows.data() + static_cast<std::size_t>(y) * size.width();
        for (int x = 0; x < size.width(); ++x) {
            const Span& span = across[static_cast<std::size_t>(x)];
            std::int64_t sum = 0;
            for (std::size_t i = 0; i < span.weights.size(); ++i) {
                sum += std::int64_t{line[span.first + static_cast<int>(i)]} * span.weights[i];
            }
            row[x] = sum;
        }
    }
    // Then down, to means weighted cellsWide * cellsHigh, rounded to the nearest grey.
    const std::int64_t whole = std::int64_t{cellsWide} * cellsHigh;
    QImage shrunk(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y) {
        const Span& span = down[static_cast<std::size_t>(y)];
        uchar* line = shrunk.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            std::int64_t sum = 0;
            for (std::size_t i = 0; i < span.weights.size(); ++i) {
                const std::size_t row = static_cast<std::size_t>(span.first) + i;
                sum +=
                    rows[row * static_cast<std::size_t>(size.width()) + static_cast<std::size_t>(x)] * span.weights[i];
            }
            line[x] = static_cast<uchar>((sum + whole / 2) / whole);
        }
    }
    return shrunk;
}

QImage frameSheet(const QList<QImage>& frames) {
    if (frames.isEmpty()) {
        return {};
    }
    const int width = frames.constFirst().width();
    const int height = frames.constFirst().height();
    const auto [sheetWidth, sheetHeight] = sheetSize(frames.size(), width, height);
    QImage sheet(static_cast<int>(sheetWidth), static_cast<int>(sheetHeight), QImage::Format_ARGB32);
    if (sheet.isNull()) {
        return {};
    }
    // Between frames: see-through white, the lightest level, as nothing drawn is.
    sheet.fill(QColor(255, 255, 255, 0));
    for (qsizetype k = 0; k < frames.size(); ++k) {
        const QImage frame = frames.at(k).convertToFormat(QImage::Format_ARGB32);
        const auto [left, top] = sheetOrigin(k, width, height);
        const int across = std::min(frame.width(), width);
        for (int y = 0; y < std::min(frame.height(), height); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            auto* to = reinterpret_cast<QRgb*>(sheet.scanLine(static_cast<int>(top) + y)) + left;
            std::copy(from, from + across, to);
        }
    }
    return sheet;
}

// `part` of `picture` magnified `factor` times, nearest neighbour, cell by cell. Qt scales an
// image in fixed-point steps that drift at large factors (at 166 a cell came out 167 pixels wide
// beside one of 165), so a whole factor is drawn here, and only the part that is exposed.
QImage previewMagnifiedPart(const QImage& picture, int factor, const QRect& part) {
    QImage out(part.size(), picture.format());
    for (int y = 0; y < part.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(picture.constScanLine((part.y() + y) / factor));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            line[x] = source[(part.x() + x) / factor];
        }
    }
    return out;
}

} // namespace trimconv
