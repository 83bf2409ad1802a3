#pragma once
// The size and memory bounds every picture load keeps, whoever decodes it.

namespace trimconv {

// Largest image side that opens. A 16384 x 16384 image decodes to 1 GiB of 32-bit pixels.
inline constexpr int kMaxImageSide = 16384;

// Memory one decode may take, in MiB: a 16384 x 16384 picture at 8 bytes a pixel (16-bit PNG)
// or a 12000 x 12000 one at 16 (floating-point TIFF) fits; files that need more are refused.
inline constexpr int kMaxDecodeMiB = 2200;

// The frames of one file that open: a file with more is refused whole, before a frame is decoded.
inline constexpr int kMaxFileFrames = 10000;

// The pixels every frame of a file decodes to together (each frame is the whole picture, composed):
// two of the largest pictures, so the frames of a file decode within the time and memory one
// picture may take (one frame is held at a time).
inline constexpr long long kMaxFramePixels = 2LL * kMaxImageSide * kMaxImageSide;

// Qt's decoder allocation limit, in MiB, for a size bound: room for the largest image at 16 bytes
// a pixel, at most kMaxDecodeMiB. Decoders that keep more than one picture are checked against it.
[[nodiscard]] int decoderAllocationLimitMiB(int maxSide);

} // namespace trimconv
