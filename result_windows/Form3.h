#pragma once

#include "change.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QWidget>

class QPushButton;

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

    // A run that can be stopped (frames converted on a worker) shows "中止" under the bar; pressing
    // it, Esc, or closing the window asks for the stop.
    void setStoppable(bool stoppable);
    [[nodiscard]] bool stoppable() const { return stoppable_; }
    // The bar of a run that leaves the event loop free: painted as any widget is, no forcing.
    void showRunValue(int value);

    // Shortest time between two repaints of the bar during a run (the last step is always painted),
    // so that painting stays a small part of even a short run.
    void setMinRepaintInterval(int milliseconds) { minRepaintIntervalMs_ = milliseconds; }

    ProgressBar* ProgressBar1 = nullptr;
    QPushButton* stopButton = nullptr; // "中止"

signals:
    void stopRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] bool isExposed() const;

    bool stoppable_ = false;
    int minRepaintIntervalMs_ = 25;
    QElapsedTimer sinceRepaint_; // invalid until the first repaint of a run
};

} // namespace trimconv
