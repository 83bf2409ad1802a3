#pragma once

#include "load_error.h"
#include "picture_limits.h"
#include "picture_pixels.h"

#include <QFile>
#include <QString>

#include <memory>
#include <optional>

namespace trimconv {

// Opens `file` for reading once it passes the checks every picture file gets: it exists, is a
// regular file (a pipe or a device could block or never end), is not empty and may be read. The file
// is found by `nativeName`, the name's bytes, which are not always UTF-8; `file`'s own name is only
// shown. Without them the name is Qt's, as a file dialog gives it.
[[nodiscard]] std::optional<LoadError> openPictureFile(QFile& file, const QByteArray& nativeName);
[[nodiscard]] std::optional<LoadError> openPictureFile(QFile& file);

// A picture file opened as far as Qt Core goes: the pixels or the reason it cannot open, or else the
// open file, at its start, for a decoder.
struct FileOpening {
    OpenedPicture picture;
    std::unique_ptr<QFile> toDecode;
};

// Opens a picture without Qt's decoders: a PNG, decoded with libpng (readPng), or an uncompressed
// 24-bit BMP whose structure checks pass, read a few rows at a time as it is sampled. A file that
// fails the file checks, or a PNG that does not open, gives the reason; any other picture is handed
// back open, to be decoded whole (decodePicture). Needs Qt Core only, so a program that meets only
// such pictures never loads Qt Gui.
[[nodiscard]] FileOpening openWithoutDecoding(const QString& path, int maxSide = kMaxImageSide);
// The same for the file whose name's bytes are `nativeName` (shown as `path`).
[[nodiscard]] FileOpening openWithoutDecoding(const QByteArray& nativeName, const QString& path,
                                              int maxSide = kMaxImageSide);

} // namespace trimconv
