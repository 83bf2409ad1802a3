#pragma once
// Which boxes a conversion takes by their numbers: the command line's --rect and the window's
// "範囲を指定" dialog accept the same ones.

#include <cstdint>
#include <limits>

namespace trimconv {

// The largest side of a picture that opens, in either program and whoever decodes it. A 16384 x
// 16384 picture decodes to 1 GiB of 32-bit pixels.
inline constexpr int kMaxImageSide = 16384;

// The cells of the largest picture: the most a box may hold.
inline constexpr std::int64_t kMaxBoxCells = std::int64_t{kMaxImageSide} * kMaxImageSide;

// The most one run works through: two of the largest picture. It bounds the cells of the command
// line's boxes together and the pixels a file's frames decode to together, so either stays within
// the time and memory two pictures take.
inline constexpr std::int64_t kMaxRunCells = 2 * kMaxBoxCells;

enum class BoxFault {
    None,
    NoSize,       // a width or height below 1
    CornerPast16, // X, Y, X+W or Y+H outside the 16-bit selection variables' range
    TooManyCells, // W x H over kMaxBoxCells
};

// Every corner becomes a 16-bit selection variable, so a wrapped corner would convert another box;
// the box's text is held whole, so its cells are bounded. Checks in an order that never overflows,
// whatever the values.
[[nodiscard]] constexpr BoxFault checkBox(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
    constexpr std::int64_t low = std::numeric_limits<std::int16_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int16_t>::max();
    if (width < 1 || height < 1) {
        return BoxFault::NoSize;
    }
    if (x < low || x > high || y < low || y > high || width > high - x || height > high - y) {
        return BoxFault::CornerPast16;
    }
    if (width * height > kMaxBoxCells) {
        return BoxFault::TooManyCells;
    }
    return BoxFault::None;
}

} // namespace trimconv
