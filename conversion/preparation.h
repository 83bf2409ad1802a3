#pragma once
// How a box's colours become device levels when the picture is not already drawn in the device's
// greys: tone, transparency, invert and dithering. The default changes nothing: each cell's red
// component is quantized by the fixed thresholds, as a run always has.

#include <cstdint>
#include <optional>
#include <string_view>

namespace trimconv {

// What a cell's brightness is read from.
enum class Tone {
    Red,  // the red component alone, by the fixed thresholds
    Luma, // luminance of the colour in linear light (sRGB decoded, Rec. 709 weights)
};

enum class Dither {
    None,           // each cell on its own; under luma, the grey nearest in lightness (CIE L*)
    Ordered,        // an 8 x 8 Bayer matrix over the box
    FloydSteinberg, // error diffusion, serpentine
    Atkinson,       // error diffusion spreading three quarters of the error
};

// What shows through transparent pixels, and through points outside the picture.
enum class Backdrop { White, Black };

struct Preparation {
    Tone tone = Tone::Red;
    Dither dither = Dither::None;
    bool invert = false; // 255 - each sRGB component, before anything else
    Backdrop transparent = Backdrop::White;

    // True when the run reads colours exactly as it always has.
    [[nodiscard]] bool isDefault() const {
        return tone == Tone::Red && dither == Dither::None && !invert && transparent == Backdrop::White;
    }
    friend bool operator==(const Preparation& a, const Preparation& b) {
        return a.tone == b.tone && a.dither == b.dither && a.invert == b.invert && a.transparent == b.transparent;
    }
    friend bool operator!=(const Preparation& a, const Preparation& b) { return !(a == b); }
};

// The words that name each value where a person types or a file stores them
// ("red", "luma"; "none", "ordered", "floyd-steinberg", "atkinson"; "white", "black").
// Parsing is exact (lower case, no spaces); an unknown word gives no value.
[[nodiscard]] std::string_view toneName(Tone tone);
[[nodiscard]] std::string_view ditherName(Dither dither);
[[nodiscard]] std::string_view backdropName(Backdrop backdrop);
[[nodiscard]] std::optional<Tone> parseTone(std::string_view word);
[[nodiscard]] std::optional<Dither> parseDither(std::string_view word);
[[nodiscard]] std::optional<Backdrop> parseBackdrop(std::string_view word);

// The choices a message lists after "expected": "red|luma" and so on.
[[nodiscard]] std::string_view toneChoices();
[[nodiscard]] std::string_view ditherChoices();
[[nodiscard]] std::string_view backdropChoices();

} // namespace trimconv
