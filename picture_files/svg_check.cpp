#include "structure_checks.h"

#include "file_bytes.h"

#include <zlib.h>

#include <vector>

namespace trimconv::loading {

namespace {

// An SVG is parsed as a whole; its text, once unpacked, is bounded instead of its file.
constexpr qint64 kMaxSvgMiB = 64;

} // namespace

// The parsed text of an SVG is held whole; a compressed one is unpacked to count it, no further
// than the bound.
Problem svgProblem(FileBytes& file, const QByteArray& format) {
    const qint64 limit = kMaxSvgMiB * kMebibyte;
    if (format == "svg") {
        return file.size() > limit ? LoadError{LoadErrorKind::SvgTooLong, {QString::number(kMaxSvgMiB)}} : Problem();
    }
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        return Problem();
    }
    std::vector<Bytef> out(1 << 16);
    qint64 unpacked = 0;
    int result = Z_OK;
    for (qint64 at = 0; result == Z_OK && unpacked <= limit;) {
        QByteArray in = file.at(at, 1 << 16);
        if (in.isEmpty()) {
            break;
        }
        at += in.size();
        stream.next_in = reinterpret_cast<Bytef*>(in.data());
        stream.avail_in = static_cast<uInt>(in.size());
        while (result == Z_OK && stream.avail_in > 0 && unpacked <= limit) {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            result = inflate(&stream, Z_NO_FLUSH);
            unpacked += static_cast<qint64>(out.size() - stream.avail_out);
        }
    }
    inflateEnd(&stream);
    return unpacked > limit ? LoadError{LoadErrorKind::SvgTooLongUnpacked, {QString::number(kMaxSvgMiB)}} : Problem();
}

} // namespace trimconv::loading
