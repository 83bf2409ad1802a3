// The window's frame conversions against the command line's on the same frames, in one run:
//  - "変換" on a 64 x 64 box split into 4096 one-pixel frames, against --rect 0,0,64,64 --frame-size 1,1;
//  - "すべてのコマで変換" on a 783-frame GIF, against --image-frame all.
// The window's time runs from the press to the text in the result window, the command line's over a
// whole run in this process writing to a file. After the benchmarks, each pair's ratio (window time
// over command-line time) is printed; the window should cost at most 1.5 times the command line.
#include "Form1.h"
#include "Form2.h"
#include "cli_run.h"
#include "conversion_runs.h"
#include "gui_picture_module.h"
#include "image_files.h"
#include "picture_module_loader.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

QTemporaryDir* folder = nullptr;
QString sheetPath;
QString gifPath;
constexpr int kGifFrames = 783;

// Mean seconds per run of each case, in the window and on the command line, for the ratios.
std::map<std::string, double> windowSeconds;
std::map<std::string, double> cliSeconds;

void noteSeconds(std::map<std::string, double>& into, const benchmark::State& state, const std::string& name,
                 double total) {
    if (state.iterations() > 0) {
        into[name] = total / static_cast<double>(state.iterations());
    }
}

bool writeFiles() {
    QImage sheet(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            sheet.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 3) & 255, (x ^ y) & 255));
        }
    }
    sheetPath = folder->filePath(QStringLiteral("sheet.bmp"));
    if (!sheet.save(sheetPath)) {
        return false;
    }
    std::vector<trimconv::image_files::GifFrame> frames;
    for (int k = 0; k < kGifFrames; ++k) {
        std::vector<unsigned char> indices;
        for (int i = 0; i < 64 * 48; ++i) {
            indices.push_back(static_cast<unsigned char>((i * 7 + k + i / 64) % 4));
        }
        frames.push_back({0, 0, 64, 48, 1, -1, 4, indices});
    }
    gifPath = folder->filePath(QStringLiteral("walk.gif"));
    QFile gif(gifPath);
    return gif.open(QIODevice::WriteOnly) && gif.write(trimconv::image_files::animatedGif(64, 48, frames)) > 0;
}

// A main window on `path` whose dialogs answer the box and the grid without asking.
std::unique_ptr<trimconv::Form1> openWindow(const QString& path) {
    trimconv::Form1Services services = trimconv::Form1Services::standard();
    services.chooseImage = [path](QWidget*) { return path; };
    services.chooseBox = [](QWidget*, const QRect&, const QSize&) { return std::optional<QRect>(QRect(0, 0, 64, 64)); };
    services.chooseFrames = [](QWidget*, const trimconv::FrameGrid&, const QRect&, const QSize&) {
        trimconv::FrameGrid grid;
        grid.width = 1;
        grid.height = 1;
        return std::optional<trimconv::FrameGrid>(grid);
    };
    auto form = std::make_unique<trimconv::Form1>(services);
    QSignalSpy opened(form.get(), &trimconv::Form1::imageOpenEnded);
    if (form->loading() && !opened.wait(60000)) {
        return nullptr;
    }
    return form;
}

QAction* action(const trimconv::Form1& form, const char* name) {
    return form.findChild<QAction*>(QString::fromLatin1(name));
}

// Presses `press` and waits for the run to deliver; the seconds it took.
double timeRun(trimconv::Form1& form, const std::function<void()>& press) {
    form.form2()->setResultText(std::string());
    QSignalSpy idle(&form.conversionRuns(), &trimconv::ConversionRuns::idle);
    const auto start = std::chrono::steady_clock::now();
    press();
    if (!idle.wait(600000)) {
        return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double timeCli(const QStringList& args) {
    const QString output = folder->filePath(QStringLiteral("out.asm"));
    std::FILE* err = std::tmpfile();
    const auto start = std::chrono::steady_clock::now();
    const int status = trimconv::runCli(
        QStringList{QStringLiteral("trimconv-cli")} + args << QStringLiteral("--output") << output, stdout, err);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fclose(err);
    return status == 0 ? elapsed : -1;
}

void BM_windowSplit(benchmark::State& state) {
    auto form = openWindow(sheetPath);
    if (!form) {
        state.SkipWithError("the picture did not open");
        return;
    }
    action(*form, "mnuSetBox")->trigger();
    action(*form, "mnuSplitFrames")->trigger();
    double total = 0;
    for (auto _ : state) {
        const double run =
            timeRun(*form, [&form] { form->findChild<QPushButton*>(QStringLiteral("Command3"))->click(); });
        if (run < 0) {
            state.SkipWithError("the run did not end");
            return;
        }
        state.SetIterationTime(run);
        total += run;
    }
    if (form->form2()->resultText().find("Name_4095") == std::string::npos) {
        state.SkipWithError("the frames were not converted");
    }
    noteSeconds(windowSeconds, state, "split", total);
}

void BM_cliSplit(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        const double run = timeCli({QStringLiteral("--rect"), QStringLiteral("0,0,64,64"),
                                    QStringLiteral("--frame-size"), QStringLiteral("1,1"), sheetPath});
        if (run < 0) {
            state.SkipWithError("trimconv-cli failed");
            return;
        }
        state.SetIterationTime(run);
        total += run;
    }
    noteSeconds(cliSeconds, state, "split", total);
}

void BM_windowEveryFrame(benchmark::State& state) {
    auto form = openWindow(gifPath);
    if (!form) {
        state.SkipWithError("the GIF did not open");
        return;
    }
    // The frames are counted in the background.
    QSignalSpy counted(&form->document(), &trimconv::PictureDocument::changed);
    while (form->document().frameCount() == 0 && counted.wait(60000)) {
    }
    action(*form, "mnuSelectAll")->trigger();
    double total = 0;
    for (auto _ : state) {
        const double run = timeRun(*form, [&form] { action(*form, "mnuConvertEvery")->trigger(); });
        if (run < 0) {
            state.SkipWithError("the run did not end");
            return;
        }
        state.SetIterationTime(run);
        total += run;
    }
    if (form->form2()->resultText().find("Name_782") == std::string::npos) {
        state.SkipWithError("the frames were not converted");
    }
    noteSeconds(windowSeconds, state, "every frame", total);
}

void BM_cliEveryFrame(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        const double run = timeCli({QStringLiteral("--image-frame"), QStringLiteral("all"), gifPath});
        if (run < 0) {
            state.SkipWithError("trimconv-cli failed");
            return;
        }
        state.SetIterationTime(run);
        total += run;
    }
    noteSeconds(cliSeconds, state, "every frame", total);
}

BENCHMARK(BM_windowSplit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_cliSplit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_windowEveryFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_cliEveryFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The command line's decoders are linked in: no module lies beside a benchmark to load.
    trimconv::usePictureModule(trimconv::guiPictureModule());
    QTemporaryDir dir;
    folder = &dir;
    // The window remembers its settings; the benchmark keeps them out of the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
    if (!dir.isValid() || !writeFiles()) {
        std::fprintf(stderr, "could not write the benchmark's pictures\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, window] : windowSeconds) {
        const auto cli = cliSeconds.find(name);
        if (cli != cliSeconds.end() && cli->second > 0) {
            std::printf("%s: window %.3f s, command line %.3f s, ratio %.2f\n", name.c_str(), window, cli->second,
                        window / cli->second);
        }
    }
    return 0;
}
