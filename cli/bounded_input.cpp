/*
 * Reads a file, or standard input for "-", in 64 KiB chunks into one buffer, checking each new
 * chunk as it arrives: NUL bytes and line lengths when maxLineBytes is positive, then the total
 * size. The first bound crossed ends the read, empties the buffer and is returned as the failure;
 * the descriptor is closed only when this code opened it.
 */
#include "bounded_input.h"

#include "byte_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace trimconv {

namespace {

constexpr std::int64_t kChunkBytes = 64 * 1024;

// Checks the bytes from `from` on, carrying the line count and the open line's length along.
std::optional<InputPastBound::Bound> checkLines(const QByteArray& bytes, std::int64_t from, const InputBounds& bounds,
                                                std::int64_t& line, std::int64_t& lineLength) {
    const char* data = bytes.constData();
    const auto end = static_cast<std::int64_t>(bytes.size());
    for (std::int64_t at = from; at < end;) {
        const void* nul = std::memchr(data + at, '\0', static_cast<std::size_t>(end - at));
        const auto* newline =
            static_cast<const char*>(std::memchr(data + at, '\n', static_cast<std::size_t>(end - at)));
        // A segment runs to the next newline or to the chunk's end; a NUL after that newline is
        // left for a later pass.
        const std::int64_t stop = newline != nullptr ? newline - data : end;
        if (nul != nullptr && static_cast<const char*>(nul) - data < stop) {
            return InputPastBound::Bound::NulByte;
        }
        // lineLength carries the open line across chunks: with a 10-byte bound, 6 bytes ending one
        // chunk and 5 more before the next newline make 11, a LineLength fault on that line.
        lineLength += stop - at;
        if (lineLength > bounds.maxLineBytes) {
            return InputPastBound::Bound::LineLength;
        }
        if (newline == nullptr) {
            break;
        }
        ++line;
        lineLength = 0;
        at = stop + 1;
    }
    return std::nullopt;
}

} // namespace

Failure readBounded(const QString& path, std::FILE* in, const InputBounds& bounds, QByteArray& bytes) {
    bytes.clear();
    const bool fromStream = path == QLatin1String("-");
    const int fd = fromStream ? fileno(in) : ::open(bytesOfName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return ReadError{path, errno};
    }
    struct stat info {};
    // Only a regular file's size is known up front; other inputs grow the buffer chunk by chunk.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // Room for all of it up front, so a large text is not copied while it grows.
        bytes.reserve(static_cast<qsizetype>(std::min<std::int64_t>(info.st_size, bounds.maxBytes) + 1));
    }
    std::int64_t line = 1;
    std::int64_t lineLength = 0;
    Failure failure;
    for (;;) {
        const auto had = static_cast<std::int64_t>(bytes.size());
        // One byte past the bound tells a file that fits from one that does not.
        const std::int64_t wanted = std::min(kChunkBytes, bounds.maxBytes + 1 - had);
        bytes.resize(static_cast<qsizetype>(had + wanted));
        const ssize_t got = ::read(fd, bytes.data() + had, static_cast<std::size_t>(wanted));
        // An interrupted read drops the unfilled room and tries again.
        if (got < 0 && errno == EINTR) {
            bytes.resize(static_cast<qsizetype>(had));
            continue;
        }
        if (got < 0) {
            failure = ReadError{path, errno};
            break;
        }
        bytes.resize(static_cast<qsizetype>(had + got));
        if (got == 0) {
            break;
        }
        // Only this chunk's new bytes are scanned, and before the size check, so a NUL or long
        // line is reported ahead of the size bound when both fall in one chunk.
        if (const auto bound =
                bounds.maxLineBytes > 0 ? checkLines(bytes, had, bounds, line, lineLength) : std::nullopt) {
            failure = InputPastBound{path, bounds.input, *bound, line,
                                     *bound == InputPastBound::Bound::LineLength ? bounds.maxLineBytes : 0};
            break;
        }
        if (static_cast<std::int64_t>(bytes.size()) > bounds.maxBytes) {
            failure = InputPastBound{path, bounds.input, InputPastBound::Bound::Size, 0, bounds.maxBytes};
            break;
        }
    }
    if (!fromStream) {
        ::close(fd);
    }
    if (failure.failed()) {
        // Assigning an empty array drops the buffer, reserved room included, so a refused input
        // keeps nothing.
        bytes = QByteArray();
    }
    return failure;
}

} // namespace trimconv
