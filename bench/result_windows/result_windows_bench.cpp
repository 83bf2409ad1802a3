// Run with the offscreen platform (set here unless QT_QPA_PLATFORM says otherwise) or under Xvfb.
#include "Form2.h"
#include "Form3.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using namespace trimconv;

// Stripes of all four levels, so every plane byte varies.
class StripedView : public PixelSource {
public:
    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override {
        static constexpr std::int32_t greys[] = {0x000000, 0x646464, 0xC8C8C8, 0xFFFFFF};
        return greys[((x / 4) + (y / 8)) % 4];
    }
};

// 1000 x 600 cells, far past any view: 75000 bytes a plane.
Selection longBox() {
    Selection sel;
    sel.StartX = 0;
    sel.StartY = 0;
    sel.EndX = 1000;
    sel.EndY = 600;
    sel.SelState = 1;
    return sel;
}

void runConversions(benchmark::State& state, ProgressDisplay& progress, Form2& form2) {
    const StripedView view;
    ConversionSettings settings;
    settings.ColorMode = static_cast<std::int16_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        form2.setResultText(std::string()); // every run starts from an empty result window
        // Between two presses of "変換" the event loop runs: windows hidden at the end of the last
        // run are really gone, and the progress window has to be put on screen anew.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        Selection sel = longBox();
        change(sel, settings, view, progress, form2);
    }
    state.counters["bytes"] = static_cast<double>(form2.resultText().size());
}

void BM_LongRunRealProgress(benchmark::State& state) {
    Form2 form2;
    Form3 form3;
    runConversions(state, form3, form2);
}

void BM_LongRunNoProgress(benchmark::State& state) {
    Form2 form2;
    NoProgress none;
    runConversions(state, none, form2);
}

// The offscreen platform cannot raise windows and says so on every run; keep the table readable.
void quietRaiseWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support raise()"))) {
        return;
    }
    qt_message_output(type, context, message);
}

} // namespace

// Argument: colour mode, 0 MMP (one plane), 1 TCP (two planes).
BENCHMARK(BM_LongRunRealProgress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LongRunNoProgress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(quietRaiseWarnings);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
