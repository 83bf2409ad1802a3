#include "preparation.h"

#include "cell_levels.h"
#include "change.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace trimconv {

namespace {

template <typename Value, std::size_t N> using Words = std::array<std::pair<Value, std::string_view>, N>;

constexpr Words<Tone, 2> kTones{{{Tone::Red, "red"}, {Tone::Luma, "luma"}}};
constexpr Words<Dither, 4> kDithers{{{Dither::None, "none"},
                                     {Dither::Ordered, "ordered"},
                                     {Dither::FloydSteinberg, "floyd-steinberg"},
                                     {Dither::Atkinson, "atkinson"}}};
constexpr Words<Backdrop, 2> kBackdrops{{{Backdrop::White, "white"}, {Backdrop::Black, "black"}}};

template <typename Value, std::size_t N> std::string_view nameOf(const Words<Value, N>& words, Value value) {
    for (const auto& [v, word] : words) {
        if (v == value) {
            return word;
        }
    }
    return {};
}

template <typename Value, std::size_t N>
std::optional<Value> parseWord(const Words<Value, N>& words, std::string_view word) {
    for (const auto& [v, name] : words) {
        if (name == word) {
            return v;
        }
    }
    return std::nullopt;
}

double decodeSrgb(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int encodeSrgbByte(double v) {
    v = std::clamp(v, 0.0, 1.0);
    const double c = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
    return static_cast<int>(std::lround(c * 255.0));
}

// Every sRGB byte in linear light, so a cell costs table look-ups, not powers.
const std::array<float, 256>& linearOfByte() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            t[static_cast<std::size_t>(i)] = static_cast<float>(decodeSrgb(i / 255.0));
        }
        return t;
    }();
    return table;
}

