#pragma once

#include "preview_content.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QFontMetricsF;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTimer;
class QToolButton;

namespace trimconv {

class AdjustmentPanel;
class FramePlayer;
class MaskPanel;
class PreviewPicture;

// "X 81, Y 30, 102 × 64 ピクセル　102 × 8 バイト × 2 面"
[[nodiscard]] QString previewSizeText(const PreviewFacts& facts);

// `text` in lines no wider than `width`, broken only after its spaces (ASCII and full-width),
// which stay at the ends of the lines: taking the line breaks out gives `text` back. Qt breaks
// Japanese between any two characters, inside words such as "バイト" and "（全体）"; this keeps
// them whole. A word wider than `width` has a line of its own.
[[nodiscard]] QString phraseLines(const QString& text, const QFontMetricsF& metrics, qreal width);

// "表示 400%（全体）": the factor in per cent, rounded down below 1 so a picture shrunk to fit
// never reads as 100 %; "（全体）" while the factor follows the window.
[[nodiscard]] QString previewZoomText(double factor, bool fitting);

// "プレビュー": shows the selection the way the device will, its size in pixels and bytes, and what
// would go wrong converting it; the main window docks it beside itself. The picture takes the
// room; the "調整" panel sits beside it or folds away, the warnings are lines under it. However
// narrow it is made, its parts rearrange or scroll rather than making it wider.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* parent = nullptr);

    // The size it asks for: at first room for a picture beside the panel; a dock asks less where
    // the screen has less.
    [[nodiscard]] QSize sizeHint() const override;
    void setPreferredSize(QSize size);

    // `greys` holds one pixel per cell. Facts of zero width mean there is no selection; a null
    // picture for a box that exists means it is too large to show.
    void showPicture(const QImage& greys, const PreviewFacts& facts);
    // Several frames, played in a loop from the first; `delays` as in PreviewContent. New frames
    // of the same count keep the frame shown and whether they play.
    // Paused, frame `shownFrame` shows when it is one of them.
    void showFrames(const QList<QImage>& frames, const QList<int>& delays, const PreviewFacts& facts,
                    int shownFrame = -1);
    // Either, as `content` holds one picture or several frames.
    void showContent(const PreviewContent& content);

    // The frames' player under the picture, and what it holds.
    [[nodiscard]] FramePlayer* player() const { return player_; }
    [[nodiscard]] const QList<QImage>& frames() const;
    [[nodiscard]] int currentFrame() const;
    [[nodiscard]] bool playing() const;
    void setPlaying(bool play);
    void stepFrame(int steps);
    [[nodiscard]] int frameDelay() const;
    void setFrameDelay(int milliseconds);
    [[nodiscard]] QTimer* frameTimer() const;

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

    // A font's sample line: the text typed, and its picture as shown (one pixel a cell).
    [[nodiscard]] QString sampleText() const;
    void setSampleText(const QString& text);
    [[nodiscard]] const QImage& sample() const { return sample_; }

    // Saves the picture at one pixel per cell (several frames: their frameSheet). Returns an empty string on success,
    // otherwise a message for the user in the window's language.
    [[nodiscard]] QString savePicture(const QString& path) const;

signals:
    // The user closed the window.
    void closed();
    // The user showed or folded the "調整" panel.
    void adjustmentToggled(bool shown);
    // The user set how long a sheet's frame shows.
    void frameDelayChanged(int milliseconds);
    // The user typed a font's sample text.
    void sampleTextChanged(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Lays the size line out again when its width changes.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The size line and the panel's toggle side by side, or the toggle under the line in a narrow window.
    void arrange();
    // Shows the picture at `factor` (none: fitted), keeping the cell under `anchor`, a point of
    // the scroll area's viewport, under it.
    void zoomAround(std::optional<double> factor, QPoint anchor);
    // `steps` up or down the zoom ladder around `anchor`.
    void zoomBy(int steps, QPoint anchor);
    [[nodiscard]] QPoint viewCentre() const;
    void updateSizeLine();
    // The size line in lines broken between its words at the label's width.
    void layOutSizeLine();
    // The picture, the size line and the warnings, for one picture or the frame shown.
    void showFacts(const QImage& greys, const PreviewFacts& facts);
    // Shows frame `k` of the player's frames.
    void showFrame(int k);

    PreviewPicture* picture_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* size_ = nullptr;
    QString sizeText_; // the size line as one line
    QToolButton* adjustmentToggle_ = nullptr;
    QBoxLayout* column_ = nullptr; // the picture and the lines under it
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
    QSize preferredSize_{720, 540};
    FramePlayer* player_ = nullptr; // hidden for one picture
    QWidget* sampleRow_ = nullptr;  // a font's sample text and its picture; hidden otherwise
    QLineEdit* sampleText_ = nullptr;
    QLabel* samplePicture_ = nullptr;
    QImage sample_;
};

} // namespace trimconv
