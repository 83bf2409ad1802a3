// The conversion run on a 4096 x 4096 selection, both targets and both modes, and reading such a
// text back.
#include "change.h"
#include "data_decoder.h"
#include "synthetic_view.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kSide = 4096;

void BM_change(benchmark::State& state) {
    static const bench::SyntheticView view(kSide);
    trimconv::ConversionSettings settings;
    settings.Target = static_cast<std::int16_t>(state.range(0));
    settings.ColorMode = static_cast<std::int16_t>(state.range(1));
    trimconv::NoProgress progress;
    trimconv::KeptText sink;
    for (auto _ : state) {
        sink.text = std::string(); // every run starts from an empty result window
        trimconv::Selection sel;
        sel.StartX = 0;
        sel.StartY = 0;
        sel.EndX = static_cast<std::int16_t>(kSide);
        sel.EndY = static_cast<std::int16_t>(kSide);
        sel.SelState = 1;
        trimconv::change(sel, settings, view, progress, sink);
        benchmark::DoNotOptimize(sink.text.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);                               // cells
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sink.text.size())); // text
    state.SetLabel(std::string(settings.Target == 0 ? "ruputer" : "c-bit") + " " +
                   (settings.ColorMode == 0 ? "mmp" : "tcp"));
}

// Reading back the C-Bit TCP text of the whole 4096 x 4096 view (about 22 MB), as the command line's
// decoder does before it writes the picture.
void BM_decode(benchmark::State& state) {
    static const std::string text = [] {
        static const bench::SyntheticView view(kSide);
        trimconv::ConversionSettings settings;
        settings.Target = 1;
        settings.ColorMode = 1;
        trimconv::Selection sel;
        sel.StartX = 0;
        sel.StartY = 0;
        sel.EndX = static_cast<std::int16_t>(kSide);
        sel.EndY = static_cast<std::int16_t>(kSide);
        sel.SelState = 1;
        trimconv::NoProgress progress;
        trimconv::KeptText sink;
        trimconv::change(sel, settings, view, progress, sink);
        return sink.text;
    }();
    for (auto _ : state) {
        const trimconv::DecodedBlock decoded = trimconv::decodeBlock(text, std::nullopt);
        if (!decoded.block || decoded.block->image.levels.size() != std::size_t{kSide} * kSide) {
            state.SkipWithError("the text did not read back");
            break;
        }
        benchmark::DoNotOptimize(decoded.block->image.levels.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);                          // cells
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size())); // text
    state.SetLabel("c-bit tcp");
}

} // namespace

BENCHMARK(BM_change)
    ->ArgNames({"target", "mode"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_decode)->Unit(benchmark::kMillisecond);
