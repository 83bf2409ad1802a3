/*
 * Tests that decodeBlock and decodeData read assembler data text back into labelled blocks of
 * levels. The text comes in the Ruputer ".byte" dialect and the C-Bit "db" dialect, with either
 * line end and with or without a leading byte-order mark. The tests cover choosing one block by
 * label while every other block is still checked, reporting a symbol defined twice through
 * `twice`, and the NoSuchLabel fault listing the labels there are. Each test compares fields of
 * the returned DecodedBlock or DecodedData, and fixtures::faultSeen turns an unexpected fault into
 * the failure message.
 */
#include "data_decoder.h"
#include "engine_fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trimconv {
namespace {

// Three columns by nine rows: column 0 black, column 1 with the four levels down it, column 2 white.
const std::string kRuputerTcp = "Tile:\r\n"
                                "\t.byte\t0x02,0x08\r\n"
                                "\t.byte\t0xFF,0x05,0x00,0x01,0x01,0x00\r\n"
                                "\r\n"
                                "\t.byte\t0xFF,0x03,0x00,0x01,0x00,0x00\r\n"
                                "\r\n";

// Both passes decode the same block with no label asked for, so the only block, "Tile", is read;
// only the line ends differ.
TEST(DataDecoder, ReadsLevelsBandByBandInBothLineEnds) {
    for (const bool lf : {false, true}) {
        std::string text = kRuputerTcp;
        if (lf) {
            // The next search starts at `at`, not past it, because erase moves the following
            // character into that position; stepping on would skip a CR that directly follows
            // another.
            for (std::string::size_type at = text.find('\r'); at != std::string::npos; at = text.find('\r', at)) {
                text.erase(at, 1);
            }
        }
        const DecodedBlock decoded = decodeBlock(text, std::nullopt);
        // ASSERT ends the pass here, since every check below dereferences `decoded.block`.
        ASSERT_TRUE(decoded.block) << fixtures::faultSeen(decoded.fault);
        const LevelImage& image = decoded.block->image;
        ASSERT_EQ(image.width, 3);
        ASSERT_EQ(image.height, 9);
        // Column 1 is gathered in row order and compared whole, so a failure prints all nine
        // levels at once.
        std::vector<int> column1;
        for (std::int64_t y = 0; y < 9; ++y) {
            column1.push_back(image.at(1, y));
            EXPECT_EQ(image.at(0, y), 3);
            EXPECT_EQ(image.at(2, y), 0);
        }
        // Plane 0 bits 0 and 2, plane 1 bits 0 and 1: levels 3, 2, 1, then white; row 8 is band 1's bit 0.
        EXPECT_EQ(column1, (std::vector<int>{3, 2, 1, 0, 0, 0, 0, 0, 1})) << (lf ? "LF" : "CR LF");
        // The four-level block must read as colour mode 1, in both passes.
        EXPECT_EQ(decoded.block->ColorMode, 1);
    }
}

// Editors that save UTF-8 may put a byte-order mark first; it marks the encoding, not the label.
TEST(DataDecoder, AByteOrderMarkBeforeTheFirstLabelIsNotPartOfIt) {
    // The label is asked for by name, so a mark left fused to "Tile" would fail the lookup itself
    // and not only the label comparison.
    const DecodedBlock decoded = decodeBlock("\xEF\xBB\xBF" + kRuputerTcp, std::string("Tile"));
    ASSERT_TRUE(decoded.block) << fixtures::faultSeen(decoded.fault);
    EXPECT_EQ(decoded.block->label, "Tile");
    EXPECT_EQ(decoded.block->image.width, 3);
}

// Only the block asked for is decoded; every other block is still read and checked, so a text that
// does not read fails whichever block is asked for.
TEST(DataDecoder, TheBlockAskedForIsDecodedAndTheOthersChecked) {
    // `dot` is a small well-formed second block; `outOfRange` and `tooMany` differ from it only in
    // their data line.
    const std::string dot = "Dot:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x01\r\n\r\n";
    // 0x100 is one past the largest byte value.
    const std::string outOfRange = "Bad:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x100\r\n\r\n";
    const std::string tooMany = "Many:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x01,0x01,0x01\r\n\r\n";
    struct Case {
        const char* rule;
        std::string text;
        std::optional<std::string> label;
        std::optional<DecodeErrorKind> fault; // none: `label`'s block (or the first) is decoded
    };
    const Case cases[] = {
        {"the first by default", kRuputerTcp + dot, std::nullopt, std::nullopt},
        {"a later one by its label", kRuputerTcp + dot, std::string("Dot"), std::nullopt},
        {"the first of two with one label", kRuputerTcp + "Tile:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x01\r\n",
         std::string("Tile"), std::nullopt},
        {"a value out of range after the block asked for", kRuputerTcp + outOfRange, std::nullopt,
         DecodeErrorKind::ValueOutOfRange},
        {"a value out of range before it", outOfRange + kRuputerTcp, std::string("Tile"),
         DecodeErrorKind::ValueOutOfRange},
        {"too many values in a block not asked for", tooMany + dot, std::string("Dot"), DecodeErrorKind::SizeWrapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const DecodedBlock decoded = decodeBlock(c.text, c.label);
        // A fault case must return no block at all, even where the block asked for is itself well
        // formed.
        if (c.fault) {
            EXPECT_FALSE(decoded.block);
            ASSERT_TRUE(decoded.fault);
            EXPECT_EQ(decoded.fault->kind, *c.fault);
            continue;
        }
        ASSERT_TRUE(decoded.block) << fixtures::faultSeen(decoded.fault);
        // A success must match decodeData on the whole text field by field, so decoding one block
        // agrees with decoding them all.
        const DecodedData all = decodeData(c.text);
        ASSERT_FALSE(all.fault);
        // Only the "Dot" cases take index 1; the case with two "Tile" blocks expects index 0, so
        // the first block with a label wins.
        const DataBlock& whole = all.blocks.at(c.label == std::string("Dot") ? 1 : 0);
        EXPECT_EQ(decoded.block->label, whole.label);
        EXPECT_EQ(decoded.block->firstLine, whole.firstLine);
        EXPECT_EQ(decoded.block->ColorMode, whole.ColorMode);
        EXPECT_EQ(decoded.block->image.levels, whole.image.levels);
        EXPECT_EQ(decoded.block->image.width, whole.image.width);
    }
}

// A text that defines a symbol of the block read twice reads its first block of the label, and says
// where both are: an assembler would refuse the text, and the block meant is a guess.
TEST(DataDecoder, ASymbolOfTheBlockReadDefinedTwiceIsSaid) {
    const auto ruputer = [](const std::string& label) {
        return label + ":\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x01\r\n\r\n";
    };
    // Each C-Bit block is six lines. The expected lines put its size symbols on the block's first,
    // `external` line, not on their `equ` lines: A_w at 5 and A_h at 1.
    const auto cBit = [](const std::string& label) {
        return "external\t" + label + "\t; Xsize = 1  Ysize = 1\r\n" + label + "_w\tequ\t 1\r\n" + label +
               "_h\tequ\t 1\r\n" + label + ":\r\n\tdb\t001h\r\n\r\n";
    };
    struct Case {
        const char* rule;
        std::string text;
        std::optional<std::string> label;
        std::optional<SymbolTwice> twice;
    };
    // The label lines here are 1, 5 and 9, so the first case's "A" falls at 1 and 9, and the
    // second's at 5 and 9.
    const Case cases[] = {
        {"one label twice, the first by default", ruputer("A") + ruputer("B") + ruputer("A"), std::nullopt,
         SymbolTwice{"A", 1, 9}},
        {"one label twice, asked for", ruputer("B") + ruputer("A") + ruputer("A"), std::string("A"),
         SymbolTwice{"A", 5, 9}},
        {"a label that is a C-Bit size symbol before the block", ruputer("A_w") + cBit("A"), std::string("A"),
         SymbolTwice{"A_w", 1, 5}},
        {"a C-Bit size symbol that is a later label", cBit("A") + ruputer("A_h"), std::nullopt,
         SymbolTwice{"A_h", 1, 7}},
        {"a label twice that is not the block read", ruputer("A") + ruputer("B") + ruputer("B"), std::nullopt,
         std::nullopt},
        {"Ruputer defines no size symbols", ruputer("A") + ruputer("A_w"), std::nullopt, std::nullopt},
        {"labels that only start alike", cBit("A") + cBit("A_"), std::string("A"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const DecodedBlock decoded = decodeBlock(c.text, c.label);
        ASSERT_TRUE(decoded.block) << fixtures::faultSeen(decoded.fault);
        // Presence is checked first, and the message names any symbol that was reported
        // unexpectedly.
        ASSERT_EQ(decoded.twice.has_value(), c.twice.has_value()) << (decoded.twice ? decoded.twice->symbol : "");
        if (c.twice) {
            EXPECT_EQ(decoded.twice->symbol, c.twice->symbol);
            EXPECT_EQ(decoded.twice->firstLine, c.twice->firstLine);
            EXPECT_EQ(decoded.twice->secondLine, c.twice->secondLine);
        }
    }
}

TEST(DataDecoder, ReadsBothDialectsAndTheModeFromTheValueCount) {
    const std::string cbitMmp = "external\tName\t; Xsize = 2  Ysize = 3\r\n"
                                "Name_w\tequ\t 2\r\n"
                                "Name_h\tequ\t 3\r\n"
                                "Name:\r\n"
                                "\tdb\t005h,002h\r\n";
    const DecodedData decoded = decodeData(cbitMmp + "\r\n\r\n\r\n" + kRuputerTcp);
    ASSERT_FALSE(decoded.fault) << fixtures::faultSeen(decoded.fault);
    ASSERT_EQ(decoded.blocks.size(), 2U);
    const DataBlock& first = decoded.blocks[0];
    EXPECT_EQ(first.label, "Name");
    EXPECT_EQ(first.Target, 1);
    EXPECT_EQ(first.ColorMode, 0);
    EXPECT_EQ(first.image.levels, (std::vector<std::uint8_t>{3, 0, 0, 3, 3, 0})) << "MMP: set bits are black";
    EXPECT_EQ(decoded.blocks[1].label, "Tile");
    EXPECT_EQ(decoded.blocks[1].Target, 0);
    EXPECT_EQ(decoded.blocks[1].firstLine, 9);
}

// Ten blocks, L0 to L9; "L" is only a prefix of each label, so no block matches.
TEST(DataDecoder, AMissingLabelNamesAFewOfThoseThere) {
    std::string text;
    for (int n = 0; n < 10; ++n) {
        text += "L" + std::to_string(n) + ":\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x01\r\n\r\n";
    }
    const DecodedBlock decoded = decodeBlock(text, std::string("L"));
    EXPECT_FALSE(decoded.block);
    ASSERT_TRUE(decoded.fault);
    EXPECT_EQ(decoded.fault->kind, DecodeErrorKind::NoSuchLabel);
    EXPECT_EQ(decoded.fault->text, "\"L\"");
    // The list keeps the text's order and stops at eight quoted labels; `moreLabels` counts the
    // two left out.
    EXPECT_EQ(decoded.fault->labels, (std::vector<std::string>{"\"L0\"", "\"L1\"", "\"L2\"", "\"L3\"", "\"L4\"",
                                                               "\"L5\"", "\"L6\"", "\"L7\""}));
    EXPECT_EQ(decoded.fault->moreLabels, 2);
    EXPECT_EQ(decoded.fault->line, 0) << "no single line is at fault";
    EXPECT_EQ(decodeBlock(text, std::string("L9")).block->firstLine, 37);
}

} // namespace
} // namespace trimconv
