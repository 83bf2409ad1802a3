// The conversion run alone: selections with corners anywhere in the 16-bit range (reversed, empty,
// far outside the surface) over a surface whose colours come from the input. Every run is checked
// against what the text, the progress display and the result window must show, and against the
// levels the preview shows and the decoder reads back.
#include "change.h"
#include "data_decoder.h"
#include "dialect.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace trimconv;

// Larger selections are skipped (corners stay anywhere): keeps a run to a few milliseconds.
constexpr std::int64_t kMaxCells = std::int64_t{1} << 16;
constexpr std::int64_t kZoom = 4;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_engine: %s\n", what);
    std::abort();
}

void check(bool holds, const char* what) {
    if (!holds) {
        fail(what);
    }
}

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t u16() {
        const unsigned low = byte();
        return static_cast<std::uint16_t>(low | (unsigned{byte()} << 8));
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u16() | (std::uint32_t{u16()} << 16)); }
    [[nodiscard]] std::size_t left() const { return size_ - std::min(pos_, size_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Corners after the run's exchange, as the run must write them back.
struct Box {
    std::int64_t left, top, right, bottom;
    [[nodiscard]] std::int64_t width() const { return right - left; }
    [[nodiscard]] std::int64_t height() const { return bottom - top; }
};

// A view surface of the given size in view pixels; outside it every point reads -1. Inside, a
// hash of the point picks a colour from the input's palette, so neighbouring cells differ.
class FuzzSurface final : public PixelSource {
public:
    FuzzSurface(std::int64_t width, std::int64_t height, std::vector<std::int32_t> palette, Box box)
        : width_(width), height_(height), palette_(std::move(palette)), box_(box) {}

    [[nodiscard]] std::int32_t colour(std::int64_t x, std::int64_t y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            return -1;
        }
        const auto hash = static_cast<std::uint32_t>(x) * 0x9E3779B1U ^ static_cast<std::uint32_t>(y) * 0x85EBCA77U;
        return palette_[(hash >> 7) % palette_.size()];
    }

    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override {
        ++reads;
        // Only the centre point (offset 2) of a cell inside the selection may be read.
        check(x >= box_.left * kZoom + 2 && x <= (box_.right - 1) * kZoom + 2 &&
                  (x - 2 - box_.left * kZoom) % kZoom == 0,
              "colour read at a column outside the selection or off the cell centre");
        check(y >= box_.top * kZoom + 2 && y <= (box_.bottom - 1) * kZoom + 2 &&
                  (y - 2 - box_.top * kZoom) % kZoom == 0,
              "colour read at a row outside the selection or off the cell centre");
        return colour(x, y);
    }

    mutable std::int64_t reads = 0;

private:
    std::int64_t width_;
    std::int64_t height_;
    std::vector<std::int32_t> palette_;
    Box box_;
};

enum class Event { Maximum, Value, Show, Hide, SetText, ResultShow };

struct Recorder final : ProgressDisplay, ResultSink {
    std::vector<Event> events;
    std::vector<float> values;
    std::string text;
    int maximum = 0;

    void setProgressMaximum(int value) override {
        events.push_back(Event::Maximum);
        maximum = value;
    }
    void setProgressValue(float value) override {
        events.push_back(Event::Value);
        values.push_back(value);
    }
    void showProgress() override { events.push_back(Event::Show); }
    void hideProgress() override { events.push_back(Event::Hide); }
    [[nodiscard]] std::string resultText() const override { return text; }
    void setResultText(std::string value) override {
        events.push_back(Event::SetText);
        text = std::move(value);
    }
    void showResult() override { events.push_back(Event::ResultShow); }
};

std::string hex2(std::int64_t value) {
    char buffer[3];
    std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned>(value & 0xFF));
    return buffer;
}

std::string expectedHeader(const std::string& name, const Box& box, int target) {
    const std::int64_t w = box.width();
    const std::int64_t h = box.height();
    if (target == 0) {
        return name + ":\r\n\t.byte\t0x" + hex2(w - 1) + ",0x" + hex2(h - 1);
    }
    const std::string ws = " " + std::to_string(w);
    const std::string hs = " " + std::to_string(h);
    return "external\t" + name + "\t; Xsize =" + ws + "  Ysize =" + hs + "\r\n" + name + "_w\tequ\t" + ws + "\r\n" +
           name + "_h\tequ\t" + hs + "\r\n" + name + ":";
}

