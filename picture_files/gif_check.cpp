/*
 * Walks a GIF's blocks without decoding, to find a file whose reader would refuse its screen size
 * or which ends before its first picture's data closes.
 */
#include "structure_checks.h"

#include "file_bytes.h"

namespace trimconv::loading {

namespace {

// Qt's GIF reader refuses pictures 16384 pixels wide or high, as damaged.
constexpr int kMaxGifSide = 16383;

} // namespace

// A GIF too large for its reader, or cut inside its first picture.
Problem gifProblem(FileBytes& file, int maxSide) {
    // The reader's own limit is reported only when the caller's bound is larger; the screen sides
    // are little-endian at bytes 6 and 8.
    if (maxSide > kMaxGifSide && (file.le16(6) > kMaxGifSide || file.le16(8) > kMaxGifSide)) {
        return LoadError{LoadErrorKind::GifTooLarge,
                         {QString::number(file.le16(6)), QString::number(file.le16(8)), QString::number(kMaxGifSide)}};
    }
    const int flags = file.byte(10);
    if (flags < 0) {
        return incomplete();
    }
    // The header and screen descriptor take 13 bytes; a global table, when flag 0x80 is set, holds
    // 2 << n entries of 3 bytes, so flags 0x87 give 768 bytes and blocks start at 781.
    qint64 at = 13 + ((flags & 0x80) != 0 ? 3 * (2 << (flags & 7)) : 0);
    while (true) {
        const int block = file.byte(at);
        if (block < 0) {
            return incomplete();
        }
        if (block == 0x3b) {
            return Problem();
        }
        const bool image = block == 0x2c;
        if (image) {
            const int local = file.byte(at + 9);
            // The 10-byte descriptor, any local table, then the LZW code size byte come before the
            // sub-blocks.
            at += 10 + (local >= 0 && (local & 0x80) != 0 ? 3 * (2 << (local & 7)) : 0) + 1;
        } else if (block == 0x21) {
            at += 2;
        } else {
            return Problem();
        }
        for (int length = file.byte(at); length != 0; length = file.byte(at)) {
            if (length < 0) {
                return incomplete();
            }
            at += 1 + length;
        }
        ++at;
        if (image) {
            // Only the first picture is checked.
            return Problem();
        }
    }
}

} // namespace trimconv::loading
