#pragma once

#include "mask.h"
#include "preparation.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trimconv {

// Colour at a view point, in whole view pixels: 0x00BBGGRR, or -1 outside the surface.
class PixelSource {
public:
    virtual ~PixelSource() = default;
    [[nodiscard]] virtual std::int32_t colorAt(std::int32_t x, std::int32_t y) const = 0;

    // The same point with its opacity, for a preparation other than the default: 0xAABBGGRR, the
    // colour not premultiplied, alpha 0 outside the surface. colorAt stays the colour as shown (over
    // white), which the default reads. A source that keeps no alpha need not override this: its
    // colours are opaque.
    [[nodiscard]] virtual std::uint32_t colorWithAlphaAt(std::int32_t x, std::int32_t y) const {
        const std::int32_t color = colorAt(x, y);
        return color == -1 ? 0x00FFFFFFU : (static_cast<std::uint32_t>(color) & 0x00FFFFFFU) | 0xFF000000U;
    }

    // colorAt of `count` points along a row: (x, y), (x + step, y), ... into `out`. The run reads
    // whole rows; a source that can read a row faster than point by point may say so.
    virtual void rowAt(std::int32_t x, std::int32_t y, std::int32_t step, std::size_t count, std::int32_t* out) const {
        for (std::size_t i = 0; i < count; ++i, x += step) {
            out[i] = colorAt(x, y);
        }
    }

    // colorWithAlphaAt of `count` points along a row, as rowAt.
    virtual void rowWithAlphaAt(std::int32_t x, std::int32_t y, std::int32_t step, std::size_t count,
                                std::uint32_t* out) const {
        for (std::size_t i = 0; i < count; ++i, x += step) {
            out[i] = colorWithAlphaAt(x, y);
        }
    }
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
    // Adds `block` after the text. By default the whole text is set anew; a sink that gathers many
    // blocks appends in place, so a run of thousands of frames costs their length, not its square.
    virtual void appendResult(std::string block) {
        std::string text = resultText();
        if (text.empty()) {
            text = std::move(block);
        } else {
            text += block;
        }
        setResultText(std::move(text));
    }
    // Whether the sink takes a block's text in pieces as it is made (appendPiece) instead of whole
    // (appendResult): a sink that writes the text out never holds the largest block whole.
    [[nodiscard]] virtual bool takesPieces() const { return false; }
    // The next piece of the text, for a sink that takes pieces: the pieces of a block, the blank
    // line after it included, come in order before showResult.
    virtual void appendPiece(std::string_view piece) { (void)piece; }
};

