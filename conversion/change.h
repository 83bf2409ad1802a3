#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace trimconv {

// Colour at a view point, in whole view pixels: 0x00BBGGRR, or -1 outside the surface.
class PixelSource {
public:
    virtual ~PixelSource() = default;
    [[nodiscard]] virtual std::int32_t colorAt(std::int32_t x, std::int32_t y) const = 0;
};

// The progress window as the run sees it.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressValue(float value) = 0;
    virtual void showProgress() = 0;
    virtual void hideProgress() = 0;
};

// For runs nobody watches: batch conversion, tests, benchmarks.
class NoProgress final : public ProgressDisplay {
public:
    void setProgressMaximum(int) override {}
    void setProgressValue(float) override {}
    void showProgress() override {}
    void hideProgress() override {}
};

// The result window as the run sees it. Text is UTF-8 with CR LF line ends, byte for byte.
class ResultSink {
public:
    virtual ~ResultSink() = default;
    [[nodiscard]] virtual std::string resultText() const = 0;
    virtual void setResultText(std::string text) = 0;
    virtual void showResult() = 0;
};

// Keeps the text, for runs with no result window: tests, fuzz targets, benchmarks.
class KeptText final : public ResultSink {
public:
    [[nodiscard]] std::string resultText() const override { return text; }
    void setResultText(std::string value) override { text = std::move(value); }
    void showResult() override { shown = true; }

    std::string text;
    bool shown = false;
};

// The main window's selection variables, in cell units. StartX = -1 means no selection.
// SelState: 0 none, -1 drawing, 1 complete.
struct Selection {
    std::int16_t StartX = -1;
    std::int16_t StartY = -1;
    std::int16_t EndX = 0;
    std::int16_t EndY = 0;
    std::int16_t SelState = 0;
};

struct ConversionSettings {
    std::int16_t Zoom = 4;
    std::int16_t Target = 0;    // 0 Ruputer, 1 C-Bit
    std::int16_t ColorMode = 0; // 0 MMP (one plane), 1 TCP (two planes)
    std::string name = "Name";  // label name, UTF-8, used exactly as given
};

// Runs one conversion: normalizes the corners in `sel` (written back), samples every selected
// cell through `pixels`, and appends the block plus CR LF CR LF to `sink`. Does nothing unless a
// complete selection at least one cell wide and high exists.
void change(Selection& sel, const ConversionSettings& settings, const PixelSource& pixels, ProgressDisplay& progress,
            ResultSink& sink);

// Hexadecimal in the assembler's style: Flag = 0 gives "0x" and the two lowest digits,
// Flag != 0 gives the three lowest digits and "h". Data is taken as its 16-bit pattern.
[[nodiscard]] std::string BinHex(std::int32_t Data, std::int16_t Flag);

// Selection size in cells and bytes. Computed in wide integers: a plane can hold far more than
// 32767 bytes when a box is dragged far past the view.
struct PlaneShape {
    std::int64_t width = 0;  // W = XMax + 1
    std::int64_t height = 0; // H = YMax + 1
    [[nodiscard]] std::int64_t fullBands() const { return (height - 1) / 8; }
    [[nodiscard]] std::int64_t bands() const { return fullBands() + 1; }
    [[nodiscard]] std::int64_t bytes() const { return width * bands(); }
    [[nodiscard]] std::int64_t lastIndex() const { return bytes() - 1; }
};

// The two bit planes of a selection: element i * W + j is band i, column j; bit k is row 8i + k.
struct Planes {
    std::vector<std::uint8_t> plane0; // low bit of the darkness level; the only plane in MMP
    std::vector<std::uint8_t> plane1; // high bit of the darkness level
};

// Darkness bits of one colour: bit 0 for plane 0, bit 1 for plane 1. Only the red component counts.
[[nodiscard]] constexpr unsigned darknessBits(std::int32_t color) {
    const unsigned m = static_cast<unsigned>(color & 255) / 80;
    return ((m & 1U) == 0 ? 1U : 0U) | ((m & 2U) == 0 ? 2U : 0U);
}

// The start of the block: label and size lines for the target, without a final line end.
[[nodiscard]] std::string buildHeader(const std::string& name, std::int64_t XMax, std::int64_t YMax,
                                      std::int16_t Target);

// Appends the data lines of one plane, `valuesPerLine` values a line. Before byte j the progress
// value is set to progressBase + j / LastIndex * progressSpan (progressBase when LastIndex is 0);
// pass nullptr for no progress.
void writePlane(std::string& Src, const std::vector<std::uint8_t>& plane, int valuesPerLine, std::int16_t Target,
                ProgressDisplay* progress, double progressBase, double progressSpan);

} // namespace trimconv
