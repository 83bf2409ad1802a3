#pragma once
// Reading back the text the conversion run writes, so a block made for one target can be shown,
// checked or converted again.

#include "change.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trimconv {

// One block read back: what the run was given and what the device shows.
struct DataBlock {
    std::string label;          // the label name, byte for byte
    std::int16_t Target = 0;    // 0 Ruputer, 1 C-Bit: from the header's form
    std::int16_t ColorMode = 0; // 0 MMP, 1 TCP: from the number of values (W x B or 2 x W x B)
    std::int64_t firstLine = 0; // 1-based line of the block's first header line
    LevelImage image;           // W x H levels; equals deviceLevels of the box the block came from
};

struct DecodedData {
    std::vector<DataBlock> blocks; // in text order; empty when `error` is set
    std::string error;             // one line of English naming the 1-based line at fault; empty on success
};

// Reads every block of a text written by the conversion run (CR LF or LF line ends, blocks
// separated by empty lines). Sizes come from the header: `_w`/`_h` for C-Bit, the two header bytes
// plus one for Ruputer. Any line that is not such text fails the whole read with one message.
// Linear in the text and never allocates more than a small multiple of its size.
[[nodiscard]] DecodedData decodeData(std::string_view text);

struct DecodedBlock {
    std::optional<DataBlock> block; // empty when `error` is set
    std::string error;              // as for DecodedData, or naming the missing label
};

// The block labelled `label` (the first one of that label), or the text's first block when no
// label is given. Labels may be empty, hence the optional.
[[nodiscard]] DecodedBlock decodeBlock(std::string_view text, const std::optional<std::string>& label);

} // namespace trimconv
