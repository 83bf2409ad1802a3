#include "structure_checks.h"

#include "file_bytes.h"

namespace trimconv::loading {

namespace {

// Through the read-ahead, not a read a chunk: a file may hold millions of empty chunks.
quint32 be32(FileBytes& file, qint64 at) {
    quint32 value = 0;
    for (int i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<quint32>(file.byte(at + i));
    }
    return value;
}

} // namespace

// A PNG whose chunks stop before the end chunk.
Problem pngProblem(FileBytes& file) {
    constexpr quint32 kEnd = 0x49454E44; // "IEND"
    for (qint64 at = 8;;) {
        if (at + 12 > file.size()) {
            return incomplete();
        }
        if (be32(file, at + 4) == kEnd) {
            return Problem();
        }
        at += 12 + qint64{be32(file, at)};
    }
}

} // namespace trimconv::loading
