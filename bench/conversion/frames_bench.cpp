// A sprite sheet converted frame by frame against the same box converted whole: 256 frames of
// 32 x 32 over a 512 x 512 box, both targets and both modes. Each frame is a single conversion of
// its own, so the frames may cost at most a little more than the whole box (the target is 1.3x).
#include "change.h"
#include "frame_grid.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kSide = 512;
constexpr std::int32_t kZoom = 4;

// A gradient with noise, so every level and byte value turns up.
class SyntheticView final : public trimconv::PixelSource {
public:
    SyntheticView() : cells_(static_cast<std::size_t>(kSide) * kSide) {
        std::uint32_t state = 12345;
        for (std::int32_t y = 0; y < kSide; ++y) {
            for (std::int32_t x = 0; x < kSide; ++x) {
                state = state * 1664525U + 1013904223U;
                const auto noise = static_cast<std::int32_t>(state >> 26);
                const std::int32_t red = ((x + y) * 255 / (2 * kSide - 2) + noise - 32 + 256) % 256;
                cells_[static_cast<std::size_t>(y) * kSide + x] = (0x40 << 16) | (0x80 << 8) | red;
            }
        }
    }
    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override {
        if (x < 0 || y < 0 || x >= kSide * kZoom || y >= kSide * kZoom) {
            return -1;
        }
        return cells_[static_cast<std::size_t>(y / kZoom) * kSide + static_cast<std::size_t>(x / kZoom)];
    }

private:
    std::vector<std::int32_t> cells_;
};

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
    static const SyntheticView view;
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
    static const SyntheticView view;
    const trimconv::ConversionSettings settings = settingsOf(state);
    trimconv::NoProgress progress;
    trimconv::FrameGrid grid;
    grid.width = 32;
    grid.height = 32;
    trimconv::FrameLayout layout;
    if (trimconv::layFrames({0, 0, kSide, kSide}, grid, layout) != trimconv::FrameFault::None || layout.count != 256) {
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
