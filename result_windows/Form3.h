#pragma once

#include "change.h"

#include <QProgressBar>
#include <QWidget>

namespace trimconv {

// A bar that remembers the value it last painted, so the window can tell whether a repaint is due.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;
    [[nodiscard]] int paintedValue() const { return paintedValue_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int paintedValue_ = -1;
};

// "変換状況": the progress window the conversion run drives.
class Form3 : public QWidget, public ProgressDisplay {
    Q_OBJECT
public:
    explicit Form3(QWidget* parent = nullptr);

    void setProgressMaximum(int maximum) override;
    void setProgressValue(float value) override;
    void showProgress() override;
    void hideProgress() override;

    ProgressBar* ProgressBar1 = nullptr;

    // How long showProgress waits at most for the window system to put the window on screen.
    static constexpr int kExposeWaitMs = 500;

private:
    [[nodiscard]] bool isExposed() const;
};

} // namespace trimconv
