#pragma once
// Checks ahead of decoding, one file a format, read from the file's own structure: the size of
// every picture inside it, the memory and time its decoder would take, and whether it ends before
// its pixels do. Each gives nothing, or the reason the file is refused.

#include "load_error.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>

class QIODevice;

namespace trimconv::loading {

class FileBytes;

using Problem = std::optional<LoadError>;

inline constexpr qint64 kMebibyte = qint64{1} << 20;

// The reasons several checks give.
[[nodiscard]] LoadError tooLarge(qint64 width, qint64 height, int maxSide);
[[nodiscard]] LoadError incomplete();
// Refuses a decode that needs more than decoderAllocationLimitMiB(maxSide).
[[nodiscard]] Problem memoryProblem(qint64 bytes, int maxSide);

[[nodiscard]] bool isVector(const QByteArray& format);

// The check for `format` as Qt's reader names it; a device that cannot seek is not checked.
[[nodiscard]] Problem structureProblem(QIODevice& device, const QByteArray& format, int maxSide);

[[nodiscard]] Problem bmpProblem(FileBytes& file, int maxSide);
[[nodiscard]] Problem pngProblem(FileBytes& file);
[[nodiscard]] Problem jpegProblem(FileBytes& file, int maxSide);
[[nodiscard]] Problem gifProblem(FileBytes& file, int maxSide);
[[nodiscard]] Problem mngProblem(FileBytes& file, int maxSide);
[[nodiscard]] Problem webpProblem(FileBytes& file, int maxSide);
[[nodiscard]] Problem iconProblem(FileBytes& file, int maxSide);
[[nodiscard]] Problem svgProblem(FileBytes& file, const QByteArray& format);
[[nodiscard]] Problem xbmProblem(FileBytes& file, int maxSide);

} // namespace trimconv::loading
