#include "structure_checks.h"

#include "file_bytes.h"

#include <algorithm>

namespace trimconv::loading {

namespace {

// Qt's XBM reader looks for its two size lines within the first 4 KiB.
constexpr qint64 kHeaderBytes = 4096;

bool isHexDigit(int c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The number of "#define NAME NUMBER" starting at `at`, and `at` moved past its line; -1 when the
// line is not such a define.
qint64 defineValue(FileBytes& file, qint64& at) {
    const QByteArray word = file.at(at, 7);
    qint64 p = at + 7;
    const auto blank = [&file](qint64 q) { return file.byte(q) == ' ' || file.byte(q) == '\t'; };
    const auto nameChar = [&file](qint64 q) {
        const int c = file.byte(q);
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.';
    };
    qint64 value = -1;
    if (word == "#define" && blank(p)) {
        while (blank(p)) {
            ++p;
        }
        while (nameChar(p)) {
            ++p;
        }
        while (blank(p)) {
            ++p;
        }
        for (int c = file.byte(p); c >= '0' && c <= '9' && value < kHeaderBytes * 16; c = file.byte(++p)) {
            value = std::max<qint64>(value, 0) * 10 + (c - '0');
        }
    }
    for (int c = file.byte(at); c >= 0 && c != '\n'; c = file.byte(++at)) {
    }
    ++at;
    return value;
}

} // namespace

// Qt's XBM reader fills whatever rows a short file lacks with white and reports success: the
// values after the two size lines must cover every row.
Problem xbmProblem(FileBytes& file, int maxSide) {
    qint64 at = 0;
    // Comment lines may come before the size lines.
    while (at < kHeaderBytes && file.byte(at) >= 0 && file.byte(at) != '#') {
        for (int c = file.byte(at); c >= 0 && c != '\n'; c = file.byte(++at)) {
        }
        ++at;
    }
    const qint64 width = defineValue(file, at);
    const qint64 height = defineValue(file, at);
    if (width > maxSide || height > maxSide) {
        return tooLarge(width, height, maxSide);
    }
    if (width <= 0 || height <= 0) {
        return Problem(); // the reader refuses it itself
    }
    const qint64 needed = (width + 7) / 8 * height;
    qint64 values = 0;
    for (; values < needed; ++at) {
        const int c = file.byte(at);
        if (c < 0) {
            return incomplete();
        }
        if (c == '0' && file.byte(at + 1) == 'x' && isHexDigit(file.byte(at + 2)) && isHexDigit(file.byte(at + 3))) {
            ++values;
            at += 3;
        }
    }
    return Problem();
}

} // namespace trimconv::loading
