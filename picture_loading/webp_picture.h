#pragma once
// A still WebP decoded by libwebp straight into the image that keeps it, with libwebp's own reason
// when it fails (a file that ends early, damaged data, memory that ran out). Animations are left to
// Qt's reader, which composes their frames on its canvas. libwebp's lossless decoder keeps the whole
// picture in a buffer of its own while it decodes, so a lossless picture still peaks at twice its
// size; a lossy one is held once, with a byte a pixel more for its alpha where it has any.

#include "picture_loading.h"

class QIODevice;

namespace trimconv::loading {

// Whether the device, read from its start, holds a WebP (a RIFF form of type WEBP) whose header
// does not say it is an animation. A header too short or damaged to say counts as still, so that
// the decoder below says what is wrong with it.
[[nodiscard]] bool isStillWebp(QIODevice& device);

// The still WebP on the device (which must be able to seek), its structure and size checked before
// any pixel is allocated: ARGB32 with straight alpha when the file has alpha, otherwise RGB32; not
// yet made opaque. Never throws.
[[nodiscard]] LoadedPicture decodeStillWebp(QIODevice& device, int maxSide);

} // namespace trimconv::loading