// Keeps the text, for runs with no result window: tests, fuzz targets, benchmarks.
class KeptText final : public ResultSink {
public:
    [[nodiscard]] std::string resultText() const override { return text; }
    void setResultText(std::string value) override { text = std::move(value); }
    void showResult() override { shown = true; }
    void appendResult(std::string block) override { text += block; }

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

// View pixels a cell takes: the window's view shows each image pixel at this magnification, and
// the command line, which has no window, reads the image as that view.
inline constexpr std::int16_t kViewZoom = 4;

// The label a conversion is given when nobody names one.
inline constexpr const char* kDefaultLabel = "Name";

struct ConversionSettings {
    std::int16_t Zoom = kViewZoom;
    std::int16_t Target = 0;                // 0 Ruputer, 1 C-Bit
    std::int16_t ColorMode = 0;             // 0 MMP (one plane), 1 TCP (two planes)
    std::string name = kDefaultLabel;       // label name, UTF-8, used exactly as given
    Preparation preparation;                // how colours become levels; the default reads them as always
    MaskPolarity mask = MaskPolarity::None; // a mask block after the data block; the default writes none
};

// Runs one conversion: normalizes the corners in `sel` (written back), samples every selected
// cell through `pixels`, and appends the block plus CR LF CR LF to `sink`; with a mask, then the
// mask block (label NAME_mask) plus CR LF CR LF, written as the one-plane "MMP" block of the same
// target and box for a picture black where the mask's bit is set and white elsewhere. Does nothing
// unless a complete selection at least one cell wide and high exists.
void change(Selection& sel, const ConversionSettings& settings, const PixelSource& pixels, ProgressDisplay& progress,
            ResultSink& sink);

// A table a program indexes beside the blocks (a font's glyph codes and widths): the label line
// and the data lines of `Target`, with its directive, number format and values a line (those of a
// first plane), without the size lines a picture's block has; then CR LF CR LF, as after a block.
[[nodiscard]] std::string tableText(const std::string& label, const std::vector<std::uint8_t>& bytes,
                                    std::int16_t Target);

// Hexadecimal in the assembler's style: Flag = 0 gives "0x" and the two lowest digits,
// Flag != 0 gives the three lowest digits and "h". Data is taken as its 16-bit pattern.
[[nodiscard]] std::string BinHex(std::int32_t Data, std::int16_t Flag);

// The cells of a box as the device shows them, row by row: level 0 is white, 3 black.
struct LevelImage {
    std::int64_t width = 0;           // W, cells
    std::int64_t height = 0;          // H, cells
    std::vector<std::uint8_t> levels; // element y * width + x, each 0..3
    [[nodiscard]] std::uint8_t at(std::int64_t x, std::int64_t y) const {
        return levels[static_cast<std::size_t>(y * width + x)];
    }
};

// What the device shows for the box between the corners of `sel`: the same samples and the same
// planes as `change` (the preview and the text cannot disagree). In TCP a cell's level is
// 2 x (plane 1 bit) + (plane 0 bit); in MMP only plane 0 is written, so a set bit is 3, else 0.
// Corners may come in any order and SelState is not looked at, so a box still being drawn can be
// shown; whether a selection exists at all (StartX = -1) is the caller's question. Corners sharing
// a column or a row give an empty image. Reads one colour per cell; needs W x H bytes and two
// planes of W x B bytes, so the caller bounds the box.
[[nodiscard]] LevelImage deviceLevels(const Selection& sel, const ConversionSettings& settings,
                                      const PixelSource& pixels);

// Which cells of the box between the corners of `sel` a sprite covers (1) and which it leaves to
// the screen (0), row by row as deviceLevels: a cell is covered when its alpha, read through
// colorWithAlphaAt, is at least kOpaqueAlpha, whichever polarity the mask block is written in.
[[nodiscard]] LevelImage coveredCells(const Selection& sel, const PixelSource& pixels, std::int16_t Zoom = kViewZoom);

// A picture of device levels handed over a row at a time from the top, so a writer holds a row,
// not the picture.
class LevelRows {
public:
    virtual ~LevelRows() = default;
    [[nodiscard]] virtual std::int64_t width() const = 0;
    [[nodiscard]] virtual std::int64_t height() const = 0;
    // Whether the rows say which cells a sprite covers; without, every cell is covered.
    [[nodiscard]] virtual bool masked() const = 0;
    // Row y, asked once each from 0 down: a level (0..3) a cell into `levels` and, when masked, 1
    // (covered) or 0 a cell into `covered`; width() of each.
    virtual void row(std::int64_t y, std::uint8_t* levels, std::uint8_t* covered) = 0;
};

// Every row of `rows` from the top into `sink.addRow(levels, covered)`, one row held at a time;
// without a mask every cell reads as covered.
template <typename Sink> void sendRows(LevelRows& rows, Sink& sink) {
    const auto width = static_cast<std::size_t>(rows.width() > 0 ? rows.width() : 0);
    std::vector<std::uint8_t> levels(width);
    std::vector<std::uint8_t> covered(width, 1);
    for (std::int64_t y = 0; y < rows.height(); ++y) {
        rows.row(y, levels.data(), covered.data());
        sink.addRow(levels.data(), covered.data());
    }
}

// deviceLevels and, with `masked`, coveredCells of one box as rows: the levels are kept as the bit
// planes the text is written from (a byte for eight cells a plane), the covered cells read a row at
// a time, so the box's picture is never held whole.
class BoxLevelRows final : public LevelRows {
public:
    BoxLevelRows(const Selection& sel, const ConversionSettings& settings, const PixelSource& pixels, bool masked);
    [[nodiscard]] std::int64_t width() const override { return width_; }
    [[nodiscard]] std::int64_t height() const override { return height_; }
    [[nodiscard]] bool masked() const override { return masked_; }
    void row(std::int64_t y, std::uint8_t* levels, std::uint8_t* covered) override;

private:
    const PixelSource& pixels_;
    std::int64_t left_ = 0;
    std::int64_t top_ = 0;
    std::int64_t width_ = 0;
    std::int64_t height_ = 0;
    std::int16_t Zoom_ = kViewZoom;
    bool twoPlanes_ = false;
    bool masked_ = false;
    std::vector<std::uint8_t> plane0_;
    std::vector<std::uint8_t> plane1_;
    std::vector<std::uint32_t> colors_; // a row of the box's colours
};

// A LevelImage (with its covered cells, when given) as rows.
class LevelImageRows final : public LevelRows {
public:
    explicit LevelImageRows(const LevelImage& levels, const LevelImage* covered = nullptr)
        : levels_(levels), covered_(covered) {}
    [[nodiscard]] std::int64_t width() const override { return levels_.width; }
    [[nodiscard]] std::int64_t height() const override { return levels_.height; }
    [[nodiscard]] bool masked() const override { return covered_ != nullptr; }
    void row(std::int64_t y, std::uint8_t* levels, std::uint8_t* covered) override;

private:
    const LevelImage& levels_;
    const LevelImage* covered_;
};

// Grey of a level on screen (level 0..3): 3 gives 0 (black), 2 gives 85, 1 gives 170, 0 gives 255.
[[nodiscard]] constexpr std::uint8_t levelGrey(int level) {
    return static_cast<std::uint8_t>(255 - 85 * level);
}

// Bytes a block of W x H cells writes: the sizes a preview states beside the picture.
struct BlockSize {
    std::int64_t width = 0;         // W
    std::int64_t height = 0;        // H
    std::int64_t bands = 0;         // B, eight rows to a byte, the last band possibly partial
    std::int64_t bytesPerPlane = 0; // W x B
    int planes = 0;                 // 1 in MMP, 2 in TCP
    [[nodiscard]] std::int64_t bytes() const { return bytesPerPlane * planes; }
};

// The widest and highest block the engine computes with: nine decimal digits, so W x B and both
// planes' bytes stay far inside 64 bits. Boxes on a view reach 65535; read-back text is held to this.
inline constexpr std::int64_t kMaxBlockSide = 999'999'999;

// Wide integers, since a box dragged far past the view holds far more than 32767 bytes a plane.
// Throws std::length_error for a side outside 0 to kMaxBlockSide.
[[nodiscard]] BlockSize blockSize(std::int64_t width, std::int64_t height, std::int16_t ColorMode);

} // namespace trimconv
