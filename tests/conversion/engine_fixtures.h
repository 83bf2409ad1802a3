#pragma once
// Views, windows and runs the engine's tests share.

#include "change.h"
#include "data_decoder.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace trimconv::fixtures {

inline constexpr std::int32_t kBlack = 0x000000;
inline constexpr std::int32_t kWhite = 0xFFFFFF;

// A view whose colour is a function of the cell; it answers only at offset 2 of a cell, the point
// the run must sample, and reads as mid-grey anywhere else so a stray sample shows in the output.
class CellSource : public PixelSource {
public:
    explicit CellSource(std::function<std::int32_t(std::int32_t, std::int32_t)> cellColor)
        : cellColor_(std::move(cellColor)) {}
    std::int32_t colorAt(std::int32_t x, std::int32_t y) const override {
        ++reads;
        const auto floorDiv = [](std::int32_t v) { return v >= 0 ? v / 4 : -((-v + 3) / 4); };
        if (x - floorDiv(x) * 4 != 2 || y - floorDiv(y) * 4 != 2) {
            return 0x00A0A0A0;
        }
        return cellColor_(floorDiv(x), floorDiv(y));
    }
    mutable std::int64_t reads = 0;

private:
    std::function<std::int32_t(std::int32_t, std::int32_t)> cellColor_;
};

// One log for both windows, so the order between progress and result calls is visible.
struct Recorder : ProgressDisplay, ResultSink {
    std::vector<std::string> log;
    std::string text;
    bool recordValues = true;

    void setProgressMaximum(int maximum) override { log.push_back("max " + std::to_string(maximum)); }
    void setProgressValue(float value) override {
        if (recordValues) {
            std::ostringstream out;
            out << "value " << value;
            log.push_back(out.str());
        }
    }
    void showProgress() override { log.emplace_back("show progress"); }
    void hideProgress() override { log.emplace_back("hide progress"); }
    std::string resultText() const override { return text; }
    void setResultText(std::string newText) override {
        log.emplace_back("set text");
        text = std::move(newText);
    }
    void showResult() override { log.emplace_back("show result"); }
};

inline Selection complete(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    Selection sel;
    sel.StartX = x1;
    sel.StartY = y1;
    sel.EndX = x2;
    sel.EndY = y2;
    sel.SelState = 1;
    return sel;
}

inline ConversionSettings settings(std::int16_t target, std::int16_t colorMode, std::string name = "Name") {
    ConversionSettings s;
    s.Target = target;
    s.ColorMode = colorMode;
    s.name = std::move(name);
    return s;
}

// Runs one conversion into an empty result window and returns the text it gained.
inline std::string convert(Selection sel, const ConversionSettings& s, const PixelSource& pixels) {
    Recorder rec;
    rec.recordValues = false;
    change(sel, s, pixels, rec, rec);
    return rec.text;
}

// A surface of `width` x `height` cells with a colour per cell; outside it the view reads -1.
inline CellSource surface(std::int32_t width, std::int32_t height,
                          std::function<std::int32_t(std::int32_t, std::int32_t)> f) {
    return CellSource([width, height, f = std::move(f)](std::int32_t x, std::int32_t y) {
        return (x < 0 || y < 0 || x >= width || y >= height) ? -1 : f(x, y);
    });
}

// A fault of reading data back as a failing check shows it: the engine holds no words for it.
inline std::string faultSeen(const std::optional<DecodeError>& fault) {
    if (!fault) {
        return "no fault";
    }
    return "decode error kind " + std::to_string(static_cast<int>(fault->kind)) + " at line " +
           std::to_string(fault->line) + (fault->text.empty() ? "" : ", at " + fault->text);
}

} // namespace trimconv::fixtures
