#include "change.h"
#include "data_decoder.h"
#include "engine_fixtures.h"
#include "preparation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trimconv {
namespace {

using namespace fixtures;

// A picture with opacity, `width` x `height` cells, one colour 0xAABBGGRR a cell; alpha 0 beyond it.
// colorAt answers as a loader does today, the colour put over white, so the default can be seen
// reading it and nothing else.
class AlphaSource : public PixelSource {
public:
    AlphaSource(std::int32_t width, std::int32_t height, std::function<std::uint32_t(std::int32_t, std::int32_t)> f)
        : width_(width), height_(height), f_(std::move(f)) {}
    std::int32_t colorAt(std::int32_t x, std::int32_t y) const override {
        ++colorReads;
        const std::uint32_t c = cell(x, y);
        if (c >> 24 == 0) {
            return -1;
        }
        const unsigned a = c >> 24;
        std::uint32_t over = 0;
        for (unsigned shift : {0U, 8U, 16U}) {
            const unsigned v = (c >> shift) & 255U;
            over |= ((v * a + 255U * (255U - a) + 127U) / 255U) << shift;
        }
        return static_cast<std::int32_t>(over);
    }
    std::uint32_t colorWithAlphaAt(std::int32_t x, std::int32_t y) const override {
        ++alphaReads;
        return cell(x, y);
    }
    mutable std::int64_t colorReads = 0;
    mutable std::int64_t alphaReads = 0;

private:
    std::uint32_t cell(std::int32_t x, std::int32_t y) const {
        const std::int32_t cx = x >= 0 ? x / 4 : -1;
        const std::int32_t cy = y >= 0 ? y / 4 : -1;
        return (cx < 0 || cy < 0 || cx >= width_ || cy >= height_) ? 0x00FFFFFFU : f_(cx, cy);
    }
    std::int32_t width_;
    std::int32_t height_;
    std::function<std::uint32_t(std::int32_t, std::int32_t)> f_;
};

constexpr std::uint32_t opaque(std::uint32_t grey) {
    return 0xFF000000U | grey * 0x010101U;
}

ConversionSettings prepared(std::int16_t target, std::int16_t mode, Preparation preparation) {
    ConversionSettings s = settings(target, mode);
    s.preparation = preparation;
    return s;
}

Preparation preparation(Tone tone, Dither dither, bool invert = false, Backdrop transparent = Backdrop::White) {
    Preparation p;
    p.tone = tone;
    p.dither = dither;
    p.invert = invert;
    p.transparent = transparent;
    return p;
}

const std::vector<Tone> kTones{Tone::Red, Tone::Luma};
const std::vector<Dither> kDithers{Dither::None, Dither::Ordered, Dither::FloydSteinberg, Dither::Atkinson};

std::string describe(const Preparation& p) {
    return std::string(toneName(p.tone)) + " " + std::string(ditherName(p.dither)) + (p.invert ? " invert" : "") +
           " transparent " + std::string(backdropName(p.transparent));
}

double linearOf(int srgbByte) {
    const double c = srgbByte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

TEST(Preparation, WordsReadBackAndUnknownWordsAreRefused) {
    for (Tone t : kTones) {
        EXPECT_EQ(parseTone(toneName(t)), t);
    }
    for (Dither d : kDithers) {
        EXPECT_EQ(parseDither(ditherName(d)), d);
    }
    for (Backdrop b : {Backdrop::White, Backdrop::Black}) {
        EXPECT_EQ(parseBackdrop(backdropName(b)), b);
    }
    EXPECT_EQ(toneChoices(), "red|luma");
    EXPECT_EQ(ditherChoices(), "none|ordered|floyd-steinberg|atkinson");
    EXPECT_EQ(backdropChoices(), "white|black");
    for (const char* word : {"", "Red", "luma ", "floyd", "FloydSteinberg", "grey"}) {
        EXPECT_FALSE(parseTone(word)) << word;
        EXPECT_FALSE(parseDither(word)) << word;
        EXPECT_FALSE(parseBackdrop(word)) << word;
    }
    EXPECT_TRUE(Preparation{}.isDefault());
    EXPECT_FALSE(preparation(Tone::Red, Dither::None, true).isDefault());
    EXPECT_FALSE(preparation(Tone::Red, Dither::None, false, Backdrop::Black).isDefault());
}

TEST(Preparation, DefaultReadsTheShownColourOnlyAndWritesTodaysText) {
    // Half-transparent black: shown over white it is grey 128 (level 2); blended in linear light it
    // would be a lighter grey. The default must take the shown colour, as every run before.
    AlphaSource half(10, 3, [](std::int32_t, std::int32_t) { return 0x80000000U; });
    const std::string text = convert(complete(0, 0, 10, 3), settings(1, 1), half);
    EXPECT_EQ(text, "external\tName\t; Xsize = 10  Ysize = 3\r\n"
                    "Name_w\tequ\t 10\r\n"
                    "Name_h\tequ\t 3\r\n"
                    "Name:\r\n"
                    "\tdb\t000h,000h,000h,000h,000h,000h,000h,000h,000h,000h\r\n"
                    "\r\n"
                    "\tdb\t007h,007h,007h,007h,007h,007h,007h,007h\r\n"
                    "\tdb\t007h,007h"
                    "\r\n\r\n");
    EXPECT_EQ(half.alphaReads, 0);
    EXPECT_EQ(half.colorReads, 30);

    // Any other preparation reads each cell once, with its alpha.
    AlphaSource again(10, 3, [](std::int32_t, std::int32_t) { return 0x80000000U; });
    (void)convert(complete(0, 0, 10, 3), prepared(1, 1, preparation(Tone::Luma, Dither::FloydSteinberg)), again);
    EXPECT_EQ(again.alphaReads, 30);
    EXPECT_EQ(again.colorReads, 0);
}

TEST(Preparation, ReadsEachCellOnceAtItsCentreRowByRow) {
    // A source with a row reader is asked for whole rows of cell centres, top to bottom.
    struct Rows : PixelSource {
        std::int32_t colorAt(std::int32_t, std::int32_t) const override { return 0x505050; }
        void rowWithAlphaAt(std::int32_t x, std::int32_t y, std::int32_t step, std::size_t count,
                            std::uint32_t* out) const override {
            calls.push_back({x, y, step, static_cast<std::int32_t>(count)});
            std::fill(out, out + count, 0xFF505050U);
        }
        mutable std::vector<std::vector<std::int32_t>> calls;
    } rows;
    const LevelImage image =
        deviceLevels(complete(7, 5, -3, 15), prepared(1, 1, preparation(Tone::Luma, Dither::Ordered)), rows);
    ASSERT_EQ(rows.calls.size(), 10U);
    for (std::int32_t r = 0; r < 10; ++r) {
        EXPECT_EQ(rows.calls[static_cast<std::size_t>(r)],
                  (std::vector<std::int32_t>{-3 * 4 + 2, (5 + r) * 4 + 2, 4, 10}))
            << "row " << r;
    }
    EXPECT_EQ(image.width * image.height, 100);
}

TEST(Preparation, RedToneOnOpaqueCellsKeepsTheThresholdsAndTheirText) {
    // With every cell opaque, only where transparency shows through may a white or black backdrop
    // change anything: the red tone without dithering is today's rule, byte for byte.
    const auto mixed = [](std::int32_t x, std::int32_t y) {
        auto h = static_cast<std::uint32_t>(x) * 0x9E3779B1U ^ static_cast<std::uint32_t>(y) * 0x85EBCA77U;
        h ^= h >> 15;
        return 0xFF000000U | ((h * 0x2C1B3C6DU) & 0x00FFFFFFU);
    };
    const AlphaSource view(40, 30, mixed);
    for (std::int16_t target : {0, 1}) {
        for (std::int16_t mode : {0, 1}) {
            const Selection inside = complete(1, 2, 39, 29);
            EXPECT_EQ(convert(inside,
                              prepared(target, mode, preparation(Tone::Red, Dither::None, false, Backdrop::Black)),
                              view),
                      convert(inside, settings(target, mode), view))
                << "target " << target << ", mode " << mode;
        }
    }
}

// The levels a picture of `width` x `height` cells gets, box at the origin.
LevelImage levelsOf(const PixelSource& view, std::int16_t width, std::int16_t height, std::int16_t mode,
                    const Preparation& p) {
    return deviceLevels(complete(0, 0, width, height), prepared(0, mode, p), view);
}

TEST(Preparation, DeviceGreysComeOutAsTheirOwnLevelsUnderEveryToneAndDither) {
    // A scatter of the device's four greys; in MMP only black and white exist.
    const auto level = [](std::int32_t x, std::int32_t y) { return static_cast<int>((x * 7 + y * 3 + x * y) % 4); };
    for (std::int16_t mode : {0, 1}) {
        const auto cellLevel = [&](std::int32_t x, std::int32_t y) {
            return mode == 1 ? level(x, y) : ((level(x, y) & 2) != 0 ? 3 : 0);
        };
        const AlphaSource view(23, 13,
                               [&](std::int32_t x, std::int32_t y) { return opaque(levelGrey(cellLevel(x, y))); });
        for (Tone tone : kTones) {
            for (Dither dither : kDithers) {
                for (bool invert : {false, true}) {
                    const Preparation p = preparation(tone, dither, invert, Backdrop::Black);
                    const LevelImage image = levelsOf(view, 23, 13, mode, p);
                    for (std::int32_t y = 0; y < 13; ++y) {
                        for (std::int32_t x = 0; x < 23; ++x) {
                            const int expected = invert ? 3 - cellLevel(x, y) : cellLevel(x, y);
                            ASSERT_EQ(image.at(x, y), expected)
                                << describe(p) << ", mode " << mode << ", cell " << x << ", " << y;
                        }
                    }
                }
            }
        }
    }
}

struct AlphaCase {
    const char* what;
    std::uint32_t color; // 0xAABBGGRR
    Backdrop backdrop;
    int tcp; // level in TCP under the luma tone without dithering
    int red; // level in TCP under the red tone without dithering
};

TEST(Preparation, TransparencyShowsTheBackdropAndBlendsInLinearLight) {
    // Half-covered black over white is half the light (0.5, lightness 76), nearest grey 170 (70), and
    // encodes to red 188; an sRGB blend would give 128, a darker level.
    const std::vector<AlphaCase> cases{
        {"transparent over white", 0x00000000U, Backdrop::White, 0, 0},
        {"transparent over black", 0x00FFFFFFU, Backdrop::Black, 3, 3},
        {"half black over white (the red tone reads the shown 127, as always)", 0x80000000U, Backdrop::White, 1, 2},
        {"half white over black", 0x80FFFFFFU, Backdrop::Black, 1, 1},
        {"black at any alpha over black", 0x40000000U, Backdrop::Black, 3, 3},
        {"opaque red ignores the backdrop", 0xFF0000FFU, Backdrop::Black, 1, 0},
    };
    for (const AlphaCase& c : cases) {
        const AlphaSource view(1, 1, [&c](std::int32_t, std::int32_t) { return c.color; });
        EXPECT_EQ(levelsOf(view, 1, 1, 1, preparation(Tone::Luma, Dither::None, false, c.backdrop)).at(0, 0), c.tcp)
            << c.what;
        EXPECT_EQ(levelsOf(view, 1, 1, 1, preparation(Tone::Red, Dither::None, false, c.backdrop)).at(0, 0), c.red)
            << c.what;
        // Invert turns the picture, never the backdrop; fully transparent cells stay the backdrop.
        const LevelImage inverted = levelsOf(view, 1, 1, 1, preparation(Tone::Luma, Dither::None, true, c.backdrop));
        if (c.color >> 24 == 0) {
            EXPECT_EQ(inverted.at(0, 0), c.tcp) << c.what;
        }
    }
    // Beyond the picture counts as transparent, for every dither: a box past the edge shows the backdrop.
    const AlphaSource grey(4, 4, [](std::int32_t, std::int32_t) { return opaque(170); });
    for (Dither dither : kDithers) {
        for (Backdrop backdrop : {Backdrop::White, Backdrop::Black}) {
            const LevelImage image = deviceLevels(
                complete(2, 2, 8, 8), prepared(1, 1, preparation(Tone::Luma, dither, false, backdrop)), grey);
            EXPECT_EQ(image.at(0, 0), 1) << ditherName(dither);
            EXPECT_EQ(image.at(5, 5), backdrop == Backdrop::White ? 0 : 3) << ditherName(dither);
        }
    }
}

TEST(Preparation, TonesReadLuminanceOrRed) {
    // Pure red, green, blue and yellow: the red tone sees red alone; luma sees how light each looks
    // (lightness 53, 88, 32 and 97 against the greys' 0, 36, 70 and 100).
    struct ToneCase {
        std::uint32_t color;
        int red;
        int luma;
    };
    for (const ToneCase& c : {ToneCase{0xFF0000FFU, 0, 1}, ToneCase{0xFF00FF00U, 3, 0}, ToneCase{0xFFFF0000U, 3, 2},
                              ToneCase{0xFF00FFFFU, 0, 0}}) {
        const AlphaSource view(1, 1, [&c](std::int32_t, std::int32_t) { return c.color; });
        EXPECT_EQ(levelsOf(view, 1, 1, 1, preparation(Tone::Red, Dither::None, true)).at(0, 0), 3 - c.red)
            << std::hex << c.color;
        EXPECT_EQ(levelsOf(view, 1, 1, 1, preparation(Tone::Luma, Dither::None)).at(0, 0), c.luma)
            << std::hex << c.color;
    }
}

TEST(Preparation, WithoutDitheringAGreyRampSwitchesHalfwayInLightness) {
    // The grey nearest in lightness (CIE L*: 0, 36, 70, 100 for the device's greys), so middle grey
    // keeps its light; the nearest in linear light switched at 188 in MMP, and at 61, 137 and 218.
    const AlphaSource ramp(256, 1, [](std::int32_t x, std::int32_t) { return opaque(static_cast<std::uint32_t>(x)); });
    struct Case {
        std::int16_t mode;
        std::vector<std::int32_t> firstOfEachLevel; // the first sRGB grey at each level, darkest first
    };
    for (const Case& c : {Case{0, {0, 119}}, Case{1, {0, 45, 127, 212}}}) {
        const LevelImage image = levelsOf(ramp, 256, 1, c.mode, preparation(Tone::Luma, Dither::None));
        std::vector<std::int32_t> firsts{0};
        for (std::int32_t x = 1; x < 256; ++x) {
            if (image.at(x, 0) != image.at(x - 1, 0)) {
                firsts.push_back(x);
            }
        }
        EXPECT_EQ(firsts, c.firstOfEachLevel) << "mode " << c.mode;
        EXPECT_EQ(image.at(0, 0), 3);
        EXPECT_EQ(image.at(255, 0), 0);
    }
}

// Mean linear light of a block of levels as the device shows them.
double meanLight(const LevelImage& image, std::int64_t x0, std::int64_t y0, std::int64_t w, std::int64_t h) {
    double sum = 0;
    for (std::int64_t y = y0; y < y0 + h; ++y) {
        for (std::int64_t x = x0; x < x0 + w; ++x) {
            sum += linearOf(levelGrey(image.at(x, y)));
        }
    }
    return sum / static_cast<double>(w * h);
}

TEST(Preparation, FlatGreysKeepTheirBrightness) {
    for (int g : {10, 40, 64, 100, 128, 150, 180, 200, 230, 250}) {
        const AlphaSource field(64, 64,
                                [g](std::int32_t, std::int32_t) { return opaque(static_cast<std::uint32_t>(g)); });
        for (std::int16_t mode : {0, 1}) {
            // Atkinson drops a quarter of each error by design, which pulls a field toward the nearest grey.
            for (Dither dither : {Dither::Ordered, Dither::FloydSteinberg}) {
                const LevelImage image = levelsOf(field, 64, 64, mode, preparation(Tone::Luma, dither));
                EXPECT_NEAR(meanLight(image, 0, 0, 64, 64), linearOf(g), 0.02)
                    << "grey " << g << ", " << ditherName(dither) << ", mode " << mode;
            }
        }
    }
}

TEST(Preparation, ARampNeverGetsDarkerAlongIt) {
    // 256 columns from black to white, 64 rows; the dithers are judged by 16-column blocks.
    const AlphaSource ramp(256, 64, [](std::int32_t x, std::int32_t) { return opaque(static_cast<std::uint32_t>(x)); });
    for (std::int16_t mode : {0, 1}) {
        for (Tone tone : kTones) {
            for (Dither dither : kDithers) {
                const Preparation p = preparation(tone, dither);
                const LevelImage image = levelsOf(ramp, 256, 64, mode, p);
                const std::int64_t block = dither == Dither::None ? 1 : 16;
                double previous = -1;
                for (std::int64_t x = 0; x < 256; x += block) {
                    const double light = meanLight(image, x, 0, block, 64);
                    if (!(tone == Tone::Red && dither == Dither::None && mode == 0)) { // MMP's fixed rule folds
                        EXPECT_GE(light, previous) << describe(p) << ", mode " << mode << ", column " << x;
                    }
                    previous = light;
                }
                EXPECT_EQ(image.at(0, 0), 3) << describe(p);
                EXPECT_EQ(image.at(255, 63), 0) << describe(p);
            }
        }
    }
}

// Each dither's own levels, written out: mean light and monotonic ramps hold for many wrong
// weights, these tables for one method only. They are the textbook methods worked in floating
// point (nearest grey in linear light; Floyd-Steinberg 7, 3, 5 and 1 sixteenths, serpentine;
// Atkinson an eighth to each of six cells, serpentine, a quarter dropped; the classic 8 x 8 Bayer
// matrix), error past the box dropped, which on this picture the engine's fixed point equals.
TEST(Preparation, EachDitherGivesTheTextbookLevelsOnASmallPicture) {
    const AlphaSource picture(16, 6, [](std::int32_t x, std::int32_t y) {
        return opaque(static_cast<std::uint32_t>(20 + 10 * x + 14 * y + (x * y * 7) % 13));
    });
    struct Case {
        const char* method;
        Dither dither;
        std::int16_t mode;
        const char* levels; // a row a line, 0 white ... 3 black
    };
    const std::vector<Case> cases{
        {"ordered, MMP: the matrix's thresholds", Dither::Ordered, 0,
         "3333033303030303\n"
         "3333333333333030\n"
         "3333330303030303\n"
         "3333333333303030\n"
         "0333030303030000\n"
         "3333303030303030\n"},
        {"ordered, TCP: the matrix between neighbouring greys", Dither::Ordered, 1,
         "2323222212121111\n"
         "3232222221211111\n"
         "2322221212111101\n"
         "3222222121111110\n"
         "2222121211110100\n"
         "2222212111111010\n"},
        {"Floyd-Steinberg, MMP", Dither::FloydSteinberg, 0,
         "3333333333333303\n"
         "3333333330303030\n"
         "3333330333303030\n"
         "3333333030303030\n"
         "3303033330303000\n"
         "3333303030300300\n"},
        {"Floyd-Steinberg, TCP", Dither::FloydSteinberg, 1,
         "3333222222212111\n"
         "3322222221211111\n"
         "3232222112111111\n"
         "2222221211111110\n"
         "2222121111110100\n"
         "2212112111010100\n"},
        {"Atkinson, MMP", Dither::Atkinson, 0,
         "3333333333333330\n"
         "3333333333333003\n"
         "3333333330030300\n"
         "3333333303330330\n"
         "3333303303000000\n"
         "3333333033003000\n"},
        {"Atkinson, TCP", Dither::Atkinson, 1,
         "3333222222221111\n"
         "3332222221111111\n"
         "3222222211111111\n"
         "2222221211111110\n"
         "2222211111111000\n"
         "2222111111110100\n"},
    };
    for (const Case& c : cases) {
        const LevelImage image = levelsOf(picture, 16, 6, c.mode, preparation(Tone::Luma, c.dither));
        std::string levels;
        for (std::int64_t y = 0; y < image.height; ++y) {
            for (std::int64_t x = 0; x < image.width; ++x) {
                levels += static_cast<char>('0' + image.at(x, y));
            }
            levels += '\n';
        }
        EXPECT_EQ(levels, c.levels) << c.method;
    }
}

TEST(Preparation, TheTextDecodesToThePreviewForEveryDitherTargetAndMode) {
    const AlphaSource photo(40, 30, [](std::int32_t x, std::int32_t y) {
        auto h = static_cast<std::uint32_t>(x) * 0x9E3779B1U ^ static_cast<std::uint32_t>(y) * 0x85EBCA77U;
        h ^= h >> 15;
        const std::uint32_t noise = (h * 0x2C1B3C6DU) & 0x003F3F3FU;
        const std::uint32_t alpha = x < 5 ? 0x60000000U : 0xFF000000U;
        return alpha | ((static_cast<std::uint32_t>(x * 5 + y * 2) * 0x010203U & 0x00C0C0C0U) + noise);
    });
    const std::vector<Selection> boxes{complete(0, 0, 40, 30), complete(-5, -3, 12, 10), complete(45, 39, 33, 17),
                                       complete(2, 1, 3, 8)};
    for (Tone tone : kTones) {
        for (Dither dither : kDithers) {
            for (const Preparation& p : {preparation(tone, dither), preparation(tone, dither, true, Backdrop::Black)}) {
                for (const Selection& box : boxes) {
                    for (std::int16_t target : {0, 1}) {
                        for (std::int16_t mode : {0, 1}) {
                            SCOPED_TRACE(describe(p) + ", box at " + std::to_string(box.StartX) + ", target " +
                                         std::to_string(target) + ", mode " + std::to_string(mode));
                            const ConversionSettings s = prepared(target, mode, p);
                            const LevelImage levels = deviceLevels(box, s, photo);
                            const DecodedBlock decoded = decodeBlock(convert(box, s, photo), std::nullopt);
                            ASSERT_TRUE(decoded.block) << fixtures::faultSeen(decoded.fault);
                            EXPECT_EQ(decoded.block->ColorMode, mode);
                            EXPECT_EQ(decoded.block->image.width, levels.width);
                            EXPECT_EQ(decoded.block->image.levels, levels.levels);
                        }
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace trimconv
