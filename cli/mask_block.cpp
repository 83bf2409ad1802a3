/*
 * Decodes the mask block for `block` from the same text and checks with maskFit that it can serve
 * as that block's mask. Only a mask that fits is turned into covered cells, using the polarity
 * MaskPolarityClues reads from the block's and the mask's images. Each kind of misfit becomes a
 * MaskBlockFault that carries the targets or sizes its message needs.
 */
#include "mask_block.h"

#include "block_labels.h"

#include <optional>
#include <string>
#include <utility>

namespace trimconv {

Failure coveredByMaskBlock(std::string_view text, const DataBlock& block, MaskPolarity asked, const QString& textPath,
                           LevelImage& covered, MaskPolarityReading& reading) {
    DecodedBlock decoded = decodeBlock(text, maskLabel(block.label));
    if (!decoded.block) {
        // Only a label absent from the text counts as a missing mask; any other decode fault is
        // reported as a fault of the text itself.
        if (decoded.fault->kind == DecodeErrorKind::NoSuchLabel) {
            return MaskBlockFault{textPath, block.label, MaskBlockFault::Problem::Missing};
        }
        return DataTextFault{textPath, std::move(*decoded.fault)};
    }
    const DataBlock& mask = *decoded.block;
    MaskBlockFault misfit{textPath, block.label};
    switch (maskFit(block, mask)) {
    case MaskFit::Fits: {
        MaskPolarityClues clues;
        clues.add(block.image, mask.image);
        reading = clues.reading(asked);
        covered = coveredByMask(mask, reading.polarity);
        return {};
    }
    case MaskFit::OtherTarget:
        misfit.problem = MaskBlockFault::Problem::OtherTarget;
        misfit.target = deviceTarget(block.Target);
        misfit.maskTarget = deviceTarget(mask.Target);
        return misfit;
    case MaskFit::OtherSize:
        misfit.problem = MaskBlockFault::Problem::OtherSize;
        misfit.width = block.image.width;
        misfit.height = block.image.height;
        misfit.maskWidth = mask.image.width;
        misfit.maskHeight = mask.image.height;
        return misfit;
    case MaskFit::TwoPlanes:
        misfit.problem = MaskBlockFault::Problem::TwoPlanes;
        return misfit;
    }
    // Each MaskFit value returns inside the switch, so this line is reached only for a value
    // outside the enumeration.
    return misfit;
}

} // namespace trimconv