// Darkness level of a cell without dithering under the red tone, straight from its colour: red
// 0-79 is 3 ... 240-255 is 0, after invert; outside the surface the transparent backdrop.
int thresholdLevel(std::int32_t colour, const Preparation& preparation) {
    if (colour == -1) {
        return preparation.transparent == Backdrop::White ? 0 : 3;
    }
    const int red = (colour & 255) ^ (preparation.invert ? 255 : 0);
    return red < 80 ? 3 : red < 160 ? 2 : red < 240 ? 1 : 0;
}

// Bytes of both planes from each cell's darkness level: bit k of byte (band i, column j) is row
// 8i + k; plane 0 takes the level's low bit, plane 1 its high bit.
void expectedPlanes(const Box& box, const std::function<int(std::int64_t, std::int64_t)>& level,
                    std::vector<std::uint8_t>& plane0, std::vector<std::uint8_t>& plane1) {
    const std::int64_t w = box.width();
    const std::int64_t h = box.height();
    const std::int64_t bands = (h + 7) / 8;
    plane0.assign(static_cast<std::size_t>(w * bands), 0);
    plane1.assign(static_cast<std::size_t>(w * bands), 0);
    for (std::int64_t row = 0; row < h; ++row) {
        for (std::int64_t column = 0; column < w; ++column) {
            const int darkness = level(column, row);
            const auto index = static_cast<std::size_t>((row / 8) * w + column);
            const auto bit = static_cast<std::uint8_t>(1U << (row % 8));
            if ((darkness & 1) != 0) {
                plane0[index] |= bit;
            }
            if ((darkness & 2) != 0) {
                plane1[index] |= bit;
            }
        }
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// One value at `pos`: "0xHH" for Ruputer, "0HHh" for C-Bit, upper-case digits, 0..255.
int parseValue(const std::string& text, std::size_t pos, int target) {
    check(pos + 4 <= text.size(), "text ends inside a value");
    int high = 0;
    int low = 0;
    if (target == 0) {
        check(text[pos] == '0' && text[pos + 1] == 'x', "Ruputer value without 0x");
        high = hexDigit(text[pos + 2]);
        low = hexDigit(text[pos + 3]);
    } else {
        check(text[pos] == '0' && text[pos + 3] == 'h', "C-Bit value not in 0HHh form");
        high = hexDigit(text[pos + 1]);
        low = hexDigit(text[pos + 2]);
    }
    check(high >= 0 && low >= 0, "value digit is not an upper-case hexadecimal digit");
    return high * 16 + low;
}

// Data lines of one plane from `pos`; returns the position after its last value.
std::size_t checkPlane(const std::string& block, std::size_t pos, const std::vector<std::uint8_t>& expected,
                       std::size_t perLine, int target) {
    const std::string lineStart = target == 0 ? "\r\n\t.byte\t" : "\r\n\tdb\t";
    std::size_t done = 0;
    while (done < expected.size()) {
        check(block.compare(pos, lineStart.size(), lineStart) == 0,
              "data line does not start with CR LF and the directive");
        pos += lineStart.size();
        std::size_t inLine = 0;
        for (;;) {
            check(parseValue(block, pos, target) == expected[done], "value differs from the sampled cells");
            pos += 4;
            ++done;
            ++inLine;
            if (pos < block.size() && block[pos] == ',') {
                check(inLine < perLine, "data line holds too many values");
                check(done < expected.size(), "comma after the plane's last value");
                ++pos;
                continue;
            }
            break;
        }
        check(inLine == perLine || done == expected.size(), "data line ends before it is full");
    }
    return pos;
}

void checkProgress(const Recorder& recorder, std::int64_t bytes, std::int64_t fullBands, int mode) {
    const std::vector<Event>& e = recorder.events;
    check(recorder.maximum == 100, "progress maximum is not 100");
    check(e.size() >= 6 && e[0] == Event::Maximum && e[1] == Event::Value && e[2] == Event::Show,
          "run does not start with maximum, value 0, show");
    check(e[e.size() - 3] == Event::SetText && e[e.size() - 2] == Event::Hide && e.back() == Event::ResultShow,
          "run does not end with result text, hide, result show");
    for (std::size_t i = 3; i + 3 < e.size(); ++i) {
        check(e[i] == Event::Value, "window event in the middle of the run");
    }
    // Value 0, one per full band, 20 before the last band, one per written byte.
    const auto expectedValues = static_cast<std::size_t>(1 + fullBands + 1 + bytes * (mode + 1));
    check(recorder.values.size() == expectedValues, "progress updates are not one per band and one per byte");
    check(recorder.values.front() == 0.0F, "first progress value is not 0");
    float last = 0.0F;
    for (const float value : recorder.values) {
        check(std::isfinite(value) && value >= 0.0F && value <= 100.0F, "progress value outside 0..100");
        check(value >= last, "progress goes backwards");
        last = value;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // With bit 7 of the flags byte (the ninth) set, the input's last byte chooses a preparation:
    // bit 0 the luma tone, bits 1-2 the dither, bit 3 invert, bit 4 a black backdrop.
    Preparation preparation;
    if (size > 9 && (data[8] & 128U) != 0) {
        const std::uint8_t choice = data[--size];
        preparation.tone = (choice & 1U) != 0 ? Tone::Luma : Tone::Red;
        preparation.dither = static_cast<Dither>((choice >> 1) & 3U);
        preparation.invert = (choice & 8U) != 0;
        preparation.transparent = (choice & 16U) != 0 ? Backdrop::Black : Backdrop::White;
    }
    Input in(data, size);
    Selection sel;
    sel.StartX = in.i16();
    sel.StartY = in.i16();
    sel.EndX = in.i16();
    sel.EndY = in.i16();
    const std::uint8_t flags = in.byte();
    // Mostly complete selections; sometimes none, drawing, or any 16-bit state.
    switch (flags & 3U) {
    case 0:
        sel.SelState = in.i16();
        break;
    case 1:
        sel.SelState = (flags & 4U) != 0 ? -1 : 0;
        break;
    default:
        sel.SelState = 1;
        break;
    }
    ConversionSettings settings;
    settings.preparation = preparation;
    settings.Target = (flags & 8U) != 0 ? ((flags & 16U) != 0 ? in.i16() : 1) : 0;
    settings.ColorMode = (flags & 32U) != 0 ? ((flags & 64U) != 0 ? in.i16() : 1) : 0;
    const int target = settings.Target != 0 ? 1 : 0;
    const int mode = settings.ColorMode != 0 ? 1 : 0;

    settings.name.clear();
    for (std::size_t n = in.byte() % 24U; n > 0; --n) {
        settings.name.push_back(static_cast<char>(in.byte()));
    }
    std::string prior;
    for (std::size_t n = in.byte() % 16U; n > 0; --n) {
        prior.push_back(static_cast<char>(in.byte()));
    }
    // View surface size: up to twice the 16-bit range, so selections fall inside, across and past it.
    const std::int64_t surfaceWidth = std::int64_t{in.u16()} * 2;
    const std::int64_t surfaceHeight = std::int64_t{in.u16()} * 2;
    std::vector<std::int32_t> palette;
    while (in.left() >= 4 && palette.size() < 64) {
        palette.push_back(in.i32());
    }
    if (palette.empty()) {
        palette.push_back(0);
    }

    const Selection before = sel;
    const Box box{std::min(sel.StartX, sel.EndX), std::min(sel.StartY, sel.EndY), std::max(sel.StartX, sel.EndX),
                  std::max(sel.StartY, sel.EndY)};
    const bool guarded = sel.StartX == -1 || sel.SelState != 1;
    const bool empty = box.width() == 0 || box.height() == 0;
    if (!guarded && !empty && box.width() * box.height() > kMaxCells) {
        return 0;
    }

    FuzzSurface surface(surfaceWidth, surfaceHeight, palette, box);
    Recorder recorder;
    recorder.text = prior;
    change(sel, settings, surface, recorder, recorder);

    if (guarded) {
        check(sel.StartX == before.StartX && sel.StartY == before.StartY && sel.EndX == before.EndX &&
                  sel.EndY == before.EndY,
              "a run without a complete selection changed the corners");
    } else {
        check(sel.StartX == box.left && sel.StartY == box.top && sel.EndX == box.right && sel.EndY == box.bottom,
              "corners not written back in order");
    }
    if (guarded || empty) {
        check(recorder.events.empty() && recorder.text == prior && surface.reads == 0,
              "a run that must do nothing touched a window or the surface");
        return 0;
    }

    const std::int64_t bands = (box.height() + 7) / 8;
    const std::int64_t bytes = box.width() * bands;
    check(surface.reads == box.width() * box.height(), "not one colour read per selected cell");
    checkProgress(recorder, bytes, (box.height() - 1) / 8, mode);

    const std::string& text = recorder.text;
    check(text.size() >= prior.size() + 4 && text.compare(0, prior.size(), prior) == 0,
          "earlier result text was not kept");
    check(text.compare(text.size() - 4, 4, "\r\n\r\n") == 0, "block is not followed by CR LF CR LF");
    const std::string block = text.substr(prior.size(), text.size() - prior.size() - 4);
    const std::string header = expectedHeader(settings.name, box, target);
    check(block.compare(0, header.size(), header) == 0, "header differs");

    // The preview's levels: from the same samples, and what the mode writes of them.
    const LevelImage levels = deviceLevels(before, settings, surface);
    check(surface.reads == 2 * box.width() * box.height(), "preview levels not one colour read per cell");
    check(levels.width == box.width() && levels.height == box.height(), "preview levels not the box's size");

    // Without dithering under the red tone every cell's level follows from its own colour; a
    // dither's levels are checked against the preview's and, below, the decoder's.
    std::vector<std::uint8_t> plane0;
    std::vector<std::uint8_t> plane1;
    if (preparation.tone == Tone::Red && preparation.dither == Dither::None) {
        expectedPlanes(
            box,
            [&](std::int64_t column, std::int64_t row) {
                return thresholdLevel(surface.colour((box.left + column) * kZoom + 2, (box.top + row) * kZoom + 2),
                                      preparation);
            },
            plane0, plane1);
    } else {
        for (const std::uint8_t level : levels.levels) {
            check(level <= 3 && (mode == 1 || level == 0 || level == 3), "a prepared level the mode cannot show");
        }
        expectedPlanes(
            box, [&](std::int64_t column, std::int64_t row) { return static_cast<int>(levels.at(column, row)); },
            plane0, plane1);
    }
    std::size_t pos = checkPlane(block, header.size(), plane0, target == 0 ? 8U : 16U, target);
    if (mode == 1) {
        check(block.compare(pos, 2, "\r\n") == 0, "no empty line between the planes");
        pos = checkPlane(block, pos + 2, plane1, 8U, target);
    }
    check(pos == block.size(), "text goes on after the last value");
    for (std::int64_t row = 0; row < box.height(); ++row) {
        for (std::int64_t column = 0; column < box.width(); ++column) {
            const auto index = static_cast<std::size_t>((row / 8) * box.width() + column);
            const unsigned low = (plane0[index] >> (row % 8)) & 1U;
            const unsigned high = (plane1[index] >> (row % 8)) & 1U;
            check(levels.at(column, row) == (mode == 1 ? 2 * high + low : 3 * low), "preview level differs");
        }
    }
    // Read back, the block gives the same levels, unless a line end in its label, a label opening
    // with a byte-order mark (taken as the text's encoding mark) or a wrapped header makes it
    // unreadable.
    const bool readable = settings.name.find('\n') == std::string::npos &&
                          settings.name.rfind("\xEF\xBB\xBF", 0) != 0 &&
                          !headerWraps(dialectOf(static_cast<std::int16_t>(target)), box.width(), box.height());
    if (readable) {
        const DecodedBlock decoded = decodeBlock(block, std::nullopt);
        check(decoded.block.has_value(), "the block does not read back");
        check(decoded.block->label == settings.name && decoded.block->Target == target &&
                  decoded.block->ColorMode == mode,
              "label, target or mode read back differ");
        check(decoded.block->image.levels == levels.levels, "levels read back differ from the preview");
    }
    return 0;
}
