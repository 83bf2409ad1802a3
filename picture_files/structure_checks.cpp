/*
 * Builds the refusal reasons the per-format checks share and sends a device to the check that
 * matches its format name. structureProblem wraps the device in FileBytes and passes it to one
 * check; a device that cannot seek, or a format with no check, gives no problem. memoryProblem
 * compares the decoder's bytes with decoderAllocationLimitMiB after rounding up to whole
 * mebibytes.
 */
#include "structure_checks.h"

#include "file_bytes.h"
#include "picture_limits.h"

namespace trimconv::loading {

LoadError tooLarge(qint64 width, qint64 height, int maxSide) {
    return {LoadErrorKind::TooLarge, {QString::number(width), QString::number(height), QString::number(maxSide)}};
}

LoadError incomplete() {
    return {LoadErrorKind::EndsInsidePixels, {}};
}

Problem memoryProblem(qint64 bytes, int maxSide) {
    const qint64 limit = decoderAllocationLimitMiB(maxSide);
    // Rounds up, so 1 byte counts as 1 MiB and 2097153 bytes as 3; a decode is refused only above
    // the limit, never at it.
    const qint64 mebibytes = (bytes + kMebibyte - 1) / kMebibyte;
    if (mebibytes <= limit) {
        return Problem();
    }
    return LoadError{LoadErrorKind::TooMuchMemory, {QString::number(mebibytes), QString::number(limit)}};
}

bool isVector(const QByteArray& format) {
    return format == "svg" || format == "svgz";
}

// Checks ahead of decoding, from the file's own structure: sizes of every picture inside it,
// the memory and time its decoder would take, and whether it ends before its pixels do.
Problem structureProblem(QIODevice& device, const QByteArray& format, int maxSide) {
    // The checks read at offsets, so a device that cannot seek passes unchecked rather than being
    // consumed before decoding.
    if (device.isSequential()) {
        return Problem();
    }
    FileBytes file(device);
    if (format == "bmp") {
        return bmpProblem(file, maxSide);
    }
    if (format == "png") {
        return pngProblem(file);
    }
    if (format == "jpeg" || format == "jpg") {
        return jpegProblem(file, maxSide);
    }
    if (format == "gif") {
        return gifProblem(file, maxSide);
    }
    if (format == "mng") {
        return mngProblem(file, maxSide);
    }
    if (format == "webp") {
        return webpProblem(file, maxSide);
    }
    if (format == "ico" || format == "cur") {
        return iconProblem(file, maxSide);
    }
    // Both names go to one check, which measures plain SVG by file size and unpacks svgz to count
    // its text.
    if (isVector(format)) {
        return svgProblem(file, format);
    }
    if (format == "xbm") {
        return xbmProblem(file, maxSide);
    }
    // Any other format name passes with no check.
    return Problem();
}

} // namespace trimconv::loading
