#pragma once
// A sprite's mask: one bit a cell saying where the sprite covers the screen, written after its data
// block as a block of its own and packed as the data is, so a drawing routine reads both alike.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trimconv {

enum class MaskPolarity {
    None,        // no mask block
    Opaque,      // the bit is set where the cell is opaque (most toolchains' mask)
    Transparent, // the bit is set where it is not (an AND mask: "leave the screen")
};

// A cell is opaque when its alpha is at least this; points outside the picture are transparent.
inline constexpr unsigned kOpaqueAlpha = 128;

[[nodiscard]] constexpr bool isOpaque(std::uint32_t colorWithAlpha) {
    return (colorWithAlpha >> 24) >= kOpaqueAlpha;
}

// Whether a cell's mask bit is set.
[[nodiscard]] constexpr bool maskBit(std::uint32_t colorWithAlpha, MaskPolarity polarity) {
    return polarity == MaskPolarity::Opaque ? isOpaque(colorWithAlpha)
                                            : polarity == MaskPolarity::Transparent && !isOpaque(colorWithAlpha);
}

// "none", "opaque", "transparent": the words the command line takes and the settings store.
// Parsing is exact; an unknown word gives no value.
[[nodiscard]] std::string_view maskName(MaskPolarity polarity);
[[nodiscard]] std::optional<MaskPolarity> parseMask(std::string_view word);
[[nodiscard]] std::string_view maskChoices();

} // namespace trimconv
