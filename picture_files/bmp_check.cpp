#include "structure_checks.h"

#include "file_bytes.h"

#include <QtGlobal>

#include <algorithm>

namespace trimconv::loading {

// What Qt's BMP reader gets wrong or words poorly, read from the headers: a pixel offset at or
// past the end of the file gives rows of nothing (a blank picture), a size Qt refuses to read
// comes back as mere damage, and rows or runs cut short come out as whatever was there before.
Problem bmpProblem(FileBytes& file, int maxSide) {
    const QByteArray head = file.at(0, 34);
    if (head.size() < 14 || !head.startsWith("BM")) {
        return Problem();
    }
    const quint32 offset = file.le32(10);
    if (offset >= file.size()) {
        return LoadError{LoadErrorKind::EndsBeforePixels, {}};
    }
    if (head.size() < 26) {
        return Problem();
    }
    const quint32 headerSize = file.le32(14);
    qint64 width = 0;
    qint64 height = 0;
    int bits = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = file.le16(18);
        height = file.le16(20);
        bits = file.le16(24);
    } else if (headerSize >= 40) {
        width = static_cast<qint32>(file.le32(18));
        height = qAbs(qint64{static_cast<qint32>(file.le32(22))}); // negative: top-down
        bits = file.le16(28);
        compression = file.le32(30);
    }
    if (width > maxSide || height > maxSide) {
        return tooLarge(width, height, maxSide);
    }
    if (width <= 0 || height <= 0) {
        return Problem();
    }
    if ((compression == 0 || compression == 3 || compression == 6) &&
        (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)) {
        const qint64 rowBytes = (width * bits + 31) / 32 * 4;
        return offset + rowBytes * height > file.size() ? incomplete() : Problem();
    }
    if ((compression == 1 && bits == 8) || (compression == 2 && bits == 4)) {
        // Runs and escapes up to the end-of-bitmap mark, or until the rows are done. Qt's reader
        // only seeks forward to the pixels: an offset inside the colour table is read from the
        // table's end. A run or jump cut off by the end of the file would take its value from
        // memory Qt never set, a different picture on every run.
        const qint64 colours = headerSize >= 40 && file.le32(46) != 0 ? file.le32(46) : qint64{1} << bits;
        const qint64 tableEnd = 14 + qint64{headerSize} + colours * (headerSize == 12 ? 3 : 4);
        qint64 at = std::max<qint64>(offset, tableEnd);
        qint64 x = 0;
        qint64 y = 0;
        while (y < height) {
            const int count = file.byte(at);
            const int value = file.byte(at + 1);
            if (count < 0 || value < 0) {
                return y == height - 1 && x >= width ? Problem() : incomplete();
            }
            at += 2;
            if (count > 0) {
                x += count;
            } else if (value == 0) {
                x = 0;
                ++y;
            } else if (value == 1) {
                return Problem();
            } else if (value == 2) {
                if (file.byte(at) < 0 || file.byte(at + 1) < 0) {
                    return incomplete();
                }
                x += file.byte(at);
                y += file.byte(at + 1);
                at += 2;
            } else {
                const qint64 bytes = compression == 1 ? value : (value + 1) / 2;
                at += bytes + bytes % 2;
                x += value;
                if (at > file.size()) {
                    return incomplete();
                }
            }
        }
    }
    return Problem();
}

} // namespace trimconv::loading
