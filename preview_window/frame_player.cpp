/*
 * Plays a list of frames in a loop with a single-shot timer and lets the user step through them or
 * pause. setFrames() stores the frames and their per-frame delays, keeping the current index when
 * the count is unchanged; each later step goes through stepFrame(), which numbers the frame, emits
 * frameShown, and has scheduleNextFrame() restart the timer for that frame's delay. arrange()
 * switches between one row and a column so the least width is the column's.
 */
#include "frame_player.h"

#include "preview_content.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>

namespace trimconv {

FramePlayer::FramePlayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("framePlayer"));
    frameTimer_ = new QTimer(this);
    frameTimer_->setObjectName(QStringLiteral("frameTimer"));
    // Single-shot because frames may wait different times: each timeout steps once and stepFrame()
    // starts the next wait.
    frameTimer_->setSingleShot(true);
    connect(frameTimer_, &QTimer::timeout, this, [this] { stepFrame(1); });
    const auto makeButton = [this](const char* name, QStyle::StandardPixmap icon, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(tip);
        return button;
    };
    backButton_ = makeButton("frameBack", QStyle::SP_MediaSkipBackward, tr("前のコマ"));
    playButton_ = makeButton("framePlay", QStyle::SP_MediaPause, tr("一時停止"));
    forwardButton_ = makeButton("frameForward", QStyle::SP_MediaSkipForward, tr("次のコマ"));
    connect(backButton_, &QToolButton::clicked, this, [this] { stepFrame(-1); });
    connect(forwardButton_, &QToolButton::clicked, this, [this] { stepFrame(1); });
    connect(playButton_, &QToolButton::clicked, this, [this] { setPlaying(!playing_); });
    frameNumber_ = new QLabel(this);
    frameNumber_->setObjectName(QStringLiteral("frameNumber"));
    delay_ = new QSpinBox(this);
    delay_->setObjectName(QStringLiteral("frameDelay"));
    delay_->setRange(kShortestFrameDelay, kLongestFrameDelay);
    delay_->setSingleStep(10);
    delay_->setValue(kDefaultFrameDelay);
    delay_->setSuffix(tr(" ミリ秒"));
    delay_->setToolTip(tr("1 コマを表示する時間"));
    // Narrower than its preferred width where the room is short, down to what shows its value.
    delay_->setSizePolicy(QSizePolicy::Preferred, delay_->sizePolicy().verticalPolicy());
    connect(delay_, &QSpinBox::valueChanged, this, [this](int milliseconds) { emit frameDelayChanged(milliseconds); });
    auto* buttons = new QHBoxLayout;
    // Close together, as a player's buttons are: the column stays narrow.
    buttons->setSpacing(2);
    for (QWidget* control : std::initializer_list<QWidget*>{backButton_, playButton_, forwardButton_}) {
        buttons->addWidget(control);
    }
    buttons->addStretch(1);
    speed_ = new QBoxLayout(QBoxLayout::LeftToRight);
    speed_->addWidget(new QLabel(tr("速さ:"), this));
    speed_->addWidget(delay_);
    speed_->addStretch(1);
    parts_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    parts_->setContentsMargins(0, 0, 0, 0);
    parts_->addLayout(buttons);
    parts_->addWidget(frameNumber_);
    parts_->addStretch(1);
    parts_->addLayout(speed_);
    hide();
}

void FramePlayer::arrange() {
    const auto leastWidth = [this](QBoxLayout::Direction direction) {
        parts_->setDirection(direction);
        speed_->setDirection(direction == QBoxLayout::LeftToRight ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        return parts_->minimumSize().width();
    };
    const int column = leastWidth(QBoxLayout::TopToBottom);
    const int row = leastWidth(QBoxLayout::LeftToRight);
    // The least width is the column's: the layout would otherwise hold the player at the row's.
    setMinimumWidth(column);
    // Measuring the row last left the layout in row direction; with a column of 120 pixels, a row
    // of 300 and a width of 200, the minimum becomes 120 and the parts stack again.
    if (width() < row) {
        leastWidth(QBoxLayout::TopToBottom);
    }
}

void FramePlayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void FramePlayer::setFrames(const QList<QImage>& frames, const QList<int>& delays) {
    // Compared before frames_ is replaced: only a change in count sends the player back to the
    // first frame.
    if (frames.size() != frames_.size()) {
        currentFrame_ = 0;
    }
    frames_ = frames;
    delays_ = delays;
    // The delays are the file's own when it gives them; a sheet's is the speed set here.
    delay_->setEnabled(delays_.isEmpty());
    setVisible(!frames_.isEmpty());
    // With no frames the upper bound is max(0, -1) = 0, so the index becomes 0.
    currentFrame_ = std::clamp(currentFrame_, 0, std::max(0, static_cast<int>(frames_.size()) - 1));
    if (!frames_.isEmpty()) {
        // Numbers the frame without emitting frameShown; the owner shows this frame itself.
        frameNumber_->setText(tr("コマ %1 / %2").arg(currentFrame_ + 1).arg(frames_.size()));
    }
    arrange();
    // A running timer is left alone, so frames arriving while playing do not restart the current
    // frame's wait.
    if (!frameTimer_->isActive()) {
        scheduleNextFrame();
    }
}

void FramePlayer::clear() {
    frames_.clear();
    delays_.clear();
    frameTimer_->stop();
    hide();
}

void FramePlayer::showFrame(int k) {
    if (frames_.isEmpty()) {
        return;
    }
    const int count = static_cast<int>(frames_.size());
    // Wraps both ways: with 5 frames, k = -1 gives ((-1 % 5) + 5) % 5 = 4 and k = 5 gives 0.
    currentFrame_ = ((k % count) + count) % count;
    frameNumber_->setText(tr("コマ %1 / %2").arg(currentFrame_ + 1).arg(count));
    emit frameShown(currentFrame_);
}

void FramePlayer::scheduleNextFrame() {
    // Stopping first makes a manual step start a full wait for the new frame.
    frameTimer_->stop();
    if (!playing_ || frames_.size() < 2) {
        return;
    }
    // delays_ may be shorter than frames_: with delays {50, 80} and three frames, frame 2 waits
    // for the spin box's value.
    const int delay = currentFrame_ < delays_.size() ? delays_.at(currentFrame_) : delay_->value();
    // The floor applies to a file's own delays too, so a delay of 0 still waits
    // kShortestFrameDelay milliseconds.
    frameTimer_->start(std::max(delay, kShortestFrameDelay));
}

void FramePlayer::setPlaying(bool play) {
    playing_ = play;
    playButton_->setIcon(style()->standardIcon(play ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playButton_->setToolTip(play ? tr("一時停止") : tr("再生"));
    scheduleNextFrame();
}

void FramePlayer::stepFrame(int steps) {
    showFrame(currentFrame_ + steps);
    scheduleNextFrame();
}

int FramePlayer::frameDelay() const {
    return delay_->value();
}

// The spin box clamps the value to its range and emits valueChanged when it differs, so
// frameDelayChanged follows.
void FramePlayer::setFrameDelay(int milliseconds) {
    delay_->setValue(milliseconds);
}

} // namespace trimconv
