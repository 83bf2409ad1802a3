/*
 * Builds and parses the names blocks carry, and reads mask blocks back. Labels are made by adding
 * a suffix to the block's name (a frame number, _mask, _codes, _widths or a dialect's size
 * symbols), and the readers take exactly those suffixes apart again. A mask's polarity is chosen
 * from counts gathered over one or more blocks, and the cells it covers then follow from that
 * polarity. SymbolBook keeps every symbol defined so far, to report the first one defined again.
 */
#include "block_labels.h"

#include <algorithm>
#include <utility>

namespace trimconv {

namespace {

constexpr std::string_view kMaskSuffix = "_mask";

} // namespace

std::string frameLabel(const std::string& name, std::int64_t k) {
    return name + "_" + std::to_string(k);
}

// Splits at the last underscore, so "a_b_3" gives name "a_b" and k 3. "logo_012", "_5", "logo_"
// and "logo_3x" give nothing, and a lone "0" gives k 0. With at most nine digits, k stays below
// 10^9.
std::optional<FrameOfLabel> readFrameLabel(std::string_view label) {
    const std::size_t underscore = label.rfind('_');
    if (underscore == std::string_view::npos || underscore == 0 || underscore + 1 == label.size()) {
        return std::nullopt;
    }
    const std::string_view digits = label.substr(underscore + 1);
    if (digits.size() > 9 || (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    std::int64_t k = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        k = k * 10 + (digit - '0');
    }
    return FrameOfLabel{label.substr(0, underscore), k};
}

std::string maskLabel(const std::string& name) {
    return name + std::string(kMaskSuffix);
}

// The label "_mask" on its own gives an empty name.
std::optional<std::string_view> maskOwnerLabel(std::string_view label) {
    if (label.size() < kMaskSuffix.size() || label.substr(label.size() - kMaskSuffix.size()) != kMaskSuffix) {
        return std::nullopt;
    }
    return label.substr(0, label.size() - kMaskSuffix.size());
}

std::string codesLabel(const std::string& name) {
    return name + "_codes";
}

std::string widthsLabel(const std::string& name) {
    return name + "_widths";
}

bool isGlyphTableOf(std::string_view label, std::string_view name) {
    if (label.size() <= name.size() || label.substr(0, name.size()) != name) {
        return false;
    }
    const std::string_view rest = label.substr(name.size());
    return rest == "_codes" || rest == "_widths";
}

std::vector<std::string> blockSymbols(const std::string& label, const Dialect& dialect) {
    std::vector<std::string> symbols{label};
    // Null entries in the dialect's size symbols are skipped.
    for (const char* symbol : dialect.sizeSymbols) {
        if (symbol != nullptr) {
            symbols.push_back(label + symbol);
        }
    }
    return symbols;
}

// Checked in the order target, size, planes, so a block that differs in both target and size reads
// as OtherTarget.
MaskFit maskFit(const DataBlock& block, const DataBlock& mask) {
    if (mask.Target != block.Target) {
        return MaskFit::OtherTarget;
    }
    if (mask.image.width != block.image.width || mask.image.height != block.image.height) {
        return MaskFit::OtherSize;
    }
    return mask.ColorMode != 0 ? MaskFit::TwoPlanes : MaskFit::Fits;
}

LevelImage coveredByMask(const DataBlock& mask, MaskPolarity polarity) {
    // One plane reads back as level 3 where its bit is set.
    const std::uint8_t coveredWhenSet = polarity == MaskPolarity::Transparent ? 0 : 1;
    LevelImage covered = mask.image;
    // With Opaque, level 3 becomes 1 and every other level becomes 0; with Transparent it is the
    // reverse.
    for (std::uint8_t& cell : covered.levels) {
        cell = cell == 3 ? coveredWhenSet : static_cast<std::uint8_t>(1 - coveredWhenSet);
    }
    return covered;
}

// Counts only inked cells, and only over the shorter of the two level lists.
void MaskPolarityClues::add(const LevelImage& levels, const LevelImage& mask) {
    const std::size_t cells = std::min(levels.levels.size(), mask.levels.size());
    for (std::size_t i = 0; i < cells; ++i) {
        if (levels.levels[i] == 0) {
            continue;
        }
        // A set bit covers the cell when written opaque and leaves it when written transparent.
        const bool black = levels.levels[i] == 3;
        if (mask.levels[i] == 3) {
            ++hiddenIfTransparent_;
            blackHiddenIfTransparent_ += black ? 1 : 0;
        } else {
            ++hiddenIfOpaque_;
            blackHiddenIfOpaque_ += black ? 1 : 0;
        }
    }
}

MaskPolarityReading MaskPolarityClues::reading(MaskPolarity asked) const {
    MaskPolarityReading reading;
    reading.hiddenIfOpaque = hiddenIfOpaque_;
    reading.hiddenIfTransparent = hiddenIfTransparent_;
    const MaskPolarity wanted = asked == MaskPolarity::Transparent ? MaskPolarity::Transparent : MaskPolarity::Opaque;
    const MaskPolarity other = wanted == MaskPolarity::Opaque ? MaskPolarity::Transparent : MaskPolarity::Opaque;
    const auto hides = [this](MaskPolarity polarity) {
        return (polarity == MaskPolarity::Opaque ? hiddenIfOpaque_ : hiddenIfTransparent_) > 0;
    };
    const auto hidesBlack = [this](MaskPolarity polarity) {
        return (polarity == MaskPolarity::Opaque ? blackHiddenIfOpaque_ : blackHiddenIfTransparent_) > 0;
    };
    // Example: with hiddenIfOpaque 0 and hiddenIfTransparent 5 the edges are not soft; when
    // Transparent is asked for, it hides inked cells while Opaque hides none, so Opaque is read as
    // Other. With 4 (none black) and 20 (6 black), both polarities hide cells, so only black cells
    // count and Opaque fits.
    const bool softEdges = hides(wanted) && hides(other);
    const auto fits = [&](MaskPolarity polarity) { return softEdges ? !hidesBlack(polarity) : !hides(polarity); };
    reading.polarity = wanted;
    if (fits(wanted)) {
        reading.found = MaskPolarityReading::Found::Asked;
    } else if (fits(other)) {
        reading.polarity = other;
        reading.found = MaskPolarityReading::Found::Other;
    } else {
        reading.found = MaskPolarityReading::Found::Neither;
    }
    return reading;
}

std::optional<SymbolBook::Clash> SymbolBook::define(const std::string& label, const Dialect& dialect,
                                                    std::size_t owner) {
    // Every symbol is checked before any is recorded, so a clash leaves the book as it was.
    std::vector<std::string> symbols = blockSymbols(label, dialect);
    for (const std::string& symbol : symbols) {
        if (const auto found = owners_.find(symbol); found != owners_.end()) {
            return Clash{symbol, found->second};
        }
    }
    for (std::string& symbol : symbols) {
        owners_.emplace(std::move(symbol), owner);
    }
    return std::nullopt;
}

} // namespace trimconv
