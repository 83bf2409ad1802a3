#pragma once
// The command line's English for every failure: one line each, worded from the failure's kind and
// numbers.

#include "cli_failure.h"
#include "frame_grid.h"

#include <cstdint>

#include <QString>

namespace trimconv {

// The one line for a failure, without the program's name; empty for no failure.
[[nodiscard]] QString failureText(const Failure& failure);

// Why a frame grid gives no frames over a `boxWidth` x `boxHeight` box: the option at fault and
// what is wrong, "--frame-size: no 9 x 8 frame fits the 8 x 8 box"; empty for no fault.
[[nodiscard]] QString frameGridText(const FrameFit& fit, const FrameGrid& grid, std::int64_t boxWidth,
                                    std::int64_t boxHeight);

} // namespace trimconv
