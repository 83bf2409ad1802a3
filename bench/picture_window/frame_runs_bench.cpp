// The window's frame conversions against the command line's on the same frames, in one run:
//  - "変換" on a 64 x 64 box split into 4096 one-pixel frames, against --rect 0,0,64,64 --frame-size 1,1;
//  - "すべてのコマで変換" on a 783-frame GIF, against --image-frame all;
//  - a font's 2,965 JIS level-1 kanji (Shinonome's shnmk16) opened with "フォントを開く…" and
//    converted with "変換", against --font with the same characters. The time the font takes to open
//    (off the window's thread) is also printed alone.
// The window's time runs from the press to the text in the result window, the command line's over a
// whole run in this process writing to a file. After the benchmarks, each pair's ratio (window time
// over command-line time) is printed; the window should cost at most 1.5 times the command line.
#include "Form1.h"
#include "Form2.h"
#include "cli_run.h"
#include "conversion_runs.h"
#include "font_choice.h"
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

#include <iconv.h>
#include <sys/resource.h>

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
const QString kKanjiFont = QStringLiteral("/usr/share/fonts/X11/misc/shnmk16.pcf.gz");
QString kanjiPath; // JIS X 0208's level-1 kanji as a UTF-8 text
std::map<std::string, double> openSeconds;

// Mean seconds per run of each case, in the window and on the command line, for the ratios.
std::map<std::string, double> windowSeconds;
std::map<std::string, double> cliSeconds;
std::map<std::string, double> textBoxSeconds;

void noteSeconds(std::map<std::string, double>& into, const benchmark::State& state, const std::string& name,
                 double total) {
    if (state.iterations() > 0) {
        into[name] = total / static_cast<double>(state.iterations());
    }
}

// The UTF-8 text of JIS X 0208's level-1 kanji: rows 16 to 47, row 47 ending at its 51st cell.
QByteArray levelOneKanji() {
    std::string euc;
    for (int row = 0x30; row <= 0x4F; ++row) {
        for (int cell = 0x21; cell <= (row == 0x4F ? 0x53 : 0x7E); ++cell) {
            // EUC-JP holds a JIS X 0208 code as its two bytes with the high bit set.
            euc += std::string(1, static_cast<char>(row | 0x80)) + static_cast<char>(cell | 0x80);
        }
    }
    const iconv_t convert = iconv_open("UTF-8", "EUC-JP");
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    QByteArray utf8(static_cast<qsizetype>(euc.size() * 2), '\0');
    char* in = euc.data();
    std::size_t inLeft = euc.size();
    char* out = utf8.data();
    std::size_t outLeft = static_cast<std::size_t>(utf8.size());
    const bool done = iconv(convert, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(convert);
    utf8.resize(utf8.size() - static_cast<qsizetype>(outLeft));
    return done ? utf8 : QByteArray();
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
    if (!gif.open(QIODevice::WriteOnly) || gif.write(trimconv::image_files::animatedGif(64, 48, frames)) <= 0) {
        return false;
    }
    kanjiPath = folder->filePath(QStringLiteral("kanji.txt"));
    QFile kanji(kanjiPath);
    return kanji.open(QIODevice::WriteOnly) && kanji.write(levelOneKanji()) > 0;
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

// Of a window run's time, what the result window's text box takes to hold the text it shows: a
// cost the command line, which writes a file, does not have.
void noteTextBox(trimconv::Form1& form, const std::string& name) {
    const std::string text = form.form2()->resultText();
    double shown = 0;
    for (int i = 0; i < 5; ++i) {
        form.form2()->setResultText(std::string());
        const auto start = std::chrono::steady_clock::now();
        form.form2()->setResultText(text);
        shown += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    textBoxSeconds[name] = shown / 5;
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
    const std::string text = form->form2()->resultText();
    if (text.find("Name_4095") == std::string::npos) {
        state.SkipWithError("the frames were not converted");
    }
    noteSeconds(windowSeconds, state, "split", total);
    noteTextBox(*form, "split");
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

void BM_windowFont(benchmark::State& state) {
    if (!QFile::exists(kKanjiFont)) {
        state.SkipWithError("shnmk16 is missing: scripts/install-deps.sh --bench installs it");
        return;
    }
    // The window starts on a picture, as it always does, and the font takes its place.
    auto form = openWindow(sheetPath);
    if (!form) {
        state.SkipWithError("the picture did not open");
        return;
    }
    trimconv::FontChoice choice;
    choice.path = kKanjiFont;
    choice.chars.clear();
    choice.charsFile = kanjiPath;
    double total = 0;
    double opening = 0;
    for (auto _ : state) {
        const double run = timeRun(*form, [&] {
            const auto start = std::chrono::steady_clock::now();
            QSignalSpy opened(form.get(), &trimconv::Form1::fontOpenEnded);
            if (form->openFont(choice) && opened.wait(60000)) {
                opening += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                form->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
            }
        });
        if (run < 0) {
            state.SkipWithError("the run did not end");
            return;
        }
        state.SetIterationTime(run);
        total += run;
    }
    if (form->form2()->resultText().find("Name_2964") == std::string::npos) {
        state.SkipWithError("the glyphs were not converted");
    }
    noteSeconds(windowSeconds, state, "font", total);
    noteSeconds(openSeconds, state, "font", opening);
    noteTextBox(*form, "font");
}

void BM_cliFont(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        const double run = timeCli({QStringLiteral("--font"), kKanjiFont, QStringLiteral("--chars-from"), kanjiPath});
        if (run < 0) {
            state.SkipWithError("trimconv-cli failed");
            return;
        }
        state.SetIterationTime(run);
        total += run;
    }
    noteSeconds(cliSeconds, state, "font", total);
}

BENCHMARK(BM_windowSplit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_cliSplit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_windowEveryFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_cliEveryFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_windowFont)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_cliFont)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
            if (const auto open = openSeconds.find(name); open != openSeconds.end()) {
                std::printf("%s: of the window's, opening the font %.3f s\n", name.c_str(), open->second);
            }
            if (const auto box = textBoxSeconds.find(name); box != textBoxSeconds.end()) {
                std::printf("%s: of the window's, the text box holding the text %.3f s; without it, ratio %.2f\n",
                            name.c_str(), box->second, (window - box->second) / cli->second);
            }
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident size of the whole benchmark: %ld MB\n", usage.ru_maxrss / 1024);
    return 0;
}
