// Mask blocks: which cells set the bit (alpha against the threshold, points outside the picture),
// that the block is the one-plane block of a black-and-white picture of those bits in either target
// and mode, that the data block before it is unchanged, and the words that name a polarity.
#include "change.h"
#include "engine_fixtures.h"
#include "mask.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace trimconv {
namespace {

using namespace fixtures;

// A picture of `width` x `height` cells whose colour and alpha come from a function of the cell;
// outside it the view reads -1 and alpha 0, as the window and the command line read past an image.
class AlphaSurface final : public PixelSource {
public:
    using Cell = std::uint32_t (*)(std::int32_t, std::int32_t); // 0xAABBGGRR
    AlphaSurface(std::int32_t width, std::int32_t height, Cell cell) : width_(width), height_(height), cell_(cell) {}
    std::int32_t colorAt(std::int32_t x, std::int32_t y) const override {
        const std::uint32_t c = colorWithAlphaAt(x, y);
        return (c >> 24) == 0 && outside(x, y) ? -1 : static_cast<std::int32_t>(c & 0x00FFFFFFU);
    }
    std::uint32_t colorWithAlphaAt(std::int32_t x, std::int32_t y) const override {
        return outside(x, y) ? 0x00FFFFFFU : cell_(x / 4, y / 4);
    }

private:
    bool outside(std::int32_t x, std::int32_t y) const { return x < 0 || y < 0 || x / 4 >= width_ || y / 4 >= height_; }
    std::int32_t width_;
    std::int32_t height_;
    Cell cell_;
};

// Columns 0 to 3 carry alpha 0, 127, 128 and 255; the colour is a dark grey throughout, so the data
// block has bits wherever it is read as shown.
std::uint32_t alphaColumns(std::int32_t x, std::int32_t) {
    constexpr std::uint32_t alphas[] = {0, 127, 128, 255};
    return (alphas[x % 4] << 24) | 0x00303030U;
}

struct MaskCase {
    const char* rule;
    MaskPolarity polarity;
    std::int16_t target;
    std::int16_t mode;
    Selection box;        // cells; the picture is 4 x 10
    const char* maskBits; // one character a cell, row by row: '1' where the bit is set
    friend void PrintTo(const MaskCase& c, std::ostream* out) { *out << c.rule; }
};

class MaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskTest, FollowsTheDataBlockAsTheBlockOfItsBits) {
    const MaskCase& c = GetParam();
    const AlphaSurface picture(4, 10, alphaColumns);
    ConversionSettings withMask = settings(c.target, c.mode, "Spr");
    withMask.mask = c.polarity;
    const std::string text = convert(c.box, withMask, picture);

    // The data block is what it is without a mask.
    const std::string data = convert(c.box, settings(c.target, c.mode, "Spr"), picture);
    ASSERT_EQ(text.substr(0, data.size()), data);

    // The mask block is the MMP block of a picture black where the bit is set.
    const Selection& b = c.box;
    const std::int32_t width = b.EndX - b.StartX;
    const std::string bits = c.maskBits;
    const CellSource bitsPicture([&](std::int32_t x, std::int32_t y) {
        const auto i = static_cast<std::size_t>((y - b.StartY) * width + (x - b.StartX));
        return bits.at(i) == '1' ? kBlack : kWhite;
    });
    EXPECT_EQ(text.substr(data.size()), convert(c.box, settings(c.target, 0, "Spr_mask"), bitsPicture));
}

// Rows of the mask for a box over columns 0..3 (alpha 0, 127, 128, 255), three rows high.
constexpr const char* kOpaqueBits = "001100110011";
constexpr const char* kTransparentBits = "110011001100";

INSTANTIATE_TEST_SUITE_P(
    Masks, MaskTest,
    ::testing::Values(
        MaskCase{"opaque from alpha 128 up, Ruputer MMP", MaskPolarity::Opaque, 0, 0, complete(0, 0, 4, 3),
                 kOpaqueBits},
        MaskCase{"opaque in TCP is still one plane", MaskPolarity::Opaque, 0, 1, complete(0, 0, 4, 3), kOpaqueBits},
        MaskCase{"opaque, C-Bit", MaskPolarity::Opaque, 1, 0, complete(0, 0, 4, 3), kOpaqueBits},
        MaskCase{"transparent polarity sets the other cells", MaskPolarity::Transparent, 0, 1, complete(0, 0, 4, 3),
                 kTransparentBits},
        MaskCase{"transparent polarity, C-Bit TCP", MaskPolarity::Transparent, 1, 1, complete(0, 0, 4, 3),
                 kTransparentBits},
        MaskCase{"points outside the picture are transparent", MaskPolarity::Opaque, 1, 1, complete(2, 8, 6, 12),
                 "1100110000000000"},
        MaskCase{"outside the picture sets the AND mask's bit", MaskPolarity::Transparent, 0, 0, complete(-2, -1, 1, 1),
                 "111111"},
        MaskCase{"nine rows take a second band", MaskPolarity::Opaque, 0, 0, complete(3, 0, 4, 9), "111111111"}),
    [](const ::testing::TestParamInfo<MaskCase>& info) {
        std::string name = info.param.rule;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST(Mask, OneBlockWrittenOut) {
    // A 2 x 2 sprite, opaque on its diagonal.
    const AlphaSurface picture(2, 2, [](std::int32_t x, std::int32_t y) -> std::uint32_t {
        return x == y ? 0xFF000000U : 0x00FFFFFFU; // black, or see-through white
    });
    ConversionSettings s = settings(0, 0, "Dot");
    s.mask = MaskPolarity::Opaque;
    EXPECT_EQ(convert(complete(0, 0, 2, 2), s, picture), "Dot:\r\n"
                                                         "\t.byte\t0x01,0x01\r\n"
                                                         "\t.byte\t0x01,0x02\r\n\r\n"
                                                         "Dot_mask:\r\n"
                                                         "\t.byte\t0x01,0x01\r\n"
                                                         "\t.byte\t0x01,0x02\r\n\r\n");
}

TEST(Mask, NoMaskWritesNoBlock) {
    const AlphaSurface picture(4, 10, alphaColumns);
    const std::string text = convert(complete(0, 0, 4, 3), settings(1, 1, "Spr"), picture);
    EXPECT_EQ(text.find("_mask"), std::string::npos);
}

TEST(Mask, CoveredCellsFollowTheAlphaWhateverThePolarity) {
    const AlphaSurface picture(4, 10, alphaColumns);
    // Columns 1 to 4: alpha 127, 128, 255, then past the picture.
    const LevelImage covered = coveredCells(complete(5, 1, 1, 0), picture);
    ASSERT_EQ(covered.width, 4);
    ASSERT_EQ(covered.height, 1);
    EXPECT_EQ(covered.levels, (std::vector<std::uint8_t>{0, 1, 1, 0}));
    const LevelImage past = coveredCells(complete(3, 9, 5, 11), picture);
    EXPECT_EQ(past.levels, (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

TEST(Mask, WordsNameEachPolarity) {
    for (const MaskPolarity polarity : {MaskPolarity::None, MaskPolarity::Opaque, MaskPolarity::Transparent}) {
        EXPECT_EQ(parseMask(maskName(polarity)), polarity);
    }
    EXPECT_EQ(parseMask("Opaque"), std::nullopt);
    EXPECT_EQ(parseMask(""), std::nullopt);
    EXPECT_EQ(maskChoices(), "none|opaque|transparent");
}

} // namespace
} // namespace trimconv
