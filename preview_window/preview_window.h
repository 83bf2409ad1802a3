#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class QBoxLayout;
class QLabel;
class QScrollArea;
class QSpinBox;
class QTimer;
class QToolButton;

namespace trimconv {

class AdjustmentPanel;
class MaskPanel;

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
    std::int64_t frames = 0; // frames of a split box (width and height are one frame's); 0 when not split
    QString labelWarning;    // why an assembler refuses the label; empty when it takes it
};

// How long a sheet's frames show in the preview, in milliseconds: to start with, and the range.
inline constexpr int kDefaultFrameDelay = 100;
inline constexpr int kShortestFrameDelay = 10;
inline constexpr int kLongestFrameDelay = 10000;

// A picture with what the preview says about it.
struct PreviewContent {
    QImage picture; // one grey pixel per cell; null when there is nothing to show
    PreviewFacts facts;
    // Several frames, played in place of `picture`: each in one grey pixel per cell, and how long
    // each shows in milliseconds (none: the speed set in the window).
    QList<QImage> frames;
    QList<int> delays;
};

// `frames` (all of one size) side by side, 16 a row, one transparent pixel between frames and
// between rows, as grey and alpha (Format_ARGB32); a frame without alpha is opaque. Null for no frames.
[[nodiscard]] QImage frameSheet(const QList<QImage>& frames);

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
// "X 81, Y 30, 102 × 64 ピクセル　102 × 8 バイト × 2 面"
[[nodiscard]] QString previewSizeText(const PreviewFacts& facts);

// "表示 400%（全体）": the factor in per cent, rounded down below 1 so a picture shrunk to fit
// never reads as 100 %; "（全体）" while the factor follows the window.
[[nodiscard]] QString previewZoomText(double factor, bool fitting);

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

// "プレビュー": a modeless window that shows the selection the way the device will, its size in
// pixels and bytes, and what would go wrong converting it. The picture takes the room; the "調整"
// panel sits beside it or folds away, the warnings are lines under it.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* parent = nullptr);

    // `greys` holds one pixel per cell. Facts of zero width mean there is no selection; a null
    // picture for a box that exists means it is too large to show.
    void showPicture(const QImage& greys, const PreviewFacts& facts);
    // Several frames, played in a loop from the first; `delays` as in PreviewContent. New frames
    // of the same count keep the frame shown and whether they play.
    void showFrames(const QList<QImage>& frames, const QList<int>& delays, const PreviewFacts& facts);
    // Either, as `content` holds one picture or several frames.
    void showContent(const PreviewContent& content);

    // The frames shown one at a time; empty for a single picture.
    [[nodiscard]] const QList<QImage>& frames() const { return frames_; }
    [[nodiscard]] int currentFrame() const { return currentFrame_; }
    [[nodiscard]] bool playing() const { return playing_; }
    // Play or pause; paused, one frame shows.
    void setPlaying(bool play);
    // `steps` frames on (negative: back), round the loop.
    void stepFrame(int steps);
    // How long a sheet's frame shows, in milliseconds (kShortestFrameDelay..kLongestFrameDelay).
    [[nodiscard]] int frameDelay() const;
    void setFrameDelay(int milliseconds);
    // Shows the next frame when it times out while playing.
    [[nodiscard]] QTimer* frameTimer() const { return frameTimer_; }

    [[nodiscard]] const QImage& picture() const;
    [[nodiscard]] double factor() const;
    // "調整", beside the picture: the owner reads and keeps its values.
    [[nodiscard]] AdjustmentPanel* adjustment() const { return adjustment_; }
    // "マスク", under "調整" and folded with it.
    [[nodiscard]] MaskPanel* mask() const { return mask_; }
    [[nodiscard]] bool adjustmentShown() const;
    // Shows or folds the panel as the user's toggle does, without announcing it.
    void setAdjustmentShown(bool shown);

    // Ctrl++, Ctrl+- and Ctrl+0: a step larger or smaller, keeping the point under the centre of
    // the view where it is, and back to the whole picture.
    void zoomIn();
    void zoomOut();
    void zoomToFit();

    // Saves the picture at one pixel per cell (several frames: their frameSheet). Returns an empty string on success,
    // otherwise a Japanese message for the user.
    [[nodiscard]] QString savePicture(const QString& path) const;

signals:
    // The user closed the window.
    void closed();
    // The user showed or folded the "調整" panel.
    void adjustmentToggled(bool shown);
    // The user set how long a sheet's frame shows.
    void frameDelayChanged(int milliseconds);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows the picture at `factor` (none: fitted), keeping the cell under `anchor`, a point of
    // the scroll area's viewport, under it.
    void zoomAround(std::optional<double> factor, QPoint anchor);
    // `steps` up or down the zoom ladder around `anchor`.
    void zoomBy(int steps, QPoint anchor);
    [[nodiscard]] QPoint viewCentre() const;
    void updateSizeLine();
    // The picture, the size line and the warnings, for one picture or the frame shown.
    void showFacts(const QImage& greys, const PreviewFacts& facts);
    // Shows frame `k` of frames_ and the number beside the player.
    void showFrame(int k);
    // Starts the timer for the frame shown, when playing.
    void scheduleNextFrame();

    PreviewPicture* picture_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* size_ = nullptr;
    QToolButton* adjustmentToggle_ = nullptr;
    QBoxLayout* bottom_ = nullptr; // the size line and the toggle: side by side, or one under the other
    QWidget* warnings_ = nullptr;  // the lines under the picture
    QLabel* headerWrapWarning_ = nullptr;
    QLabel* outsideWarning_ = nullptr;
    QLabel* emptyNameWarning_ = nullptr;
    QWidget* side_ = nullptr; // "調整" and "マスク"
    AdjustmentPanel* adjustment_ = nullptr;
    MaskPanel* mask_ = nullptr;
    QLabel* labelWarning_ = nullptr;
    PreviewFacts facts_;
    QWidget* player_ = nullptr; // the frames' buttons, number and speed; hidden for one picture
    QToolButton* backButton_ = nullptr;
    QToolButton* playButton_ = nullptr;
    QToolButton* forwardButton_ = nullptr;
    QLabel* frameNumber_ = nullptr; // "コマ 3 / 12"
    QSpinBox* delay_ = nullptr;     // milliseconds a frame of a sheet
    QTimer* frameTimer_ = nullptr;
    QList<QImage> frames_;
    QList<int> delays_;
    int currentFrame_ = 0;
    bool playing_ = true;
};

} // namespace trimconv
