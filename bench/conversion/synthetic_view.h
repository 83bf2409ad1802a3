#pragma once
// The view the engine's benchmarks convert: `side` x `side` cells holding a diagonal gradient with
// noise, read from memory as a real view would be, so every darkness level and every byte value
// turns up.
#include "change.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

class SyntheticView final : public trimconv::PixelSource {
public:
    explicit SyntheticView(std::int32_t side) : side_(side), cells_(static_cast<std::size_t>(side) * side) {
        std::uint32_t state = 12345;
        for (std::int32_t y = 0; y < side; ++y) {
            for (std::int32_t x = 0; x < side; ++x) {
                state = state * 1664525U + 1013904223U;
                const auto noise = static_cast<std::int32_t>(state >> 26); // 0..63
                const std::int32_t red = ((x + y) * 255 / (2 * side - 2) + noise - 32 + 256) % 256;
                cells_[static_cast<std::size_t>(y) * side + x] = (0x40 << 16) | (0x80 << 8) | red;
            }
        }
    }
    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override {
        if (x < 0 || y < 0 || x >= side_ * kZoom || y >= side_ * kZoom) {
            return -1;
        }
        return cells_[static_cast<std::size_t>(y / kZoom) * side_ + static_cast<std::size_t>(x / kZoom)];
    }

private:
    static constexpr std::int32_t kZoom = trimconv::kViewZoom;
    std::int32_t side_;
    std::vector<std::int32_t> cells_;
};

} // namespace bench
