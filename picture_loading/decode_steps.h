#pragma once
// The steps of a decode with Qt's readers, shared by loadPicture and the frames of a file, so that
// frame 0 of a file is decoded exactly as the picture is.

#include "picture_loading.h"
#include "png_reading.h"
#include "quiet_decoders.h"
#include "structure_checks.h"

class QImageReader;

namespace trimconv::loading {

// Picks the reader for the device's content: the one its first bytes name, or else Qt's detection.
void chooseReader(QImageReader& reader, QIODevice& device);

// Picks the reader for the device's content and makes every check that comes before a pixel;
// `image` > 0 moves a reader of several independent images (TIFF pages) to that one first.
[[nodiscard]] Problem prepareReader(QImageReader& reader, QIODevice& device, int maxSide, int image = 0);

// Reads the reader's next image, its size checked (not yet made opaque).
[[nodiscard]] LoadedPicture readImage(QImageReader& reader, int maxSide);

// A decode's result as loadPicture gives it: refused when the decoder said the file was cut short,
// otherwise made opaque beside its straight copy.
[[nodiscard]] LoadedPicture finishDecode(LoadedPicture decoded, const QuietDecoders& quiet,
                                         PictureCopies copies = PictureCopies::OverWhiteAndStraight);

// A PNG our own reader decoded, as loadPicture gives it.
[[nodiscard]] LoadedPicture fromRaster(PngReading png, PictureCopies copies = PictureCopies::OverWhiteAndStraight);

} // namespace trimconv::loading
