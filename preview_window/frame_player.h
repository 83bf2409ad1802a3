#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QSpinBox;
class QTimer;
class QToolButton;

namespace trimconv {

// The frames' player under the preview: back, play or pause, forward, the frame's number and a
// sheet's speed. It keeps the frames and which one shows; the preview draws the one it names.
class FramePlayer : public QWidget {
    Q_OBJECT
public:
    explicit FramePlayer(QWidget* parent = nullptr);

    // Several frames, played in a loop from the first; `delays` in milliseconds, one a frame (none:
    // the speed set here). New frames of the same count keep the frame shown and whether they play.
    // The owner shows frames().at(currentFrame()) itself; frameShown follows only later steps.
    void setFrames(const QList<QImage>& frames, const QList<int>& delays);
    // No frames: one picture shows, and the player goes until frames come again.
    void clear();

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

signals:
    // Frame `k` of frames() is now the one to show.
    void frameShown(int k);
    // The user set how long a sheet's frame shows.
    void frameDelayChanged(int milliseconds);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // One row where the width holds it, else one part under another, so a narrow preview (a dock
    // beside the main window on a small screen) never has to grow for the player.
    void arrange();
    // Makes frame `k` (round the loop) the one shown and numbers it.
    void showFrame(int k);
    // Starts the timer for the frame shown, when playing.
    void scheduleNextFrame();

    QBoxLayout* parts_ = nullptr; // the buttons, the number, and the speed
    QBoxLayout* speed_ = nullptr; // "速さ:" and its box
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
