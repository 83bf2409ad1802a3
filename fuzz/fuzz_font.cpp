// Font files of any bytes: opened, set at a size, their glyphs laid into cells and converted. A
// hostile file must end in a problem FreeType or the cell rules report, within the face's memory
// budget, never in a crash; every glyph block converted must read back as its cell.
#include "change.h"
#include "data_decoder.h"
#include "font_face.h"
#include "frame_source.h"
#include "glyph_cells.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace trimconv;

// Cells past this are not converted: keeps a run to milliseconds, whatever size a file claims.
constexpr std::int64_t kMaxCells = std::int64_t{1} << 18;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_font: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FontProblem problem;
    const std::unique_ptr<FontFace> font =
        FontFace::open(std::string(reinterpret_cast<const char*>(data), size), problem);
    if (!font) {
        if (!problem.failed()) {
            fail("no face and no problem");
        }
        return 0;
    }
    const bool grey = size % 2 == 0;
    if (font->setSize(font->sizes().empty() ? std::optional<int>(12) : std::optional<int>(font->sizes().front()))
            .failed()) {
        return 0;
    }
    std::vector<char32_t> chars;
    for (char32_t c = 32; c < 127; ++c) {
        chars.push_back(c);
    }
    for (const char32_t c : {0x3042, 0x4E00, 0xFF71}) {
        chars.push_back(c);
    }
    GlyphLayout layout;
    if (layGlyphs(*font, chars, size % 3 == 0 ? CellWidth::Proportional : CellWidth::Fixed, grey, layout).failed()) {
        return 0;
    }
    if (layout.widths.size() != chars.size() || layout.height < 1 || layout.cells() > kMaxCells) {
        return 0;
    }
    GlyphFrames frames(*font, layout, grey);
    ConversionSettings settings;
    settings.ColorMode = grey ? 1 : 0;
    settings.name = "F";
    NoProgress progress;
    KeptText sink;
    const std::int64_t converted = changeFrames(frames, settings, progress, sink);
    if (converted != frames.count() && !frames.problem().failed()) {
        fail("a glyph was left out without a problem");
    }
    // A Ruputer header holds a side of at most 256: a larger cell's size wraps and does not read back.
    const bool wraps = layout.height > 256 ||
                       std::any_of(layout.widths.begin(), layout.widths.end(), [](int width) { return width > 256; });
    const DecodedData decoded = decodeData(sink.text);
    if (converted > 0 && !wraps && (decoded.fault || static_cast<std::int64_t>(decoded.blocks.size()) != converted)) {
        fail("the glyph blocks do not read back");
    }
    return 0;
}
