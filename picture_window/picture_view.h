#pragma once

#include "change.h"

#include <QFrame>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <cstdint>
#include <utility>

namespace trimconv {

// What the view shows, read as the conversion reads it: 0x00BBGGRR, -1 off the surface. A copy of
// the view's surface as it was when taken, so a run on a worker reads it while the view goes on.
class ViewSurface final : public PixelSource {
public:
    // `surface` is Format_RGB32, one pixel a view pixel.
    explicit ViewSurface(QImage surface) : surface_(std::move(surface)) {}
    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override;

private:
    QImage surface_;
};

// The picture view: a sunken frame around a client area backed by one image. Everything shown,
// the stretched picture and the inverted box outlines, lives in that image, so what the
// conversion reads back is exactly what the user sees.
class PictureView : public QFrame, public PixelSource {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    [[nodiscard]] int clientWidth() const { return backing_.width(); }
    [[nodiscard]] int clientHeight() const { return backing_.height(); }
    // Top-left of the client area in widget coordinates (inside the border).
    [[nodiscard]] QPoint clientOrigin() const { return contentsRect().topLeft(); }
    [[nodiscard]] const QImage& backing() const { return backing_; }

    // Replaces everything shown with the `clip` rectangle of `image` stretched to `stretch` view
    // pixels at the top-left, nearest neighbour; the rest stays background. Only the clip is read.
    void setPicture(const QImage& image, const QRect& clip, const QSize& stretch);
    void clearPicture();

    // A line shown in the middle of the view until the first picture is set. It is painted over
    // the surface, not into it, so it never reaches what the conversion reads.
    void setEmptyHint(const QString& hint);
    [[nodiscard]] bool showsEmptyHint() const { return !pictureSet_ && !emptyHint_.isEmpty(); }

    // Inverts a dotted outline through the corner pixels, both included. Each outline pixel is
    // inverted once, so drawing the same outline again restores the surface.
    void drawOutline(int x1, int y1, int x2, int y2);

    // The frames of a split box, in view pixels, outlined over the surface (not into it, so the
    // conversion never reads them); an empty list takes them away.
    void setFrameOutlines(const QList<QRect>& frames);
    [[nodiscard]] const QList<QRect>& frameOutlines() const { return frameOutlines_; }

    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override;

signals:
    // Button is a mask: 1 left, 2 right, 4 middle. Positions are in client pixels and may lie
    // outside the client area while a button is held.
    void MouseDown(int Button, float X, float Y);
    void MouseMove(int Button, float X, float Y);
    void MouseUp(int Button, float X, float Y);
    // Comes in place of the second press of a double-click.
    void DblClick();
    // A turn of the mouse wheel over the view, in eighths of a degree.
    void Wheel(QPoint angleDelta, Qt::KeyboardModifiers modifiers);
    // An arrow key pressed while the view has the focus (Qt::Key_Left and the like).
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] QPointF clientPosition(const QMouseEvent* event) const;
    void invertPixel(int x, int y);

    QImage backing_;
    QString emptyHint_;
    QList<QRect> frameOutlines_;
    bool pictureSet_ = false;
};

} // namespace trimconv
