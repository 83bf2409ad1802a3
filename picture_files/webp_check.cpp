#include "structure_checks.h"

#include "file_bytes.h"

#include <algorithm>

namespace trimconv::loading {

// An animated WebP is drawn frame by frame onto a canvas; every frame and the canvas count.
Problem webpProblem(FileBytes& file, int maxSide) {
    if (qint64{file.le32(4)} + 8 > file.size()) {
        return incomplete();
    }
    qint64 canvas = 0;
    qint64 largestFrame = 0;
    bool animated = false;
    for (qint64 at = 12; at + 8 <= file.size();) {
        const QByteArray type = file.at(at, 4);
        const qint64 length = file.le32(at + 4);
        if (at + 8 + length > file.size()) {
            return incomplete();
        }
        if (type == "VP8X" || type == "ANMF") {
            const qint64 field = type == "VP8X" ? at + 12 : at + 14;
            const qint64 w = qint64{file.le24(field)} + 1;
            const qint64 h = qint64{file.le24(field + 3)} + 1;
            if (w > maxSide || h > maxSide) {
                return tooLarge(w, h, maxSide);
            }
            if (type == "VP8X") {
                canvas = w * h * 4;
                animated = (file.byte(at + 8) & 0x02) != 0;
            } else {
                largestFrame = std::max(largestFrame, w * h * 4);
            }
        }
        at += 8 + length + length % 2;
    }
    // The decoder's own buffer for a frame, the frame and the canvas.
    return animated ? memoryProblem(canvas + 2 * largestFrame, maxSide) : Problem();
}

} // namespace trimconv::loading
