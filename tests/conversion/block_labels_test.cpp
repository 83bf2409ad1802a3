// The names a block's text carries: made and read back by one module, so that what the writer makes
// the readers find again.
#include "block_labels.h"
#include "dialect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trimconv {
namespace {

TEST(FrameLabel, NumbersFromZero) {
    EXPECT_EQ(frameLabel("Walk", 0), "Walk_0");
    EXPECT_EQ(frameLabel("Walk", 255), "Walk_255");
}

// Only the labels frameLabel writes read back as frames: a reader that took "Walk_01" as frame 1
// would put two blocks in one place.
TEST(FrameLabel, ReadsBackOnlyWhatItWrites) {
    const struct {
        const char* rule;
        const char* label;
        std::optional<std::pair<std::string_view, std::int64_t>> frame;
    } cases[] = {
        {"frame 0", "Walk_0", std::pair{std::string_view("Walk"), 0}},
        {"the last underscore splits", "my_walk_12", std::pair{std::string_view("my_walk"), 12}},
        {"nine digits", "W_999999999", std::pair{std::string_view("W"), 999'999'999}},
        {"ten digits are no frame", "W_1000000000", std::nullopt},
        {"a leading zero is no frame", "Walk_01", std::nullopt},
        {"no digits", "Walk_", std::nullopt},
        {"no name", "_3", std::nullopt},
        {"a letter among the digits", "Walk_1a", std::nullopt},
        {"no underscore", "Walk3", std::nullopt},
        {"a mask block is no frame", "Walk_3_mask", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const std::optional<FrameOfLabel> read = readFrameLabel(c.label);
        ASSERT_EQ(read.has_value(), c.frame.has_value());
        if (read) {
            EXPECT_EQ(read->name, c.frame->first);
            EXPECT_EQ(read->k, c.frame->second);
            EXPECT_EQ(frameLabel(std::string(read->name), read->k), c.label);
        }
    }
}

TEST(MaskLabel, ReadsBackItsOwner) {
    EXPECT_EQ(maskLabel("Spr"), "Spr_mask");
    EXPECT_EQ(maskOwnerLabel(maskLabel("Spr_0")), std::optional<std::string_view>("Spr_0"));
    EXPECT_EQ(maskOwnerLabel("_mask"), std::optional<std::string_view>(""));
    EXPECT_EQ(maskOwnerLabel("Spr_mas"), std::nullopt);
    EXPECT_EQ(maskOwnerLabel("Spr_Mask"), std::nullopt);
}

// Every symbol a block defines in each dialect, which the duplicate rule and the label rule count.
TEST(BlockSymbols, AreTheLabelAndTheDialectsSizeSymbols) {
    EXPECT_EQ(blockSymbols("A", dialectOf(DeviceTarget::Ruputer)), std::vector<std::string>{"A"});
    EXPECT_EQ(blockSymbols("A_0", dialectOf(DeviceTarget::CBit)), (std::vector<std::string>{"A_0", "A_0_w", "A_0_h"}));
}

// An assembler refuses a symbol defined twice, whichever block's label or size symbol it is.
TEST(SymbolBook, FindsASymbolDefinedTwice) {
    const Dialect& ruputer = dialectOf(DeviceTarget::Ruputer);
    const Dialect& cBit = dialectOf(DeviceTarget::CBit);
    const struct {
        const char* rule;
        const char* firstLabel;
        const Dialect* firstDialect;
        const char* secondLabel;
        const Dialect* secondDialect;
        const char* clash; // nullptr: none
    } cases[] = {
        {"one label twice", "A", &ruputer, "A", &ruputer, "A"},
        {"a label that is a C-Bit size symbol", "A", &cBit, "A_w", &ruputer, "A_w"},
        {"a C-Bit size symbol that is a label before it", "A_h", &ruputer, "A", &cBit, "A_h"},
        {"two C-Bit blocks whose symbols meet", "A_0", &cBit, "A_0_w", &cBit, "A_0_w"},
        {"Ruputer defines no size symbols", "A", &ruputer, "A_w", &ruputer, nullptr},
        {"labels that only start alike", "A", &cBit, "A_", &cBit, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        SymbolBook book;
        ASSERT_FALSE(book.define(c.firstLabel, *c.firstDialect, 7));
        const std::optional<SymbolBook::Clash> clash = book.define(c.secondLabel, *c.secondDialect, 9);
        if (c.clash == nullptr) {
            EXPECT_FALSE(clash) << clash->symbol;
        } else {
            ASSERT_TRUE(clash);
            EXPECT_EQ(clash->symbol, c.clash);
            EXPECT_EQ(clash->first, 7U);
        }
    }
}

DataBlock block(std::int16_t Target, std::int16_t ColorMode, std::int64_t width, std::int64_t height,
                std::vector<std::uint8_t> levels = {}) {
    DataBlock b;
    b.Target = Target;
    b.ColorMode = ColorMode;
    b.image.width = width;
    b.image.height = height;
    b.image.levels = levels.empty() ? std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), 0) : levels;
    return b;
}

TEST(MaskBlock, FitsOnlyInOnePlaneOfItsBlocksTargetAndSize) {
    const DataBlock sprite = block(1, 1, 4, 3);
    EXPECT_EQ(maskFit(sprite, block(1, 0, 4, 3)), MaskFit::Fits);
    EXPECT_EQ(maskFit(sprite, block(0, 0, 4, 3)), MaskFit::OtherTarget);
    EXPECT_EQ(maskFit(sprite, block(1, 0, 3, 4)), MaskFit::OtherSize);
    EXPECT_EQ(maskFit(sprite, block(1, 0, 4, 2)), MaskFit::OtherSize);
    EXPECT_EQ(maskFit(sprite, block(1, 1, 4, 3)), MaskFit::TwoPlanes);
}

// One plane reads back as level 3 where the bit is set.
TEST(MaskBlock, CoversTheCellsItsPolaritySays) {
    const DataBlock mask = block(0, 0, 3, 1, {3, 0, 3});
    EXPECT_EQ(coveredByMask(mask, MaskPolarity::Opaque).levels, (std::vector<std::uint8_t>{1, 0, 1}));
    EXPECT_EQ(coveredByMask(mask, MaskPolarity::Transparent).levels, (std::vector<std::uint8_t>{0, 1, 0}));
    EXPECT_EQ(coveredByMask(mask, MaskPolarity::None).levels, (std::vector<std::uint8_t>{1, 0, 1}));
}

// The polarity written is the one under which no drawn cell is left to the screen; the one asked for
// stays when it fits, and when neither does.
TEST(MaskPolarity, IsReadFromWhichCellsAreDrawn) {
    using Found = MaskPolarityReading::Found;
    // Cells: drawn (level above 0) or not, and the mask bit read back (3 set, 0 clear).
    const LevelImage drawn{4, 1, {3, 3, 0, 0}};
    const LevelImage writtenOpaque{4, 1, {3, 3, 0, 3}};      // drawn cells set: opaque fits
    const LevelImage writtenTransparent{4, 1, {0, 0, 3, 0}}; // drawn cells clear: transparent fits
    const LevelImage neither{4, 1, {3, 0, 0, 0}};            // one black cell hidden each way
    const struct {
        const char* rule;
        const LevelImage* mask;
        MaskPolarity asked;
        MaskPolarity polarity;
        Found found;
        std::int64_t hiddenIfOpaque, hiddenIfTransparent;
    } cases[] = {
        {"opaque, asked", &writtenOpaque, MaskPolarity::Opaque, MaskPolarity::Opaque, Found::Asked, 0, 2},
        {"opaque, asked transparent", &writtenOpaque, MaskPolarity::Transparent, MaskPolarity::Opaque, Found::Other, 0,
         2},
        {"opaque, asked none", &writtenOpaque, MaskPolarity::None, MaskPolarity::Opaque, Found::Asked, 0, 2},
        {"transparent, asked", &writtenTransparent, MaskPolarity::Transparent, MaskPolarity::Transparent, Found::Asked,
         2, 0},
        {"transparent, asked opaque", &writtenTransparent, MaskPolarity::Opaque, MaskPolarity::Transparent,
         Found::Other, 2, 0},
        {"transparent, asked none", &writtenTransparent, MaskPolarity::None, MaskPolarity::Transparent, Found::Other, 2,
         0},
        {"neither keeps opaque", &neither, MaskPolarity::Opaque, MaskPolarity::Opaque, Found::Neither, 1, 1},
        {"neither keeps transparent", &neither, MaskPolarity::Transparent, MaskPolarity::Transparent, Found::Neither, 1,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        MaskPolarityClues clues;
        clues.add(drawn, *c.mask);
        const MaskPolarityReading reading = clues.reading(c.asked);
        EXPECT_EQ(reading.polarity, c.polarity);
        EXPECT_EQ(reading.found, c.found);
        EXPECT_EQ(reading.hiddenIfOpaque, c.hiddenIfOpaque);
        EXPECT_EQ(reading.hiddenIfTransparent, c.hiddenIfTransparent);
    }
    // A soft edge (grey, alpha below 128) is left to the screen under the polarity written; the other
    // hides the sprite's black cells.
    const LevelImage softEdge{4, 1, {3, 2, 1, 0}};
    const LevelImage softEdgeOpaque{4, 1, {3, 0, 0, 0}};
    for (const MaskPolarity asked : {MaskPolarity::Opaque, MaskPolarity::Transparent}) {
        MaskPolarityClues clues;
        clues.add(softEdge, softEdgeOpaque);
        const MaskPolarityReading reading = clues.reading(asked);
        EXPECT_EQ(reading.polarity, MaskPolarity::Opaque);
        EXPECT_EQ(reading.found, asked == MaskPolarity::Opaque ? Found::Asked : Found::Other);
        EXPECT_EQ(reading.hiddenIfOpaque, 2);
        EXPECT_EQ(reading.hiddenIfTransparent, 1);
    }
    // Nothing drawn: either fits, and the one asked for is read.
    MaskPolarityClues blank;
    blank.add(LevelImage{2, 1, {0, 0}}, LevelImage{2, 1, {3, 0}});
    EXPECT_EQ(blank.reading(MaskPolarity::Transparent).found, Found::Asked);
    EXPECT_EQ(blank.reading(MaskPolarity::Transparent).polarity, MaskPolarity::Transparent);
    // Frames add up: one frame that fits only opaque decides for all.
    MaskPolarityClues frames;
    frames.add(LevelImage{2, 1, {0, 0}}, LevelImage{2, 1, {0, 0}});
    frames.add(drawn, writtenOpaque);
    EXPECT_EQ(frames.reading(MaskPolarity::Transparent).polarity, MaskPolarity::Opaque);
}

} // namespace
} // namespace trimconv
