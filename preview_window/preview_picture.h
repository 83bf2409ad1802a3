#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

namespace trimconv {

// Paints a picture at a factor, centred in its own area inside a frame, so a picture of one cell,
// or of greys close to the background, still shows where it ends. By default the factor is the
// one that fits the whole picture (previewFitFactor); a chosen zoom holds until fitted again.
// Where a cell gets a screen pixel or more it is drawn nearest-neighbour, in its exact grey; below
// that, by area (previewShrunk).
class PreviewPicture : public QWidget {
    Q_OBJECT
public:
    // Background from the picture to the widget's edge on each side; the frame lies inside it.
    static constexpr int kMargin = 4;

    explicit PreviewPicture(QWidget* parent = nullptr);

    // `placeholder` is said in place of a null picture. The zoom is kept.
    void setPicture(const QImage& picture, const QString& placeholder);
    [[nodiscard]] const QImage& picture() const { return picture_; }

    // The factor the picture shows at now.
    [[nodiscard]] double factor() const;
    [[nodiscard]] bool fitting() const { return !zoom_.has_value(); }
    // A fixed factor, or none to fit the picture to the area again.
    void setZoom(std::optional<double> factor);
    // Where the picture lies in this widget, at factor().
    [[nodiscard]] QRect pictureRect() const;

signals:
    // The factor or the picture's place changed.
    void shownChanged();
    // Ctrl and the wheel: `steps` notches, positive away from the user, at `position` in this widget.
    void wheelZoom(int steps, QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    [[nodiscard]] QSize area() const;
    void updateMinimumSize();

    QImage picture_;
    QString placeholder_;
    QImage painted_;             // the picture in the screen's format, converted once rather than on every paint
    QImage shrunk_;              // painted below a device pixel a cell, kept while its size holds
    std::optional<double> zoom_; // none: the factor fits the picture to the widget
    int wheelAngle_ = 0;         // eighths of a degree not yet turned into a zoom step
};

} // namespace trimconv
