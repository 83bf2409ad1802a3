#include "mask_block.h"

#include <optional>
#include <string>
#include <utility>

namespace trimconv {

Failure coveredByMaskBlock(std::string_view text, const DataBlock& block, MaskPolarity polarity,
                           const QString& textPath, LevelImage& covered) {
    DecodedBlock decoded = decodeBlock(text, maskLabel(block.label));
    if (!decoded.block) {
        if (decoded.fault->kind == DecodeErrorKind::NoSuchLabel) {
            return MaskBlockFault{textPath, block.label, MaskBlockFault::Problem::Missing};
        }
        return DataTextFault{textPath, std::move(*decoded.fault)};
    }
    const DataBlock& mask = *decoded.block;
    MaskBlockFault misfit{textPath, block.label};
    if (mask.Target != block.Target) {
        misfit.problem = MaskBlockFault::Problem::OtherTarget;
        misfit.target = deviceTarget(block.Target);
        return misfit;
    }
    if (mask.image.width != block.image.width || mask.image.height != block.image.height) {
        misfit.problem = MaskBlockFault::Problem::OtherSize;
        misfit.width = block.image.width;
        misfit.height = block.image.height;
        misfit.maskWidth = mask.image.width;
        misfit.maskHeight = mask.image.height;
        return misfit;
    }
    if (mask.ColorMode != 0) {
        misfit.problem = MaskBlockFault::Problem::TwoPlanes;
        return misfit;
    }
    // One plane reads back as level 3 where its bit is set.
    const std::uint8_t coveredWhenSet = polarity == MaskPolarity::Transparent ? 0 : 1;
    LevelImage cells = std::move(decoded.block->image);
    for (std::uint8_t& cell : cells.levels) {
        cell = cell == 3 ? coveredWhenSet : static_cast<std::uint8_t>(1 - coveredWhenSet);
    }
    covered = std::move(cells);
    return {};
}

} // namespace trimconv
