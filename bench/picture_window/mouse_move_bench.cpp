// Times the selection tool's handling of one mouse move while a 147 x 95 box is drawn, with the
// preview closed and open. Each iteration sends the move and lets the event loop run once, so the
// preview's update and every repaint are part of the figure. The preview open should cost at most
// half again as much as the preview closed. A third run waits for the preview to be redrawn after
// every move, which gives the cost of one redraw (the preview redraws at most once a frame).
#include "Form1.h"
#include "picture_view.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void sendMove(trimconv::PictureView* view, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
}

enum Run { PreviewClosed, PreviewOpen, EveryMoveRedrawn };

void BM_MouseMoveWhileDrawing(benchmark::State& state) {
    const auto run = static_cast<Run>(state.range(0));
    const bool previewOpen = run != PreviewClosed;
    trimconv::Form1Services services = trimconv::Form1Services::standard();
    services.chooseImage = [](QWidget*) { return QString(); };
    auto form = std::make_unique<trimconv::Form1>(services);
    // A picture of every level, a little larger than the view.
    QImage image(160, 100, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int red = (x * 7 + y * 3) % 256;
            image.setPixel(x, y, qRgb(red, y, x));
        }
    }
    form->installImage(image);
    form->findChild<QAction*>(QStringLiteral("mnuPreview"))->setChecked(previewOpen);
    QApplication::processEvents();

    auto* view = form->findChild<trimconv::PictureView*>(QStringLiteral("Picture1"));
    const QPoint origin = view->clientOrigin();
    const QPoint first = origin + QPoint(2, 2);
    sendMove(view, first, Qt::NoButton);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(first), view->mapToGlobal(QPointF(first)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    // The pointer wobbles between cells 147, 95 and 146, 94: the box is 147 x 95 every other move.
    const QPoint corners[2] = {origin + QPoint(147 * 4 + 2, 95 * 4 + 2), origin + QPoint(146 * 4 + 2, 94 * 4 + 2)};
    const auto* redraw = form->findChild<QTimer*>(QStringLiteral("previewTimer"));
    int step = 0;
    for (auto _ : state) {
        sendMove(view, corners[step++ & 1], Qt::LeftButton);
        QApplication::processEvents();
        while (run == EveryMoveRedrawn && redraw != nullptr && redraw->isActive()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(corners[0]), view->mapToGlobal(QPointF(corners[0])),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &release);
    const char* const labels[] = {"preview closed", "preview open", "preview redrawn after every move"};
    state.SetLabel(labels[run]);
}
BENCHMARK(BM_MouseMoveWhileDrawing)
    ->Arg(PreviewClosed)
    ->Arg(PreviewOpen)
    ->Arg(EveryMoveRedrawn)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Opening the preview is remembered; keep that away from the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