// The classic recursive 8 x 8 Bayer matrix: each threshold is (value + 0.5) / 64.
constexpr std::uint8_t kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                       {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                       {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                       {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// Darkness level of a red component by the fixed thresholds: 0-79 black ... 240-255 white.
std::uint8_t thresholdLevel(int red) {
    return static_cast<std::uint8_t>(3 - red / 80);
}

} // namespace

std::string_view toneName(Tone tone) {
    return nameOf(kTones, tone);
}
std::string_view ditherName(Dither dither) {
    return nameOf(kDithers, dither);
}
std::string_view backdropName(Backdrop backdrop) {
    return nameOf(kBackdrops, backdrop);
}
std::optional<Tone> parseTone(std::string_view word) {
    return parseWord(kTones, word);
}
std::optional<Dither> parseDither(std::string_view word) {
    return parseWord(kDithers, word);
}
std::optional<Backdrop> parseBackdrop(std::string_view word) {
    return parseWord(kBackdrops, word);
}
std::string_view toneChoices() {
    return "red|luma";
}
std::string_view ditherChoices() {
    return "none|ordered|floyd-steinberg|atkinson";
}
std::string_view backdropChoices() {
    return "white|black";
}

CellLevels::CellLevels(const Preparation& preparation, std::int16_t ColorMode, std::int64_t width)
    : preparation_(preparation), width_(width) {
    const auto& lin = linearOfByte();
    backdrop_ = preparation.transparent == Backdrop::White ? 1.0F : 0.0F;
    // The device's greys as the preview shows them, taken through the same table as the cells, so a
    // cell already in a device grey lands on it exactly.
    for (int level = 3; level >= 0; --level) {
        if (ColorMode != 0 || level == 0 || level == 3) {
            greys_.push_back(lin[levelGrey(level)]);
            greyLevels_.push_back(static_cast<std::uint8_t>(level));
        }
    }
    if (preparation.dither == Dither::FloydSteinberg || preparation.dither == Dither::Atkinson) {
        for (auto& row : error_) {
            row.assign(static_cast<std::size_t>(width + 4), 0.0F); // two cells of margin each side
        }
    }
}

float CellLevels::linear(std::uint32_t color) const {
    const unsigned alpha = color >> 24;
    if (alpha == 0) {
        return backdrop_;
    }
    const unsigned flip = preparation_.invert ? 255U : 0U;
    const unsigned r = (color & 255U) ^ flip;
    const auto& lin = linearOfByte();
    float value = lin[r];
    if (preparation_.tone == Tone::Luma) {
        const unsigned g = ((color >> 8) & 255U) ^ flip;
        const unsigned b = ((color >> 16) & 255U) ^ flip;
        if (g != r || b != r) { // a grey keeps its table value exactly
            value = 0.2126F * lin[r] + 0.7152F * lin[g] + 0.0722F * lin[b];
        }
    }
    if (alpha == 255) {
        return value;
    }
    const float a = static_cast<float>(alpha) / 255.0F;
    return a * value + (1.0F - a) * backdrop_;
}

int CellLevels::redByte(std::uint32_t color) const {
    const unsigned alpha = color >> 24;
    if (alpha == 255) {
        return static_cast<int>((color & 255U) ^ (preparation_.invert ? 255U : 0U));
    }
    return alpha == 0 ? (backdrop_ > 0.5F ? 255 : 0) : encodeSrgbByte(linear(color));
}

int CellLevels::nearest(float value) const {
    std::size_t i = 0;
    while (i + 1 < greys_.size() && value > (greys_[i] + greys_[i + 1]) * 0.5F) {
        ++i;
    }
    return static_cast<int>(i);
}

void CellLevels::ordered(const std::uint32_t* colors, std::uint8_t* levels) const {
    const std::uint8_t* thresholds = kBayer[row_ % 8];
    for (std::int64_t x = 0; x < width_; ++x) {
        const float v = std::clamp(linear(colors[x]), 0.0F, 1.0F);
        // The two greys around the value; the matrix picks the upper one as often as the value lies
        // towards it, so the mean light of an area stays the value's.
        std::size_t i = 0;
        while (i + 2 < greys_.size() && v >= greys_[i + 1]) {
            ++i;
        }
        const float t = (v - greys_[i]) / (greys_[i + 1] - greys_[i]);
        const float threshold = (static_cast<float>(thresholds[x % 8]) + 0.5F) / 64.0F;
        levels[x] = greyLevels_[t > threshold ? i + 1 : i];
    }
}

void CellLevels::diffuse(const std::uint32_t* colors, std::uint8_t* levels) {
    // Serpentine: even rows left to right, odd rows back, so the error does not drift one way.
    const bool forward = row_ % 2 == 0;
    const std::int64_t step = forward ? 1 : -1;
    float* here = error_[0].data() + 2;
    float* below = error_[1].data() + 2;
    float* twoBelow = error_[2].data() + 2;
    const bool atkinson = preparation_.dither == Dither::Atkinson;
    for (std::int64_t n = 0; n < width_; ++n) {
        const std::int64_t x = forward ? n : width_ - 1 - n;
        const float v = linear(colors[x]) + here[x];
        const int i = nearest(v);
        levels[x] = greyLevels_[static_cast<std::size_t>(i)];
        const float e = v - greys_[static_cast<std::size_t>(i)];
        if (atkinson) {
            const float part = e * 0.125F;
            here[x + step] += part;
            here[x + 2 * step] += part;
            below[x - step] += part;
            below[x] += part;
            below[x + step] += part;
            twoBelow[x] += part;
        } else {
            here[x + step] += e * (7.0F / 16.0F);
            below[x - step] += e * (3.0F / 16.0F);
            below[x] += e * (5.0F / 16.0F);
            below[x + step] += e * (1.0F / 16.0F);
        }
    }
    // The margins took error that falls outside the box; it is dropped with this row.
    std::rotate(error_.begin(), error_.begin() + 1, error_.end());
    std::fill(error_[2].begin(), error_[2].end(), 0.0F);
}

void CellLevels::nextRow(const std::uint32_t* colors, std::uint8_t* levels) {
    switch (preparation_.dither) {
    case Dither::None:
        for (std::int64_t x = 0; x < width_; ++x) {
            levels[x] = preparation_.tone == Tone::Red
                            ? thresholdLevel(redByte(colors[x]))
                            : greyLevels_[static_cast<std::size_t>(nearest(linear(colors[x])))];
        }
        break;
    case Dither::Ordered:
        ordered(colors, levels);
        break;
    case Dither::FloydSteinberg:
    case Dither::Atkinson:
        diffuse(colors, levels);
        break;
    }
    ++row_;
}

} // namespace trimconv
