#include "structure_checks.h"

#include "file_bytes.h"

#include <algorithm>

namespace trimconv::loading {

// Every layer of an animation is decoded and kept, beside the frame it is drawn on and a working
// copy of the largest layer (measured: a 16384 x 16384 RGBA layer takes 3 GiB with its frame).
Problem mngProblem(FileBytes& file, int maxSide) {
    if (file.be32(16) > quint32(maxSide) || file.be32(20) > quint32(maxSide)) {
        return tooLarge(file.be32(16), file.be32(20), maxSide);
    }
    // Only after the bound: two unchecked 32-bit sides overflow even 64 bits.
    qint64 frame = qint64{file.be32(16)} * file.be32(20) * 4;
    qint64 layers = 0;
    qint64 largest = 0;
    for (qint64 at = 8; at + 12 <= file.size();) {
        const qint64 length = file.be32(at);
        const QByteArray type = file.at(at + 4, 4);
        if (type == "IHDR" || type == "JHDR") {
            const quint32 w = file.be32(at + 8);
            const quint32 h = file.be32(at + 12);
            if (w > quint32(maxSide) || h > quint32(maxSide)) {
                return tooLarge(w, h, maxSide);
            }
            const qint64 bytes = qint64{w} * h * (type == "IHDR" && file.byte(at + 16) == 16 ? 8 : 4);
            layers += bytes;
            largest = std::max(largest, bytes);
            frame = std::max(frame, qint64{w} * h * 4);
        } else if (type == "MEND") {
            break;
        }
        at += 12 + length;
    }
    return memoryProblem(frame + layers + largest, maxSide);
}

} // namespace trimconv::loading
