// Times RefreshView on a 256 x 256 and a 16384 x 16384 image: the cost should follow the view, not
// the image. The 16384 run also reports the process's peak memory against the image's decoded size.
#include "Form1.h"
#include "picture_view.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

std::map<int, QString> imagePaths;

// Writes a 24-bit BMP a row at a time, so making the largest image costs no memory.
bool writeBmp(const QString& path, int side) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const std::int64_t rowBytes = (static_cast<std::int64_t>(side) * 3 + 3) / 4 * 4;
    const std::int64_t fileSize = 54 + rowBytes * side;
    std::array<unsigned char, 54> header{};
    auto put32 = [&header](int at, std::int64_t v) {
        for (int i = 0; i < 4; ++i) {
            header[static_cast<std::size_t>(at + i)] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
        }
    };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, fileSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, side);
    put32(22, side);
    header[26] = 1;
    header[28] = 24;
    put32(34, rowBytes * side);
    if (file.write(reinterpret_cast<const char*>(header.data()), 54) != 54) {
        return false;
    }
    std::vector<char> row(static_cast<std::size_t>(rowBytes), 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            row[static_cast<std::size_t>(x) * 3 + 0] = static_cast<char>(x * 7 + y);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<char>(y * 3);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<char>(x ^ y);
        }
        if (file.write(row.data(), rowBytes) != rowBytes) {
            return false;
        }
    }
    return true;
}

// One window at a time, kept across the benchmark's repeated calls so the image loads once.
std::unique_ptr<trimconv::Form1> window;
int windowSide = 0;

trimconv::Form1* windowFor(int side) {
    if (windowSide != side) {
        window.reset();
        windowSide = 0;
        trimconv::Form1Services services = trimconv::Form1Services::standard();
        services.chooseImage = [](QWidget*) { return QString(); };
        window = std::make_unique<trimconv::Form1>(services);
        // The image decodes off the window thread; wait for it here.
        bool loaded = false;
        QEventLoop decoding;
        QObject::connect(window.get(), &trimconv::Form1::imageOpenEnded, &decoding, [&](bool ok) {
            loaded = ok;
            decoding.quit();
        });
        if (window->openImage(imagePaths.at(side))) {
            decoding.exec();
        }
        if (!loaded) {
            window.reset();
            return nullptr;
        }
        windowSide = side;
    }
    return window.get();
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

// Each iteration scrolls both bars to a new place, which runs RefreshView once per bar change;
// the places hop about so the largest image's rows are not all in the cache.
void BM_RefreshView(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    trimconv::Form1* form = windowFor(side);
    if (form == nullptr) {
        state.SkipWithError("the image did not open");
        return;
    }
    auto* HScroll1 = form->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    auto* VScroll1 = form->findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    const auto* Picture1 = form->findChild<trimconv::PictureView*>(QStringLiteral("Picture1"));
    const int hMax = HScroll1->maximum();
    const int vMax = VScroll1->maximum();
    std::int64_t step = 0;
    for (auto _ : state) {
        ++step;
        HScroll1->blockSignals(true);
        HScroll1->setValue(static_cast<int>((step * 7919) % (hMax + 1)));
        HScroll1->blockSignals(false);
        VScroll1->setValue(static_cast<int>((step * 104729) % (vMax + 1)));
        form->RefreshView();
        benchmark::DoNotOptimize(Picture1->backing().constBits());
    }
    // Two RefreshView calls an iteration: the scroll change and the direct one.
    state.SetItemsProcessed(state.iterations() * 2);
    const double decodedMiB = static_cast<double>(side) * side * 4 / (1024.0 * 1024.0);
    state.counters["decoded_MiB"] = decodedMiB;
    state.counters["peak_MiB"] = peakMiB();
    state.counters["limit_MiB"] = 1.3 * decodedMiB + 100;
}
BENCHMARK(BM_RefreshView)->Arg(256)->Arg(16384)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QTemporaryDir dir;
    for (const int side : {256, 16384}) {
        const QString path = dir.filePath(QStringLiteral("bench-%1.bmp").arg(side));
        if (!writeBmp(path, side)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
        imagePaths[side] = path;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.reset();
    return 0;
}
