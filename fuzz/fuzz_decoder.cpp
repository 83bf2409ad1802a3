// Reading data back from arbitrary bytes: either one line of English naming a line, or blocks
// whose levels fit the sizes their headers state. Never a crash, a hang or an outsized allocation.
#include "cli_decode_messages.h"
#include "data_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace trimconv;

// Aborting with a message makes the fuzzer record the input as a crash.
void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz_decoder: %s\n", what);
        std::abort();
    }
}

void checkBlock(const DataBlock& block, std::size_t textSize) {
    check(block.Target == 0 || block.Target == 1, "target is neither Ruputer nor C-Bit");
    check(block.ColorMode == 0 || block.ColorMode == 1, "mode is neither MMP nor TCP");
    check(block.image.width >= 1 && block.image.height >= 1, "a block of no cells");
    if (block.Target == 0) {
        // A Ruputer header stores each size minus one in a byte, so 1..256 is all it can state.
        check(block.image.width <= 256 && block.image.height <= 256, "Ruputer size beyond its two header bytes");
    }
    // Both sides are at least 1 by the check above, so the product is positive.
    const auto cells = static_cast<std::size_t>(block.image.width * block.image.height);
    check(block.image.levels.size() == cells, "levels are not W x H");
    // Every eight cells of a column take at least one written value of four characters or more.
    check(cells <= 8 * textSize, "more cells than the text can hold");
    for (const std::uint8_t level : block.image.levels) {
        check(level <= 3, "level above 3");
        check(block.ColorMode == 1 || level == 0 || level == 3, "MMP level other than white or black");
    }
}

} // namespace

// A failing decode must give no blocks, a one-line error starting "line ", and no block when
// picked by default. A success must give blocks in increasing firstLine, with the default pick
// equal to the first block and the last block found by its label.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DecodedData decoded = decodeData(text);
    if (decoded.fault) {
        const std::string error = decodeErrorText(*decoded.fault).toStdString();
        check(decoded.blocks.empty(), "blocks beside an error");
        // Compares only the first five characters of the error with "line ".
        check(error.compare(0, 5, "line ") == 0, "error does not name a line");
        check(error.find('\n') == std::string::npos && error.find('\r') == std::string::npos,
              "error is more than one line");
        check(!decodeBlock(text, std::nullopt).block, "a block picked from a text that fails");
        return 0;
    }
    check(!decoded.blocks.empty(), "success without a block");
    std::int64_t previousLine = 0;
    for (const DataBlock& block : decoded.blocks) {
        check(block.firstLine > previousLine, "blocks out of text order");
        previousLine = block.firstLine;
        checkBlock(block, size);
    }
    // With no label asked, decodeBlock must return the same levels as the first decoded block.
    const DecodedBlock first = decodeBlock(text, std::nullopt);
    check(first.block && first.block->image.levels == decoded.blocks.front().image.levels,
          "the default block is not the first");
    // With duplicate labels only the label is compared, not which block was found.
    const DecodedBlock last = decodeBlock(text, decoded.blocks.back().label);
    check(last.block && last.block->label == decoded.blocks.back().label, "a block not found by its label");
    return 0;
}
