/*
 * Derives the decoder allocation limit in MiB from a side bound.
 */
#include "picture_limits.h"

#include "structure_checks.h"

#include <algorithm>

namespace trimconv {

int decoderAllocationLimitMiB(int maxSide) {
    // A bound of zero or below counts as 1.
    const qint64 side = std::max(1, maxSide);
    return static_cast<int>(
        std::clamp<qint64>((side * side * 16 + loading::kMebibyte - 1) / loading::kMebibyte, 1, kMaxDecodeMiB));
}

} // namespace trimconv
