#include "picture_view.h"

#include "picture_loading.h"
#include "view_geometry.h"
#include "window_layout.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>
#include <vector>

namespace trimconv {

namespace {

constexpr QRgb kBackground = 0xFFFFFFFF;
constexpr int kBorder = 2;

// Asks for a cache line ahead of use; a no-op where the compiler offers no such hint.
inline void prefetchForReading(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    static_cast<void>(address);
#endif
}

int buttonMask(Qt::MouseButtons buttons) {
    return static_cast<int>(buttons & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton));
}

} // namespace

PictureView::PictureView(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kBorder);
    setCursor(Qt::CrossCursor);
    // The backing image is painted whole; nothing underneath needs clearing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(twipsToPixels(8895), twipsToPixels(5775));
    // A click on the view gives it the keys, so the arrows then move the box.
    setFocusPolicy(Qt::ClickFocus);
    backing_ = QImage(contentsRect().size(), QImage::Format_RGB32);
    backing_.fill(kBackground);
}

void PictureView::clearPicture() {
    backing_.fill(kBackground);
    update(contentsRect());
}

void PictureView::setFrameOutlines(const QList<QRect>& frames) {
    if (frames == frameOutlines_) {
        return;
    }
    const QPoint client = contentsRect().topLeft();
    const auto repaint = [this, client](const QList<QRect>& outlines) {
        for (const QRect& frame : outlines) {
            update(frame.adjusted(0, 0, 1, 1).translated(client) & contentsRect());
        }
    };
    repaint(frameOutlines_);
    frameOutlines_ = frames;
    repaint(frameOutlines_);
}

void PictureView::setEmptyHint(const QString& hint) {
    emptyHint_ = hint;
    update(contentsRect());
}

void PictureView::setPicture(const QImage& image, const QRect& clip, const QSize& stretch) {
    // The hint goes with the first picture; the whole client area repaints below.
    pictureSet_ = true;
    const QRect source = clip.intersected(image.rect());
    const int width = std::min(stretch.width(), backing_.width());
    const int height = std::min(stretch.height(), backing_.height());
    if (source.isEmpty() || width <= 0 || height <= 0 || image.format() != QImage::Format_RGB32) {
        clearPicture();
        return;
    }
    const int clientWidth = backing_.width();
    const int clientHeight = backing_.height();
    // Clip column each view column shows, or -1 where the view shows background.
    std::vector<int> columns(static_cast<std::size_t>(clientWidth), -1);
    for (int x = 0; x < width; ++x) {
        const int column = clip.x() + sourcePixel(x, clip.width(), stretch.width());
        if (column >= source.left() && column <= source.right()) {
            columns[static_cast<std::size_t>(x)] = column;
        }
    }
    const auto rowBytes = static_cast<std::size_t>(clientWidth) * sizeof(QRgb);
    uchar* const bits = backing_.bits();
    const qsizetype stride = backing_.bytesPerLine();
    int previousRow = -1;
    for (int y = 0; y < clientHeight; ++y) {
        auto* out = reinterpret_cast<QRgb*>(bits + y * stride);
        const int row = y < height ? clip.y() + sourcePixel(y, clip.height(), stretch.height()) : -1;
        if (row < source.top() || row > source.bottom()) {
            std::fill(out, out + clientWidth, kBackground);
            previousRow = -1;
            continue;
        }
        if (row == previousRow) {
            // About four view rows show one image row: copy the one just built.
            std::memcpy(out, bits + (y - 1) * stride, rowBytes);
            continue;
        }
        previousRow = row;
        // Rows of a large image lie far apart; fetching the next one early hides most of the wait.
        if (row + 1 <= source.bottom()) {
            const auto* next = reinterpret_cast<const char*>(image.constScanLine(row + 1)) + source.left() * 4;
            for (int offset = 0; offset < source.width() * 4; offset += 64) {
                prefetchForReading(next + offset);
            }
        }
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        const int* column = columns.data();
        for (int x = 0; x < clientWidth; ++x) {
            out[x] = column[x] >= 0 ? in[column[x]] : kBackground;
        }
    }
    update(contentsRect());
}

