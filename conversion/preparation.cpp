#include "preparation.h"

#include "cell_levels.h"
#include "change.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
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

constexpr std::int32_t kOne = 1 << 16; // linear light 1.0

double decodeSrgb(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIE lightness L* (0 black ... 100 white) of a relative luminance, and the luminance of a lightness.
double lightnessOf(double luminance) {
    constexpr double kDarkest = 216.0 / 24389.0; // below it lightness is linear in luminance
    return luminance > kDarkest ? 116.0 * std::cbrt(luminance) - 16.0 : luminance * 24389.0 / 27.0;
}
double luminanceOf(double lightness) {
    const double t = (lightness + 16.0) / 116.0;
    return lightness > 8.0 ? t * t * t : lightness * 27.0 / 24389.0;
}

int encodeSrgbByte(double v) {
    v = std::clamp(v, 0.0, 1.0);
    const double c = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
    return static_cast<int>(std::lround(c * 255.0));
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

// Every sRGB byte in linear light, and its share of luminance by component (Rec. 709 weights),
// so a cell costs look-ups, not powers. Blue takes what is left, so a grey's three shares add up
// to its light exactly and a cell in a device grey lands on it.
struct LightTables {
    std::array<std::int32_t, 256> light{};
    std::array<std::int32_t, 256> red{};
    std::array<std::int32_t, 256> green{};
    std::array<std::int32_t, 256> blue{};
};

namespace {

const LightTables& lightTables() {
    static const LightTables tables = [] {
        LightTables t;
        for (std::size_t i = 0; i < 256; ++i) {
            const double v = decodeSrgb(static_cast<double>(i) / 255.0) * kOne;
            t.light[i] = static_cast<std::int32_t>(std::lround(v));
            t.red[i] = static_cast<std::int32_t>(std::lround(0.2126 * v));
            t.green[i] = static_cast<std::int32_t>(std::lround(0.7152 * v));
            t.blue[i] = t.light[i] - t.red[i] - t.green[i];
        }
        return t;
    }();
    return tables;
}

// "a|b|c": the words of a table in order, for a message's "expected".
template <typename Value, std::size_t N> std::string joined(const Words<Value, N>& words) {
    std::string out;
    for (const auto& [v, word] : words) {
        out += (out.empty() ? "" : "|") + std::string(word);
    }
    return out;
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
    static const std::string choices = joined(kTones);
    return choices;
}
std::string_view ditherChoices() {
    static const std::string choices = joined(kDithers);
    return choices;
}
std::string_view backdropChoices() {
    static const std::string choices = joined(kBackdrops);
    return choices;
}

CellLevels::CellLevels(const Preparation& preparation, std::int16_t ColorMode, std::int64_t width)
    : preparation_(preparation), width_(width) {
    const LightTables& t = lightTables();
    light_.tables = &t;
    light_.luma = preparation.tone == Tone::Luma;
    light_.flip = preparation.invert ? 0x00FFFFFFU : 0U;
    light_.backdrop = preparation.transparent == Backdrop::White ? kOne : 0;
    // The device's greys as the preview shows them, in the cells' own scale.
    for (int level = 3; level >= 0; --level) {
        if (ColorMode != 0 || level == 0 || level == 3) {
            greys_[static_cast<std::size_t>(greyCount_)] = t.light[levelGrey(level)];
            greyLevels_[static_cast<std::size_t>(greyCount_)] = static_cast<std::uint8_t>(level);
            ++greyCount_;
        }
    }
    midpoints_.fill(std::numeric_limits<std::int32_t>::max());
    lightnessMidpoints_.fill(std::numeric_limits<std::int32_t>::max());
    for (int i = 0; i + 1 < greyCount_; ++i) {
        const auto k = static_cast<std::size_t>(i);
        midpoints_[k] = (greys_[k] + greys_[k + 1]) / 2;
        // Lightness grows with light, so the grey nearest in lightness is found by light too: the
        // light of the lightness halfway between the two greys.
        const double halfway = (lightnessOf(static_cast<double>(greys_[k]) / kOne) +
                                lightnessOf(static_cast<double>(greys_[k + 1]) / kOne)) /
                               2.0;
        lightnessMidpoints_[k] = static_cast<std::int32_t>(std::lround(luminanceOf(halfway) * kOne));
    }
    values_.assign(static_cast<std::size_t>(width), 0);
    if (preparation.dither == Dither::FloydSteinberg || preparation.dither == Dither::Atkinson) {
        for (auto& row : error_) {
            row.assign(static_cast<std::size_t>(width + 4), 0); // two cells of margin each side
        }
    }
}

namespace {

// A cell's light, fixed point: small enough to be worked out inside the diffusion's loop.
inline std::int32_t cellLight(const LightTables& t, bool luma, std::uint32_t flip, std::int32_t backdrop,
                              std::uint32_t color) {
    const std::uint32_t c = color ^ flip;
    const std::uint32_t alpha = c >> 24;
    std::int32_t v = luma ? t.red[c & 255U] + t.green[(c >> 8) & 255U] + t.blue[(c >> 16) & 255U] : t.light[c & 255U];
    if (alpha != 255) { // blended over the backdrop in linear light
        v = static_cast<std::int32_t>((std::int64_t{v} * alpha + std::int64_t{backdrop} * (255 - alpha) + 127) / 255);
    }
    return v;
}

} // namespace

std::int32_t CellLevels::Light::operator()(std::uint32_t color) const {
    return cellLight(*tables, luma, flip, backdrop, color);
}

void CellLevels::readValues(const std::uint32_t* colors) {
    const Light light = light_;
    std::int32_t* values = values_.data();
    for (std::int64_t x = 0; x < width_; ++x) {
        values[x] = light(colors[x]);
    }
}

int CellLevels::redByte(std::uint32_t color, std::int32_t value) const {
    const std::uint32_t alpha = color >> 24;
    if (alpha == 255) {
        return static_cast<int>((color ^ light_.flip) & 255U);
    }
    return encodeSrgbByte(static_cast<double>(value) / kOne);
}

void CellLevels::ordered(std::uint8_t* levels) const {
    const std::uint8_t* thresholds = kBayer[row_ % 8];
    for (std::int64_t x = 0; x < width_; ++x) {
        const std::int32_t v = std::clamp(values_[static_cast<std::size_t>(x)], 0, kOne);
        // The two greys around the value; the matrix picks the upper one as often as the value lies
        // towards it, so the mean light of an area stays the value's.
        std::size_t i = 0;
        while (static_cast<int>(i) + 2 < greyCount_ && v >= greys_[i + 1]) {
            ++i;
        }
        const std::int64_t above = std::int64_t{v - greys_[i]} * 128;
        const std::int64_t threshold = (2 * std::int64_t{thresholds[x % 8]} + 1) * (greys_[i + 1] - greys_[i]);
        levels[x] = greyLevels_[above > threshold ? i + 1 : i];
    }
}

void CellLevels::floydSteinberg(const std::uint32_t* colors, std::uint8_t* levels) {
    // Serpentine: even rows left to right, odd rows back, so the error does not drift one way. The
    // error to the next cell is carried in a register: it is the run's one serial chain, so the grey
    // is picked by masks rather than branches or a table, and the cells' light is worked out in the
    // same loop, beside it. Everything the loop reads is copied into locals first, since a store of
    // a level may alias any member.
    const bool forward = row_ % 2 == 0;
    const std::int64_t step = forward ? 1 : -1;
    const std::int64_t width = width_;
    const LightTables& tables = *light_.tables;
    const bool luma = light_.luma;
    const std::uint32_t flip = light_.flip;
    const std::int32_t backdrop = light_.backdrop;
    std::int32_t* here = error_[0].data() + 2;
    std::int32_t* below = error_[1].data() + 2;
    const std::array<std::uint8_t, 4> greyLevels = greyLevels_;
    const std::int32_t g0 = greys_[0];
    // Steps between neighbouring greys; a step past the mode's last grey is never taken.
    const std::int32_t d0 = greys_[1] - greys_[0];
    const std::int32_t d1 = greyCount_ > 2 ? greys_[2] - greys_[1] : 0;
    const std::int32_t d2 = greyCount_ > 3 ? greys_[3] - greys_[2] : 0;
    const std::int32_t m0 = midpoints_[0];
    const std::int32_t m1 = midpoints_[1];
    const std::int32_t m2 = midpoints_[2];
    std::int32_t carry = 0;
    std::int64_t x = forward ? 0 : width - 1;
    for (std::int64_t n = 0; n < width; ++n, x += step) {
        const std::int32_t v = cellLight(tables, luma, flip, backdrop, colors[x]) + here[x] + carry;
        const std::int32_t up0 = -static_cast<std::int32_t>(v > m0);
        const std::int32_t up1 = -static_cast<std::int32_t>(v > m1);
        const std::int32_t up2 = -static_cast<std::int32_t>(v > m2);
        const std::int32_t e = (v - g0) - ((up0 & d0) + (up1 & d1) + (up2 & d2));
        levels[x] = greyLevels[static_cast<std::size_t>(-(up0 + up1 + up2))];
        carry = (e * 7) >> 4;
        const std::int32_t left = (e * 3) >> 4;
        const std::int32_t down = (e * 5) >> 4;
        below[x - step] += left;
        below[x] += down;
        below[x + step] += e - carry - left - down; // the rest, so no light is lost to rounding
    }
}

void CellLevels::atkinson(std::uint8_t* levels) {
    const bool forward = row_ % 2 == 0;
    const std::int64_t step = forward ? 1 : -1;
    std::int32_t* here = error_[0].data() + 2;
    std::int32_t* below = error_[1].data() + 2;
    std::int32_t* twoBelow = error_[2].data() + 2;
    for (std::int64_t n = 0; n < width_; ++n) {
        const std::int64_t x = forward ? n : width_ - 1 - n;
        const std::int32_t v = values_[static_cast<std::size_t>(x)] + here[x];
        const int i = nearest(v);
        levels[x] = greyLevels_[static_cast<std::size_t>(i)];
        // An eighth to each of six cells: a quarter of the error is dropped, as Atkinson's method does.
        const std::int32_t part = (v - greys_[static_cast<std::size_t>(i)]) >> 3;
        here[x + step] += part;
        here[x + 2 * step] += part;
        below[x - step] += part;
        below[x] += part;
        below[x + step] += part;
        twoBelow[x] += part;
    }
}

void CellLevels::nextRow(const std::uint32_t* colors, std::uint8_t* levels) {
    if (preparation_.dither != Dither::FloydSteinberg) {
        readValues(colors);
    }
    switch (preparation_.dither) {
    case Dither::None:
        // A cell left to itself is judged by the eye, by lightness: the nearest grey in light would
        // turn mid-grey black in MMP. Dithering keeps to light, whose error it spreads.
        for (std::int64_t x = 0; x < width_; ++x) {
            const std::int32_t v = values_[static_cast<std::size_t>(x)];
            levels[x] = preparation_.tone == Tone::Red ? thresholdLevel(redByte(colors[x], v))
                                                       : greyLevels_[static_cast<std::size_t>(nearestInLightness(v))];
        }
        break;
    case Dither::Ordered:
        ordered(levels);
        break;
    case Dither::FloydSteinberg:
    case Dither::Atkinson:
        if (preparation_.dither == Dither::Atkinson) {
            atkinson(levels);
        } else {
            floydSteinberg(colors, levels);
        }
        // The margins took error that falls outside the box; it is dropped with this row.
        std::rotate(error_.begin(), error_.begin() + 1, error_.end());
        std::fill(error_[2].begin(), error_[2].end(), 0);
        break;
    }
    ++row_;
}

} // namespace trimconv
