#include "structure_checks.h"

#include "file_bytes.h"

namespace trimconv::loading {

// An icon's directory states sizes the pictures inside need not have: their own headers decide.
Problem iconProblem(FileBytes& file, int maxSide) {
    const int count = file.le16(4);
    for (int k = 0; k < count; ++k) {
        const qint64 offset = file.le32(6 + 16 * k + 12);
        qint64 w = 0;
        qint64 h = 0;
        if (file.at(offset, 8) == QByteArray("\x89PNG\r\n\x1a\n", 8)) {
            w = file.be32(offset + 16);
            h = file.be32(offset + 20);
        } else if (file.le32(offset) >= 40) {
            w = static_cast<qint32>(file.le32(offset + 4));
            h = static_cast<qint32>(file.le32(offset + 8)) / 2; // colour and mask rows
        }
        if (w > maxSide || h > maxSide) {
            return tooLarge(w, h, maxSide);
        }
    }
    return Problem();
}

} // namespace trimconv::loading
