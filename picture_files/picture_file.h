#pragma once

#include "load_error.h"
#include "picture_limits.h"
#include "picture_pixels.h"

#include <QString>

#include <optional>

class QFile;

namespace trimconv {

// Opens `file` for reading once it passes the checks every picture file gets: it exists, is a
// regular file (a pipe or a device could block or never end), is not empty and may be read.
[[nodiscard]] std::optional<LoadError> openPictureFile(QFile& file);

// Opens a picture that can be sampled without decoding it: an uncompressed 24-bit BMP whose
// structure checks pass, read a few rows at a time as it is sampled. A file that fails the file
// checks gives their reason; any other picture gives neither pixels nor a reason, and is decoded
// whole (openPicture). Needs Qt Core only, so a program that meets only such pictures never loads
// a decoder.
[[nodiscard]] OpenedPicture openWithoutDecoding(const QString& path, int maxSide = kMaxImageSide);

} // namespace trimconv
