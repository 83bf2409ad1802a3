#include "structure_checks.h"

#include "file_bytes.h"

namespace trimconv::loading {

// A PNG whose chunks stop before the end chunk.
Problem pngProblem(FileBytes& file) {
    for (qint64 at = 8;;) {
        if (at + 12 > file.size()) {
            return incomplete();
        }
        const qint64 length = file.be32(at);
        if (file.at(at + 4, 4) == "IEND") {
            return Problem();
        }
        at += 12 + length;
    }
}

} // namespace trimconv::loading
