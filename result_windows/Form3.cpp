#include "Form3.h"

#include "window_layout.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>
#include <QWindow>

#include <algorithm>

namespace trimconv {

void ProgressBar::paintEvent(QPaintEvent* event) {
    QProgressBar::paintEvent(event);
    paintedValue_ = value();
}

Form3::Form3(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(tr("変換状況"));
    setFixedSize(twipsToPixels(4680), twipsToPixels(615));

    ProgressBar1 = new ProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    placeInTwips(*ProgressBar1, 120, 120, 4455, 375);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setToolTip(tr("変換の進み具合"));

    stopButton = new QPushButton(tr("中止"), this);
    stopButton->setObjectName(QStringLiteral("stopButton"));
    placeInTwips(*stopButton, 3375, 615, 1200, 375);
    stopButton->setToolTip(tr("変換をやめます。それまでのコマは書きません"));
    stopButton->hide();
    connect(stopButton, &QPushButton::clicked, this, &Form3::stopRequested);
}

void Form3::setStoppable(bool stoppable) {
    stoppable_ = stoppable;
    stopButton->setVisible(stoppable);
    // The button takes a row under the bar; a run that cannot stop keeps the window as it was.
    setFixedSize(twipsToPixels(4680), twipsToPixels(stoppable ? 1110 : 615));
}

void Form3::showRunValue(int value) {
    ProgressBar1->setValue(std::clamp(value, ProgressBar1->minimum(), ProgressBar1->maximum()));
}

void Form3::closeEvent(QCloseEvent* event) {
    if (stoppable_) {
        emit stopRequested();
    }
    QWidget::closeEvent(event);
}

void Form3::keyPressEvent(QKeyEvent* event) {
    if (stoppable_ && event->key() == Qt::Key_Escape) {
        emit stopRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form3::setProgressMaximum(int maximum) {
    ProgressBar1->setMaximum(maximum < 0 ? 0 : maximum);
}

void Form3::setProgressValue(float value) {
    // The bar shows whole steps; most calls during a run do not change them and cost nothing.
    int shown = 0;
    if (value >= static_cast<float>(ProgressBar1->maximum())) {
        shown = ProgressBar1->maximum();
    } else if (value > 0.0F) { // also false for NaN
        shown = static_cast<int>(value);
    }
    if (shown == ProgressBar1->value()) {
        return;
    }
    // The bar would repaint itself on most changes; the window decides when instead.
    ProgressBar1->setUpdatesEnabled(false);
    ProgressBar1->setValue(shown);
    ProgressBar1->setUpdatesEnabled(true);
    if (!isVisible()) {
        return;
    }
    const bool due = !sinceRepaint_.isValid() || shown == ProgressBar1->maximum() ||
                     sinceRepaint_.elapsed() >= minRepaintIntervalMs_;
    if (!due) {
        return;
    }
    sinceRepaint_.start();
    // The run holds the event loop, so the change is painted here or not at all. A window just
    // shown paints nothing until the window system has exposed it: take that news in, and
    // nothing the user did, so that no second run can start inside this one.
    if (!isExposed()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (isExposed() && ProgressBar1->paintedValue() != shown) {
        ProgressBar1->repaint();
    }
}

void Form3::showProgress() {
    sinceRepaint_.invalidate();
    show();
    raise();
}

bool Form3::isExposed() const {
    const QWindow* window = windowHandle();
    return window != nullptr && window->isExposed();
}

void Form3::hideProgress() {
    hide();
}

} // namespace trimconv
