#include "group_frame.h"

#include <QFontMetrics>
#include <QPainter>

namespace trimconv {

namespace {

constexpr int kCaptionIndent = 6; // pixels from the frame's left edge to the caption
constexpr int kCaptionPadding = 2;

} // namespace

int GroupFrame::frameTop() const {
    return QFontMetrics(font()).height() / 2;
}

void GroupFrame::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, frameTop(), -1, -1);
    // Etched: a dark line with a light one just inside it.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));

    const QFontMetrics metrics(font());
    const QRect caption(kCaptionIndent, 0, metrics.horizontalAdvance(title()) + 2 * kCaptionPadding, metrics.height());
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter, title());
}

} // namespace trimconv
