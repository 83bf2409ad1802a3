#pragma once
// A decoded block's mask, read back from the mask block a conversion with --mask writes after it.

#include "block_labels.h"
#include "change.h"
#include "cli_failure.h"
#include "data_decoder.h"
#include "mask.h"

#include <QString>

#include <string_view>

namespace trimconv {

// Which cells of `block` its sprite covers (1) and which it leaves to the screen (0), read from the
// block labelled NAME_mask in `text` with the polarity it was written in: with `Opaque` a set bit
// covers the cell, with `Transparent` a clear one. The text does not say the polarity; the data
// does (MaskPolarityClues), and `reading` says which was read and whether it is the one `asked`.
// The mask block must be one plane of the block's size and target; when it is missing or does not
// fit, the failure says which (`textPath` names the text in it) and `covered` is left as it was.
[[nodiscard]] Failure coveredByMaskBlock(std::string_view text, const DataBlock& block, MaskPolarity asked,
                                         const QString& textPath, LevelImage& covered, MaskPolarityReading& reading);

} // namespace trimconv
