#pragma once
// The size and memory bounds every picture load keeps, whoever decodes it.

#include "box_rule.h"

namespace trimconv {

// The largest side that opens (kMaxImageSide) and the pixels a file's frames decode to together
// (kMaxRunCells) are the engine's bounds on a box and on a run.

// Memory one decode may take, in MiB: a 16384 x 16384 picture at 8 bytes a pixel (16-bit PNG)
// or a 12000 x 12000 one at 16 (floating-point TIFF) fits; files that need more are refused.
inline constexpr int kMaxDecodeMiB = 2200;

// The frames of one file that open: a file with more is refused whole, before a frame is decoded.
inline constexpr int kMaxFileFrames = 10000;

// Qt's decoder allocation limit, in MiB, for a size bound: room for the largest image at 16 bytes
// a pixel, at most kMaxDecodeMiB. Decoders that keep more than one picture are checked against it.
[[nodiscard]] int decoderAllocationLimitMiB(int maxSide);

} // namespace trimconv
