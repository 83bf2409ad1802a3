#include "Form3.h"

#include "form2_resize.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QWindow>

namespace trimconv {

void ProgressBar::paintEvent(QPaintEvent* event) {
    QProgressBar::paintEvent(event);
    paintedValue_ = value();
}

Form3::Form3(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("変換状況"));
    setFixedSize(twipsToPixels(4680), twipsToPixels(615));

    ProgressBar1 = new ProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(twipsToPixels(120), twipsToPixels(120), twipsToPixels(4455), twipsToPixels(375));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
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
    ProgressBar1->setValue(shown);
    // The run holds the event loop, so the change is painted here or not at all.
    if (ProgressBar1->isVisible() && ProgressBar1->paintedValue() != shown) {
        ProgressBar1->repaint();
    }
}

void Form3::showProgress() {
    show();
    raise();
    // The run keeps the event loop until it ends, and a window that has not been exposed yet
    // paints nothing. Let the window system expose it first; user input stays queued, so no
    // second run can start inside this one.
    QElapsedTimer waited;
    waited.start();
    while (!isExposed() && waited.elapsed() < kExposeWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!isExposed()) {
            QThread::msleep(1);
        }
    }
}

bool Form3::isExposed() const {
    const QWindow* window = windowHandle();
    return window != nullptr && window->isExposed();
}

void Form3::hideProgress() {
    hide();
}

} // namespace trimconv
