// A sprite sheet converted frame by frame against the same box converted whole: 256 frames of
// 32 x 32 over a 512 x 512 box, both targets and both modes. Each frame is a single conversion of
// its own, so the frames may cost at most a little more than the whole box (the target is 1.3x).
#include "change.h"
#include "frame_grid.h"
#include "synthetic_view.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kSide = 512;

// Takes each block as the command line does: one at a time, never appended to the ones before.
class BlockSink final : public trimconv::ResultSink {
public:
    [[nodiscard]] std::string resultText() const override { return {}; }
    void setResultText(std::string text) override { bytes += text.size(); }
    void showResult() override {}
    std::size_t bytes = 0;
};

trimconv::ConversionSettings settingsOf(const benchmark::State& state) {
    trimconv::ConversionSettings settings;
    settings.Target = static_cast<std::int16_t>(state.range(0));
    settings.ColorMode = static_cast<std::int16_t>(state.range(1));
    return settings;
}

void BM_wholeBox(benchmark::State& state) {
    static const bench::SyntheticView view(kSide);
    const trimconv::ConversionSettings settings = settingsOf(state);
    trimconv::NoProgress progress;
    for (auto _ : state) {
        BlockSink sink;
        trimconv::Selection sel = trimconv::selectionOf({0, 0, kSide, kSide});
        trimconv::change(sel, settings, view, progress, sink);
        benchmark::DoNotOptimize(sink.bytes);
    }
}

void BM_frames(benchmark::State& state) {
    static const bench::SyntheticView view(kSide);
    const trimconv::ConversionSettings settings = settingsOf(state);
    trimconv::NoProgress progress;
    trimconv::FrameGrid grid;
    grid.width = 32;
    grid.height = 32;
    trimconv::FrameLayout layout;
    if (trimconv::layFrames({0, 0, kSide, kSide}, grid, layout).fault != trimconv::FrameFault::None ||
        layout.count != 256) {
        state.SkipWithError("the grid does not give 256 frames");
        return;
    }
    for (auto _ : state) {
        BlockSink sink;
        trimconv::changeFrames(layout, settings, view, progress, sink);
        benchmark::DoNotOptimize(sink.bytes);
    }
}

// Arguments: Target (0 Ruputer, 1 C-Bit), ColorMode (0 MMP, 1 TCP).
BENCHMARK(BM_wholeBox)->ArgsProduct({{0, 1}, {0, 1}})->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_frames)->ArgsProduct({{0, 1}, {0, 1}})->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace
