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
    connect(delay_, &QSpinBox::valueChanged, this, [this](int milliseconds) { emit frameDelayChanged(milliseconds); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* control : std::initializer_list<QWidget*>{backButton_, playButton_, forwardButton_, frameNumber_}) {
        row->addWidget(control);
    }
    row->addStretch(1);
    row->addWidget(new QLabel(tr("速さ:"), this));
    row->addWidget(delay_);
    hide();
}

void FramePlayer::setFrames(const QList<QImage>& frames, const QList<int>& delays) {
    if (frames.size() != frames_.size()) {
        currentFrame_ = 0;
    }
    frames_ = frames;
    delays_ = delays;
    // The delays are the file's own when it gives them; a sheet's is the speed set here.
    delay_->setEnabled(delays_.isEmpty());
    setVisible(!frames_.isEmpty());
    currentFrame_ = std::clamp(currentFrame_, 0, std::max(0, static_cast<int>(frames_.size()) - 1));
    if (!frames_.isEmpty()) {
        frameNumber_->setText(tr("コマ %1 / %2").arg(currentFrame_ + 1).arg(frames_.size()));
    }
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
    currentFrame_ = ((k % count) + count) % count;
    frameNumber_->setText(tr("コマ %1 / %2").arg(currentFrame_ + 1).arg(count));
    emit frameShown(currentFrame_);
}

void FramePlayer::scheduleNextFrame() {
    frameTimer_->stop();
    if (!playing_ || frames_.size() < 2) {
        return;
    }
    const int delay = currentFrame_ < delays_.size() ? delays_.at(currentFrame_) : delay_->value();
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

void FramePlayer::setFrameDelay(int milliseconds) {
    delay_->setValue(milliseconds);
}

} // namespace trimconv