void PictureView::invertPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= backing_.width() || y >= backing_.height()) {
        return;
    }
    // A dotted pen: every other pixel along each edge.
    if (((x + y) & 1) != 0) {
        return;
    }
    auto* line = reinterpret_cast<QRgb*>(backing_.scanLine(y));
    line[x] ^= 0x00FFFFFFU;
}

void PictureView::drawOutline(int x1, int y1, int x2, int y2) {
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    // Only the part inside the client area can change anything.
    const int firstX = std::max(left, 0);
    const int lastX = std::min(right, backing_.width() - 1);
    const int firstY = std::max(top + 1, 0);
    const int lastY = std::min(bottom - 1, backing_.height() - 1);
    for (int x = firstX; x <= lastX; ++x) {
        invertPixel(x, top);
        if (bottom != top) {
            invertPixel(x, bottom);
        }
    }
    for (int y = firstY; y <= lastY; ++y) {
        invertPixel(left, y);
        if (right != left) {
            invertPixel(right, y);
        }
    }
    const QPoint origin = clientOrigin();
    QRegion dirty;
    dirty += QRect(QPoint(left, top), QPoint(right, top));
    dirty += QRect(QPoint(left, bottom), QPoint(right, bottom));
    dirty += QRect(QPoint(left, top), QPoint(left, bottom));
    dirty += QRect(QPoint(right, top), QPoint(right, bottom));
    dirty &= QRect(QPoint(0, 0), backing_.size());
    if (!dirty.isEmpty()) {
        update(dirty.translated(origin));
    }
}

namespace {

std::int32_t surfaceColor(const QImage& surface, std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0 || x >= surface.width() || y >= surface.height()) {
        return -1;
    }
    // The surface is always 32-bit; reading the row directly keeps a preview of every move cheap.
    return viewColor(reinterpret_cast<const QRgb*>(surface.constScanLine(y))[x]);
}

} // namespace

std::int32_t ViewSurface::colorAt(std::int32_t x, std::int32_t y) const {
    return surfaceColor(surface_, x, y);
}

std::int32_t PictureView::colorAt(std::int32_t x, std::int32_t y) const {
    return surfaceColor(backing_, x, y);
}

void PictureView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect client = contentsRect();
    const QRect dirty = event->rect() & client;
    if (!dirty.isEmpty()) {
        painter.drawImage(dirty.topLeft(), backing_, dirty.translated(-client.topLeft()));
    }
    if (showsEmptyHint()) {
        // Drawn whole each time and clipped to the dirty area, so partial repaints line up.
        painter.setClipRect(dirty);
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, emptyHint_);
        painter.setClipping(false);
    }
    if (!frameOutlines_.isEmpty()) {
        // A cell's edge is at offset 0 and its centre, which the conversion samples, at offset 2:
        // a one-pixel line on the frames' edges never hides what converts.
        painter.setClipRect(dirty);
        painter.setPen(QPen(QColor(0, 160, 255), 1));
        painter.setBrush(Qt::NoBrush);
        for (const QRect& frame : frameOutlines_) {
            painter.drawRect(frame.translated(client.topLeft()));
        }
        painter.setClipping(false);
    }
    drawFrame(&painter);
}

void PictureView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        emit KeyDown(event->key(), event->modifiers());
        event->accept();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

void PictureView::wheelEvent(QWheelEvent* event) {
    emit Wheel(event->angleDelta(), event->modifiers());
    event->accept();
}

QPointF PictureView::clientPosition(const QMouseEvent* event) const {
    return event->position() - QPointF(clientOrigin());
}

void PictureView::mousePressEvent(QMouseEvent* event) {
    const QPointF p = clientPosition(event);
    emit MouseDown(buttonMask(event->button()), static_cast<float>(p.x()), static_cast<float>(p.y()));
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = clientPosition(event);
    emit MouseMove(buttonMask(event->buttons()), static_cast<float>(p.x()), static_cast<float>(p.y()));
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF p = clientPosition(event);
    emit MouseUp(buttonMask(event->button()), static_cast<float>(p.x()), static_cast<float>(p.y()));
}

void PictureView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt's default turns this into a second press; a left double-click stands on its own.
    if (event->button() == Qt::LeftButton) {
        emit DblClick();
        return;
    }
    mousePressEvent(event);
}

} // namespace trimconv
