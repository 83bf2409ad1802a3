#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>

class QLabel;
class QScrollArea;

namespace trimconv {

class AdjustmentPanel;

// What the preview states beside the picture. Sizes are in cells; zero means no selection.
struct PreviewFacts {
    std::int64_t x = 0; // the box's top-left in image pixels
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t bands = 0;      // bytes per plane = width * bands
    int planes = 1;              // 1 in MMP, 2 in TCP
    bool headerWraps = false;    // a Ruputer header cannot hold this size
    bool reachesOutside = false; // part of the box lies outside the image
    bool emptyName = false;
    QString labelWarning; // why an assembler refuses the label; empty when it takes it
};

// A picture with what the preview says about it.
struct PreviewContent {
    QImage picture; // one grey pixel per cell; null when there is nothing to show
    PreviewFacts facts;
};

// The largest whole factor at which `picture` fits inside `area`; at least 1.
[[nodiscard]] int previewMagnification(QSize picture, QSize area);

// "X 81, Y 30, 102 × 64 ピクセル　102 × 8 バイト × 2 面"
[[nodiscard]] QString previewSizeText(const PreviewFacts& facts);

// Paints a picture magnified by a whole factor, nearest neighbour, centred in its own area.
class PreviewPicture : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPicture(QWidget* parent = nullptr);

    // `placeholder` is said in place of a null picture.
    void setPicture(const QImage& picture, const QString& placeholder);
    [[nodiscard]] const QImage& picture() const { return picture_; }
    [[nodiscard]] int magnification() const;
    // Where the magnified picture lies in this widget.
    [[nodiscard]] QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    QString placeholder_;
    QImage painted_; // the picture in the screen's format, converted once rather than on every paint
};

// "プレビュー": a modeless window that shows the selection the way the device will, its size in
// pixels and bytes, and what would go wrong converting it.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* parent = nullptr);

    // `greys` holds one pixel per cell. Facts of zero width mean there is no selection; a null
    // picture for a box that exists means it is too large to show.
    void showPicture(const QImage& greys, const PreviewFacts& facts);

    [[nodiscard]] const QImage& picture() const;
    [[nodiscard]] int magnification() const;
    // "調整", below the picture: the owner reads and keeps its values.
    [[nodiscard]] AdjustmentPanel* adjustment() const { return adjustment_; }

    // Saves the picture at one pixel per cell. Returns an empty string on success, otherwise a
    // Japanese message for the user.
    [[nodiscard]] QString savePicture(const QString& path) const;

signals:
    // The user closed the window.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PreviewPicture* picture_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* size_ = nullptr;
    QWidget* warnings_ = nullptr; // the column beside the picture
    QLabel* headerWrapWarning_ = nullptr;
    QLabel* outsideWarning_ = nullptr;
    QLabel* emptyNameWarning_ = nullptr;
    AdjustmentPanel* adjustment_ = nullptr;
    QLabel* labelWarning_ = nullptr;
};

} // namespace trimconv
