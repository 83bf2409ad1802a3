#pragma once
// The two choices every conversion makes, as words where they cross from one part to another. The
// engine's own variables stay the 16-bit numbers the conversion computes with (Target, ColorMode:
// 0 and 1); these convert at the edges. What each target writes is its row in dialect.h.

#include <cstdint>

namespace trimconv {

enum class DeviceTarget : std::int16_t { Ruputer = 0, CBit = 1 };
enum class ColourMode : std::int16_t { MMP = 0, TCP = 1 };

// Any value other than 0 is the second choice, as the engine reads it.
[[nodiscard]] constexpr DeviceTarget deviceTarget(std::int16_t Target) {
    return Target == 0 ? DeviceTarget::Ruputer : DeviceTarget::CBit;
}
[[nodiscard]] constexpr ColourMode colourMode(std::int16_t ColorMode) {
    return ColorMode == 0 ? ColourMode::MMP : ColourMode::TCP;
}
[[nodiscard]] constexpr std::int16_t engineValue(DeviceTarget target) {
    return static_cast<std::int16_t>(target);
}
[[nodiscard]] constexpr std::int16_t engineValue(ColourMode mode) {
    return static_cast<std::int16_t>(mode);
}

// The name captions and messages give the colour mode.
[[nodiscard]] constexpr const char* modeName(ColourMode mode) {
    return mode == ColourMode::MMP ? "MMP" : "TCP";
}

} // namespace trimconv
