#include "preview_picture.h"

#include "preview_resampling.h"

#include <QBrush>
#include <QColor>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace trimconv {

namespace {

// Light squares of two greys, eight pixels a side, as picture programs show transparency.
QBrush checkerboard() {
    QImage tile(16, 16, QImage::Format_RGB32);
    tile.fill(QColor(0xF2, 0xF2, 0xF2));
    QPainter painter(&tile);
    painter.fillRect(0, 0, 8, 8, QColor(0xC4, 0xC4, 0xC4));
    painter.fillRect(8, 8, 8, 8, QColor(0xC4, 0xC4, 0xC4));
    return QBrush(tile);
}

// One notch of a mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;

} // namespace

PreviewPicture::PreviewPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("previewPicture"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewPicture::setPicture(const QImage& picture, const QString& placeholder) {
    // A zoom chosen for a box holds while the box moves or its settings change; a box of another
    // size shows whole again.
    if (picture.size() != picture_.size()) {
        zoom_.reset();
    }
    picture_ = picture;
    placeholder_ = placeholder;
    painted_ = picture_.convertToFormat(picture_.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                   : QImage::Format_RGB32);
    shrunk_ = QImage();
    updateMinimumSize();
    update();
    emit shownChanged();
}

QSize PreviewPicture::area() const {
    return size().shrunkBy(QMargins(kMargin, kMargin, kMargin, kMargin)).expandedTo(QSize(0, 0));
}

double PreviewPicture::factor() const {
    return zoom_ ? *zoom_ : previewFitFactor(picture_.size(), area());
}

void PreviewPicture::setZoom(std::optional<double> factor) {
    zoom_ = factor;
    updateMinimumSize();
    update();
    emit shownChanged();
}

void PreviewPicture::updateMinimumSize() {
    // Fitted, the picture follows the scroll area; zoomed, it may need scrolling.
    if (picture_.isNull() || !zoom_) {
        setMinimumSize(0, 0);
        return;
    }
    setMinimumSize(previewShownSize(picture_.size(), *zoom_).grownBy(QMargins(kMargin, kMargin, kMargin, kMargin)));
}

QRect PreviewPicture::pictureRect() const {
    if (picture_.isNull()) {
        return {};
    }
    const QSize shown = previewShownSize(picture_.size(), factor());
    return {
        QPoint(std::max(kMargin, (width() - shown.width()) / 2), std::max(kMargin, (height() - shown.height()) / 2)),
        shown};
}

void PreviewPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // A background that is neither white nor black, so the picture's own edges stay visible.
    painter.fillRect(event->rect(), palette().color(QPalette::Mid));
    if (picture_.isNull()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, placeholder_);
        return;
    }
    const QRect shown = pictureRect();
    // A frame in a colour that is no device grey, just outside the picture: a single cell, or cells
    // close to the background's grey, still show where the box ends.
    painter.setPen(palette().color(QPalette::Highlight));
    painter.drawRect(shown.adjusted(-1, -1, 0, 0));

    // Cells a mask leaves to the screen show the usual sign of transparency through them.
    if (picture_.hasAlphaChannel()) {
        painter.fillRect(shown, checkerboard());
    }

    const qreal ratio = devicePixelRatioF();
    const QSize device(static_cast<int>(std::lround(shown.width() * ratio)),
                       static_cast<int>(std::lround(shown.height() * ratio)));
    if (device.width() >= picture_.width() && device.height() >= picture_.height()) {
        // A device pixel or more for every cell: nearest neighbour keeps each cell's exact grey, and
        // at a whole factor every cell becomes a crisp square.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const int whole = picture_.width() > 0 ? shown.width() / picture_.width() : 1;
        if (whole <= 1 || shown.size() != picture_.size() * whole) {
            painter.drawImage(shown, painted_);
            return;
        }
        const QRect part = event->rect().intersected(shown);
        if (!part.isEmpty()) {
            painter.drawImage(part.topLeft(), previewMagnifiedPart(painted_, whole, part.translated(-shown.topLeft())));
        }
        return;
    }
    // Fewer device pixels than cells: each pixel shows the mean of the cells it covers, so no cell
    // vanishes and a dithered area keeps its light.
    if (shrunk_.size() != device) {
        shrunk_ = previewShrunkWithAlpha(picture_, device);
        shrunk_.setDevicePixelRatio(ratio);
    }
    painter.drawImage(shown, shrunk_);
}

void PreviewPicture::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit shownChanged();
}

void PreviewPicture::wheelEvent(QWheelEvent* event) {
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        // The scroll area scrolls.
        event->ignore();
        return;
    }
    // A touchpad turns in small parts of a notch: they add up to steps.
    wheelAngle_ += event->angleDelta().y();
    const int steps = wheelAngle_ / kWheelNotch;
    wheelAngle_ -= steps * kWheelNotch;
    if (steps != 0) {
        emit wheelZoom(steps, event->position().toPoint());
    }
    event->accept();
}

} // namespace trimconv
