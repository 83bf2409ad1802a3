#pragma once
// A still WebP decoded by libwebp straight into the image that keeps it, with libwebp's own reason
// when it fails (a file that ends early, damaged data, memory that ran out). Animations are composed
// by WebpFrames. libwebp's lossless decoder keeps the whole picture in a buffer of its own while it
// decodes, so a lossless picture still peaks at twice its size; a lossy one is held once, with a
// byte a pixel more for its alpha where it has any.

#include "picture_loading.h"
#include "structure_checks.h"

#include <cstddef>
#include <cstdint>

class QIODevice;

namespace trimconv::loading {

// What libwebp's status (a VP8StatusCode other than VP8_STATUS_OK) says went wrong: a file that
// ends early, memory that ran out, or damaged data.
[[nodiscard]] LoadError webpFailure(int status);

// Whether the device, read from its start, holds a WebP (a RIFF form of type WEBP) whose header
// does not say it is an animation. A header too short or damaged to say counts as still, so that
// the decoder below says what is wrong with it.
[[nodiscard]] bool isStillWebp(QIODevice& device);

// The RIFF form on the device (which must be able to seek) into `form`, after the checks any WebP
// has before it is decoded (the sizes of its canvas and frames, the memory an animation takes, a
// form that ends past the file); what follows the form is not read.
[[nodiscard]] Problem readWebpForm(QIODevice& device, int maxSide, QByteArray& form);

// Decodes the WebP bitstream (a still file, or one frame of an animation) into the pixels of an
// ARGB32 or RGB32 image, `stride` bytes a row, which may be an area of a larger one; a bitstream
// of any other size than `expected` is damaged.
[[nodiscard]] Problem decodeWebpInto(const uint8_t* bytes, std::size_t size, uchar* pixels, qsizetype stride,
                                     QSize expected);

// The still WebP on the device (which must be able to seek), its structure and size checked before
// any pixel is allocated: ARGB32 with straight alpha when the file has alpha, otherwise RGB32; not
// yet made opaque. Never throws.
[[nodiscard]] LoadedPicture decodeStillWebp(QIODevice& device, int maxSide);

} // namespace trimconv::loading
