#pragma once
// Reading an input file whole, within bounds checked while it is read: a file or stream past them
// is refused before more of it is kept.

#include "cli_failure.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>

namespace trimconv {

struct InputBounds {
    std::int64_t maxBytes;
    std::int64_t maxLineBytes; // 0: the bytes are not text, any byte may come anywhere
    BoundedInput input;        // which kind, for the message
};

// Reads all of `path`, or of `in` for "-". A NUL byte, a line longer than the bound or more bytes
// than the bound end the read (InputPastBound); so does a file that cannot be read (ReadError).
[[nodiscard]] Failure readBounded(const QString& path, std::FILE* in, const InputBounds& bounds, QByteArray& bytes);

} // namespace trimconv
