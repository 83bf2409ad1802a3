/*
 * Checks the conversion from a selection of screen cells to assembler text for both targets and
 * both colour modes, against blocks, headers and data lines worked out by hand. Each test builds a
 * selection with complete(), settings with a target, a mode and sometimes a name, and a CellSource
 * that answers a colour per cell. It then calls convert() for the text, or change() with a
 * Recorder that logs the progress and result calls in order. deviceLevels() and blockSize() are
 * held to the same sampling and byte counts. The round-trip tests feed convert()'s text back to
 * decodeBlock() and decodeData(), so the writer and the readers must agree.
 */
#include "change.h"
#include "data_decoder.h"
#include "dialect.h"
#include "engine_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace trimconv {
namespace {

using namespace fixtures;

// Answers kBlack for every cell, so each full band packs to 0xFF and a short band sets only its
// low bits, e.g. 0x07 for three rows.
const CellSource allBlack([](std::int32_t, std::int32_t) { return kBlack; });

// Text after the header: the data lines, without the block's trailing CR LF CR LF.
std::string dataLines(const std::string& text, const ConversionSettings& s) {
    // The header has two lines for Ruputer and four for C-Bit; the data starts at the line end after it.
    std::string::size_type start = text.find("\r\n");
    // After the first line end, Ruputer skips one more (the line with the sizes) and C-Bit three
    // more (the two equ lines and the label line). This leaves start on the line end that closes
    // the header, so the result begins with \r\n.
    for (int skip = s.Target == 0 ? 1 : 3; skip > 0; --skip) {
        start = text.find("\r\n", start + 2);
    }
    // The length drops the block's closing \r\n\r\n, so the result ends on the last data value.
    return text.substr(start, text.size() - start - 4);
}

TEST(Change, WorkedExamplesGiveTheirBlocksExactly) {
    const Selection tenByThree = complete(0, 0, 10, 3);
    // Ruputer MMP writes the sizes as width-1 and height-1 (0x09, 0x02) and one byte a column,
    // with bits 0 to 2 set for the three black rows. At eight values a line, ten columns wrap as
    // eight and two.
    EXPECT_EQ(convert(tenByThree, settings(0, 0), allBlack), "Name:\r\n"
                                                             "\t.byte\t0x09,0x02\r\n"
                                                             "\t.byte\t0x07,0x07,0x07,0x07,0x07,0x07,0x07,0x07\r\n"
                                                             "\t.byte\t0x07,0x07"
                                                             "\r\n\r\n");
    // C-Bit TCP puts the decimal sides in the header and all ten plane 0 values on one line, since
    // up to sixteen fit. A blank line follows, then plane 1 at eight a line; black sets both
    // planes, so every value is 007h.
    EXPECT_EQ(convert(tenByThree, settings(1, 1), allBlack),
              "external\tName\t; Xsize = 10  Ysize = 3\r\n"
              "Name_w\tequ\t 10\r\n"
              "Name_h\tequ\t 3\r\n"
              "Name:\r\n"
              "\tdb\t007h,007h,007h,007h,007h,007h,007h,007h,007h,007h\r\n"
              "\r\n"
              "\tdb\t007h,007h,007h,007h,007h,007h,007h,007h\r\n"
              "\tdb\t007h,007h"
              "\r\n\r\n");
}

TEST(Change, AppendsToTheResultTextInOrder) {
    Recorder rec;
    // With value calls left out of the log, only the window calls and their order are compared.
    rec.recordValues = false;
    rec.text = "earlier block\r\n\r\n";
    Selection sel = complete(0, 0, 1, 1);
    // The earlier text stays in front: the new 1 x 1 block (sizes 0x00,0x00, one byte 0x01) is
    // appended to it.
    change(sel, settings(0, 0), allBlack, rec, rec);
    EXPECT_EQ(rec.text, "earlier block\r\n\r\nName:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x01\r\n\r\n");
    // The bar is sized and shown before the text is set, and hidden before the result is shown.
    const std::vector<std::string> expected{"max 100", "show progress", "set text", "hide progress", "show result"};
    EXPECT_EQ(rec.log, expected);
}

// One number and its two spellings: flag 0 gives 0x and the two lowest hex digits, any other flag
// gives three digits and h.
struct BinHexCase {
    std::int32_t data;
    std::string plain;
    std::string withH;
    friend void PrintTo(const BinHexCase& c, std::ostream* os) { *os << c.data; }
};

class BinHexTest : public testing::TestWithParam<BinHexCase> {};

TEST_P(BinHexTest, KeepsTheLowestDigits) {
    EXPECT_EQ(BinHex(GetParam().data, 0), GetParam().plain);
    EXPECT_EQ(BinHex(GetParam().data, 1), GetParam().withH);
    EXPECT_EQ(BinHex(GetParam().data, -5), GetParam().withH) << "any non-zero flag";
}

// Only the low digits survive. 256 = 0x100 is spelled 0x00 and 100h, and 4096 = 0x1000 is 0x00 and
// 000h. -1, whose low bits are all ones, gives FF and FFF, and 65535 + 0x3A = 0x10039 gives 0x39
// and 039h.
INSTANTIATE_TEST_SUITE_P(Values, BinHexTest,
                         testing::Values(BinHexCase{0, "0x00", "000h"}, BinHexCase{7, "0x07", "007h"},
                                         BinHexCase{255, "0xFF", "0FFh"}, BinHexCase{256, "0x00", "100h"},
                                         BinHexCase{4095, "0xFF", "FFFh"}, BinHexCase{4096, "0x00", "000h"},
                                         BinHexCase{0xAB, "0xAB", "0ABh"}, BinHexCase{-1, "0xFF", "FFFh"},
                                         BinHexCase{65535 + 0x3A, "0x39", "039h"}));

struct HeaderCase {
    const char* what;
    std::string name;
    std::int16_t target;
    std::int16_t width;
    std::int16_t height;
    std::string header;
    friend void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.what << ", target " << c.target; }
};

class HeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTest, StartsTheBlock) {
    const HeaderCase& c = GetParam();
    const std::string text = convert(complete(0, 0, c.width, c.height), settings(c.target, 0, c.name), allBlack);
    // Comparing two characters past the header also proves that the header's last line is ended by
    // CR LF.
    EXPECT_EQ(text.substr(0, c.header.size() + 2), c.header + "\r\n") << c.what;
}

// Ruputer keeps the two lowest hex digits of width-1 and height-1: 300 gives 299 = 0x12B, written
// 0x2B, and 257 gives 256 = 0x100, written 0x00. C-Bit writes the decimal sides after a space and
// builds the external, _w and _h symbols from the name even when it is empty.
INSTANTIATE_TEST_SUITE_P(
    Targets, HeaderTest,
    testing::Values(
        HeaderCase{"size as width-1, height-1", "Sprite", 0, 16, 24, "Sprite:\r\n\t.byte\t0x0F,0x17"},
        HeaderCase{"wider than 256 keeps two digits", "Wide", 0, 300, 257, "Wide:\r\n\t.byte\t0x2B,0x00"},
        HeaderCase{"empty name", "", 0, 1, 1, ":\r\n\t.byte\t0x00,0x00"},
        HeaderCase{"decimal with sign space", "Sprite", 1, 300, 1,
                   "external\tSprite\t; Xsize = 300  Ysize = 1\r\nSprite_w\tequ\t 300\r\nSprite_h\tequ\t 1\r\nSprite:"},
        HeaderCase{"empty name", "", 1, 2, 3, "external\t\t; Xsize = 2  Ysize = 3\r\n_w\tequ\t 2\r\n_h\tequ\t 3\r\n:"},
        HeaderCase{"name kept byte for byte", "画像 1", 0, 1, 1, "画像 1:\r\n\t.byte\t0x00,0x00"}));

struct BandCase {
    std::int16_t width;
    std::int16_t height;
    std::string data; // Ruputer, MMP, every cell black
    friend void PrintTo(const BandCase& c, std::ostream* os) { *os << c.width << " x " << c.height; }
};

class BandShapeTest : public testing::TestWithParam<BandCase> {};

TEST_P(BandShapeTest, PacksRowsIntoVerticalBytes) {
    const BandCase& c = GetParam();
    const ConversionSettings s = settings(0, 0);
    EXPECT_EQ(dataLines(convert(complete(0, 0, c.width, c.height), s, allBlack), s), c.data)
        << c.width << " x " << c.height;
}

// A band is eight rows, with bit n for row n of the band. 1 x 9 gives 0xFF, then 0x01 for the
// ninth row; 2 x 9 writes both columns of band 0 before band 1; 9 x 1 wraps after eight values.
INSTANTIATE_TEST_SUITE_P(
    Heights, BandShapeTest,
    testing::Values(BandCase{1, 1, "\r\n\t.byte\t0x01"}, BandCase{1, 8, "\r\n\t.byte\t0xFF"},
                    BandCase{1, 9, "\r\n\t.byte\t0xFF,0x01"}, BandCase{1, 16, "\r\n\t.byte\t0xFF,0xFF"},
                    BandCase{2, 9, "\r\n\t.byte\t0xFF,0xFF,0x01,0x01"},
                    BandCase{8, 1, "\r\n\t.byte\t0x01,0x01,0x01,0x01,0x01,0x01,0x01,0x01"},
                    BandCase{9, 1, "\r\n\t.byte\t0x01,0x01,0x01,0x01,0x01,0x01,0x01,0x01\r\n\t.byte\t0x01"}));

TEST(Change, OrdersBytesBandByBandThenColumnByColumn) {
    // Column j is black at rows j and 9 - j, so every byte of the 3 x 10 selection differs.
    const CellSource diagonals([](std::int32_t x, std::int32_t y) {
        // Subtracting the corner (5, 7) makes col and row count from the selection's first cell.
        const std::int32_t col = x - 5;
        const std::int32_t row = y - 7;
        return (row == col || row == 9 - col) ? kBlack : kWhite;
    });
    const ConversionSettings s = settings(0, 0);
    // In band 0, column 0 has row 0 (0x01), column 1 row 1 (0x02) and column 2 rows 2 and 7
    // (0x84). Band 1 holds rows 8 and 9: column 0 has row 9 (0x02), column 1 row 8 (0x01) and
    // column 2 neither (0x00).
    EXPECT_EQ(dataLines(convert(complete(5, 7, 8, 17), s, diagonals), s), "\r\n\t.byte\t0x01,0x02,0x84,0x02,0x01,0x00");
}

TEST(Change, ReadsEachCellOnceAtItsCentre) {
    // The source answers mid-grey (red 160: plane 0 only) off offset 2; a black plane 1 proves every
    // sample hit the right point.
    CellSource black([](std::int32_t, std::int32_t) { return kBlack; });
    const ConversionSettings s = settings(1, 1);
    // complete(-3, 2, 4, 13) is 7 cells wide and 11 high: two bands, the second of three rows.
    const std::string text = convert(complete(-3, 2, 4, 13), s, black);
    // One read a cell, 7 x 11 = 77, so no cell is sampled twice or skipped.
    EXPECT_EQ(black.reads, 7 * 11);
    // Plane 0 holds seven 0FFh for band 0 and seven 007h for band 1's three rows, fourteen on one
    // line. After the blank line, plane 1 wraps at eight.
    EXPECT_EQ(dataLines(text, s),
              "\r\n\tdb\t0FFh,0FFh,0FFh,0FFh,0FFh,0FFh,0FFh,007h,007h,007h,007h,007h,007h,007h"
              "\r\n\r\n\tdb\t0FFh,0FFh,0FFh,0FFh,0FFh,0FFh,0FFh,007h\r\n\tdb\t007h,007h,007h,007h,007h,007h");
}

struct LevelCase {
    std::int32_t color;
    const char* plane0;
    const char* plane1;
    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << "colour 0x" << std::hex << c.color; }
};

class LevelTest : public testing::TestWithParam<LevelCase> {};

TEST_P(LevelTest, QuantizesTheRedComponent) {
    const LevelCase& c = GetParam();
    const CellSource one([&c](std::int32_t, std::int32_t) { return c.color; });
    // Ruputer TCP on one cell, so each plane holds a single byte: plane 0 is bit 0 of the darkness
    // and plane 1 is bit 1.
    const ConversionSettings s = settings(0, 1);
    EXPECT_EQ(dataLines(convert(complete(0, 0, 1, 1), s, one), s),
              std::string("\r\n\t.byte\t") + c.plane0 + "\r\n\r\n\t.byte\t" + c.plane1)
        << std::hex << c.color;
}

// Darkness is 3 minus red / 80, with red in the low byte. 79 gives 3 (both planes), 80 and 159
// give 2 (plane 1 only), 160 and 239 give 1 (plane 0 only), and 240 gives 0. 0x00FFFF4F has red
// 0x4F = 79, so it is black.
INSTANTIATE_TEST_SUITE_P(Thresholds, LevelTest,
                         testing::Values(LevelCase{79, "0x01", "0x01"}, LevelCase{80, "0x00", "0x01"},
                                         LevelCase{159, "0x00", "0x01"}, LevelCase{160, "0x01", "0x00"},
                                         LevelCase{239, "0x01", "0x00"}, LevelCase{240, "0x00", "0x00"},
                                         LevelCase{0x00FFFF4F, "0x01", "0x01"}, // only red counts
                                         LevelCase{0x00FF0000, "0x01", "0x01"}, // pure blue is black
                                         LevelCase{0x0000FF00, "0x01", "0x01"}, // pure green is black
                                         LevelCase{-1, "0x00", "0x00"}));       // off the view is white

TEST(Change, CBitWritesSixteenValuesInPlaneZeroAndEightInPlaneOne) {
    const ConversionSettings s = settings(1, 1);
    const std::string v = "0FFh";
    std::string expected = "\r\n\tdb\t";
    // Seventeen columns of one full band: plane 0 writes sixteen values, then the seventeenth
    // alone.
    for (int j = 0; j < 16; ++j) {
        expected += (j == 0 ? "" : ",") + v;
    }
    // A blank line separates the planes; plane 1 then wraps at eight, giving lines of eight, eight
    // and one.
    expected += "\r\n\tdb\t" + v + "\r\n\r\n\tdb\t";
    for (int j = 0; j < 8; ++j) {
        expected += (j == 0 ? "" : ",") + v;
    }
    expected += "\r\n\tdb\t";
    for (int j = 0; j < 8; ++j) {
        expected += (j == 0 ? "" : ",") + v;
    }
    expected += "\r\n\tdb\t" + v;
    EXPECT_EQ(dataLines(convert(complete(0, 0, 17, 8), s, allBlack), s), expected);
}

TEST(Change, StoresReversedCornersBackInOrder) {
    Recorder rec;
    // The 7 x 5 box from (2, 1) to (9, 6), given end corner first.
    Selection sel = complete(9, 6, 2, 1);
    change(sel, settings(0, 0), allBlack, rec, rec);
    // change() takes the selection by reference and stores the corners back, smallest first.
    EXPECT_EQ(std::make_pair(sel.StartX, sel.EndX), std::make_pair(std::int16_t{2}, std::int16_t{9}));
    EXPECT_EQ(std::make_pair(sel.StartY, sel.EndY), std::make_pair(std::int16_t{1}, std::int16_t{6}));
    // The header gives 7 - 1 = 6 and 5 - 1 = 4, the same sides as the box in order.
    EXPECT_EQ(rec.text.rfind("Name:\r\n\t.byte\t0x06,0x04\r\n", 0), 0U) << rec.text;
}

struct GuardCase {
    const char* what;
    Selection sel;
    friend void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.what; }
};

class GuardTest : public testing::TestWithParam<GuardCase> {};

TEST_P(GuardTest, ConvertsNothingAndShowsNoWindow) {
    Recorder rec;
    rec.text = "kept";
    Selection sel = GetParam().sel;
    change(sel, settings(1, 1), allBlack, rec, rec);
    // An empty log means not even the bar's maximum was set, so a refused selection opens no
    // window.
    EXPECT_TRUE(rec.log.empty()) << GetParam().what;
    EXPECT_EQ(rec.text, "kept");
}

Selection withState(Selection sel, std::int16_t state) {
    sel.SelState = state;
    return sel;
}

// SelState 0 and -1 are refused, as is a StartX of exactly -1, though StartX -3 converts in the
// sampling test above. A zero side is refused whichever corner comes first.
INSTANTIATE_TEST_SUITE_P(Guards, GuardTest,
                         testing::Values(GuardCase{"no selection", withState(complete(0, 0, 4, 4), 0)},
                                         GuardCase{"still drawing", withState(complete(0, 0, 4, 4), -1)},
                                         GuardCase{"StartX -1", complete(-1, 0, 4, 4)},
                                         GuardCase{"zero width", complete(3, 0, 3, 4)},
                                         GuardCase{"zero height", complete(0, 5, 4, 5)},
                                         GuardCase{"zero width reversed", complete(3, 9, 3, 2)}));

TEST(Change, ReportsProgressPerBandAndPerByte) {
    // 2 x 17 cells: two full bands, a last band of one row, six bytes a plane.
    Recorder rec;
    // 2 x 17 in TCP makes bands of 8, 8 and 1 rows, so each of the two planes has six bytes.
    Selection sel = complete(0, 0, 2, 17);
    change(sel, settings(0, 1), allBlack, rec, rec);
    // Sampling reports 0, 10 and 20 over its three bands. Each plane then spreads its six bytes
    // over 40 points, eight apart: 20 to 60, then 60 to 100. Each plane starts at the value the
    // one before ended on.
    const std::vector<std::string> expected{
        "max 100",  "value 0",       "show progress", "value 0",  "value 10", "value 20",  // sampling
        "value 20", "value 28",      "value 36",      "value 44", "value 52", "value 60",  // plane 0
        "value 60", "value 68",      "value 76",      "value 84", "value 92", "value 100", // plane 1
        "set text", "hide progress", "show result"};
    EXPECT_EQ(rec.log, expected);

    Recorder mmp;
    // 1 x 3 in MMP: one band, one plane, one byte, which gets the whole step from 20.
    Selection one = complete(0, 0, 1, 3);
    change(one, settings(0, 0), allBlack, mmp, mmp);
    const std::vector<std::string> single{"max 100",  "value 0",  "show progress", "value 20",
                                          "value 20", "set text", "hide progress", "show result"};
    EXPECT_EQ(mmp.log, single) << "a single byte holds the bar at the start of its step";
}

TEST(Change, ConvertsPlanesOfMoreThan32767Bytes) {
    // 40000 columns: the width itself is past the 16-bit range, and so is every byte count.
    const CellSource stripes([](std::int32_t x, std::int32_t) { return (x & 1) != 0 ? kBlack : kWhite; });
    const ConversionSettings s = settings(1, 1);
    // 40000 wide and 9 high makes two bands in C-Bit TCP, so each plane has 80000 values.
    const std::string text = convert(complete(-20000, 0, 20000, 9), s, stripes);
    ASSERT_EQ(text.rfind("external\tName\t; Xsize = 40000  Ysize = 9\r\nName_w\tequ\t 40000\r\n", 0), 0U);
    std::map<std::string, std::int64_t> counts;
    std::int64_t values = 0;
    // Only an h that ends a four-character value after a tab or comma is counted, so the h of
    // Name_h is not taken as a value.
    for (std::string::size_type at = text.find('h'); at != std::string::npos; at = text.find('h', at + 1)) {
        if (at >= 4 && (text[at - 4] == '\t' || text[at - 4] == ',')) {
            ++counts[text.substr(at - 3, 4)];
            ++values;
        }
    }
    // The odd columns are black and give 0FFh in band 0 and 001h in the one-row band 1, in both
    // planes: 2 x 20000 each. The 20000 white columns give 000h in both bands and both planes: 4 x
    // 20000.
    EXPECT_EQ(values, 2 * 40000 * 2);
    EXPECT_EQ(counts["0FFh"], 2 * 20000);
    EXPECT_EQ(counts["001h"], 2 * 20000);
    EXPECT_EQ(counts["000h"], 4 * 20000);
    // The last column, x = 19999, is odd and so black, which is why band 1 ends 000h then 001h.
    EXPECT_EQ(text.substr(text.size() - 14), ",000h,001h\r\n\r\n");

    const ConversionSettings ruputer = settings(0, 0);
    const std::string narrow = convert(complete(0, -30000, 1, 30000), ruputer, stripes);
    EXPECT_EQ(narrow.rfind("Name:\r\n\t.byte\t0x00,0x5F\r\n", 0), 0U) << "60000 rows: 59999 = 0xEA5F";
}

// Takes the text in pieces, as the command line does, and notes how they came.
struct PieceRecorder final : ResultSink {
    std::string text;
    // Length of each piece in the order it came, so the test can bound the largest.
    std::vector<std::size_t> sizes;
    bool whole = false;     // a block came whole instead
    bool afterShow = false; // a piece came after the result was shown
    bool shown = false;
    [[nodiscard]] std::string resultText() const override { return text; }
    // Either whole-text call marks the run as not pieced.
    void setResultText(std::string value) override {
        whole = true;
        text = std::move(value);
    }
    void appendResult(std::string block) override {
        whole = true;
        text += block;
    }
    void showResult() override { shown = true; }
    // The test expects that answering true makes change() hand the text only to appendPiece.
    [[nodiscard]] bool takesPieces() const override { return true; }
    void appendPiece(std::string_view piece) override {
        // Once showResult has been called, any later piece sets afterShow.
        afterShow = afterShow || shown;
        sizes.push_back(piece.size());
        text += piece;
    }
};

// A sink that writes the text out gets the block, its mask block and the blank line after them in
// pieces of about a megabyte as they are made: the same bytes as a whole block, never all held.
TEST(Change, HandsALargeBlockToASinkThatTakesPiecesAPieceAtATime) {
    const CellSource stripes([](std::int32_t x, std::int32_t y) { return ((x ^ y) & 1) != 0 ? kBlack : kWhite; });
    ConversionSettings s = settings(1, 1);
    s.mask = MaskPolarity::Opaque;
    NoProgress quiet;
    KeptText kept;
    // The same selection and settings go first into KeptText, whose whole text is the reference.
    Selection sel = complete(0, 0, 2400, 2400);
    change(sel, s, stripes, quiet, kept);
    PieceRecorder pieces;
    // change() stores the corners back into the selection, so it is built afresh to give the
    // pieced run the same input.
    sel = complete(0, 0, 2400, 2400);
    change(sel, s, stripes, quiet, pieces);
    EXPECT_FALSE(pieces.whole);
    // No piece comes after showResult: the result is shown only after the last piece.
    EXPECT_FALSE(pieces.afterShow);
    EXPECT_TRUE(pieces.shown);
    ASSERT_GT(kept.text.size(), 8U << 20);
    // Compared with == inside EXPECT_TRUE, so a failure does not print two texts of over eight
    // megabytes.
    EXPECT_TRUE(pieces.text == kept.text);
    // At least one piece per whole megabyte of text, so the block did not come in one piece.
    EXPECT_GE(pieces.sizes.size(), kept.text.size() >> 20);
    EXPECT_LE(*std::max_element(pieces.sizes.begin(), pieces.sizes.end()), (std::size_t{1} << 20) + 256)
        << "a megabyte and the line it ends in";
}

struct DeviceLevelCase {
    std::int32_t color;
    int tcp;
    int mmp;
    friend void PrintTo(const DeviceLevelCase& c, std::ostream* os) { *os << "colour 0x" << std::hex << c.color; }
};

class DeviceLevelTest : public testing::TestWithParam<DeviceLevelCase> {};

TEST_P(DeviceLevelTest, ShowsWhatTheModeWrites) {
    const DeviceLevelCase& c = GetParam();
    const CellSource one([&c](std::int32_t, std::int32_t) { return c.color; });
    const Selection sel = complete(3, 4, 4, 5);
    // Ruputer TCP shows the darkness itself; C-Bit MMP shows only plane 0, as 3 when set and 0
    // when clear.
    EXPECT_EQ(deviceLevels(sel, settings(0, 1), one).levels, std::vector<std::uint8_t>{std::uint8_t(c.tcp)});
    EXPECT_EQ(deviceLevels(sel, settings(1, 0), one).levels, std::vector<std::uint8_t>{std::uint8_t(c.mmp)});
}

// MMP writes plane 0 only: dark grey (plane 1 alone) shows white, light grey (plane 0) shows black.
INSTANTIATE_TEST_SUITE_P(Thresholds, DeviceLevelTest,
                         testing::Values(DeviceLevelCase{79, 3, 3}, DeviceLevelCase{80, 2, 0},
                                         DeviceLevelCase{159, 2, 0}, DeviceLevelCase{160, 1, 3},
                                         DeviceLevelCase{239, 1, 3}, DeviceLevelCase{240, 0, 0},
                                         DeviceLevelCase{0x00FF0000, 3, 3}, DeviceLevelCase{-1, 0, 0}));

TEST(DeviceLevels, SamplesTheBoxLikeTheRunInAnyCornerOrderAndState) {
    // Column j is black at rows j and 9 - j, as in the byte order test; the rest white.
    CellSource diagonals([](std::int32_t x, std::int32_t y) {
        const std::int32_t col = x - 5;
        const std::int32_t row = y - 7;
        return (row == col || row == 9 - col) ? kBlack : kWhite;
    });
    // Corners reversed and state -1 (still being drawn): deviceLevels samples the 3 x 10 box
    // anyway, where change() refuses such a state.
    Selection drawn = withState(complete(8, 17, 5, 7), -1); // reversed, still being drawn
    const LevelImage image = deviceLevels(drawn, settings(0, 1), diagonals);
    EXPECT_EQ(diagonals.reads, 3 * 10);
    ASSERT_EQ(std::make_pair(image.width, image.height), std::make_pair(std::int64_t{3}, std::int64_t{10}));
    for (std::int64_t y = 0; y < 10; ++y) {
        for (std::int64_t x = 0; x < 3; ++x) {
            // In TCP, black is level 3 and white is 0.
            EXPECT_EQ(image.at(x, y), (y == x || y == 9 - x) ? 3 : 0) << x << ", " << y;
        }
    }
    EXPECT_EQ(drawn.StartX, 8) << "the selection is read, never changed";
    // A zero-wide box gives no levels rather than a failure.
    EXPECT_TRUE(deviceLevels(complete(4, 1, 4, 9), settings(0, 1), diagonals).levels.empty());
}

TEST(DeviceLevels, GreysAndBlockSizes) {
    // Four levels spread evenly from white 255 to black 0, 85 apart.
    EXPECT_EQ((std::vector<int>{levelGrey(0), levelGrey(1), levelGrey(2), levelGrey(3)}),
              (std::vector<int>{255, 170, 85, 0}));
    struct SizeCase {
        std::int64_t width, height;
        std::int16_t mode;
        std::int64_t bands, perPlane, total;
    };
    // bands is height / 8 rounded up, perPlane is width x bands, and total is perPlane x (mode +
    // 1). 3 x 10 in TCP gives 2 bands, 6 bytes a plane and 12 in all. 65535 rows give 8192 bands,
    // as 65535 / 8 = 8191.875.
    for (const SizeCase& c : {SizeCase{1, 1, 0, 1, 1, 1}, SizeCase{3, 10, 1, 2, 6, 12}, SizeCase{5, 8, 1, 1, 5, 10},
                              SizeCase{5, 9, 0, 2, 10, 10}, SizeCase{4, 16, 0, 2, 8, 8},
                              SizeCase{65535, 65535, 1, 8192, 65535 * 8192, 2 * 65535 * 8192}}) {
        const BlockSize size = blockSize(c.width, c.height, c.mode);
        EXPECT_EQ(std::make_pair(size.width, size.height), std::make_pair(c.width, c.height));
        EXPECT_EQ(size.bands, c.bands) << c.width << " x " << c.height;
        EXPECT_EQ(size.bytesPerPlane, c.perPlane) << c.width << " x " << c.height;
        EXPECT_EQ(size.planes, c.mode + 1);
        EXPECT_EQ(size.bytes(), c.total) << c.width << " x " << c.height;
    }
    // The largest side read-back text may state still counts its bytes exactly; past it nothing is computed.
    const BlockSize largest = blockSize(kMaxBlockSide, kMaxBlockSide, 1);
    // The expected value makes kMaxBlockSide 999999999: 125000000 bands (999999999 / 8 rounded up)
    // times 999999999 columns times two planes still fits in 64 bits.
    EXPECT_EQ(largest.bytes(), std::int64_t{2} * 999'999'999 * 125'000'000);
    for (const auto& [width, height] :
         {std::make_pair(kMaxBlockSide + 1, std::int64_t{1}), std::make_pair(std::int64_t{1}, kMaxBlockSide + 1),
          std::make_pair(std::int64_t{999'999'999'999'999'999}, std::int64_t{1}),
          std::make_pair(std::int64_t{-1}, std::int64_t{1})}) {
        // One past the bound on either side, a far larger width and a negative width all throw
        // length_error instead of giving a size.
        EXPECT_THROW((void)blockSize(width, height, 1), std::length_error) << width << " x " << height;
    }
}

TEST(DeviceLevels, RuputerHeaderWrapsPast256Cells) {
    const Dialect& ruputer = dialectOf(DeviceTarget::Ruputer);
    // 256 cells write 255 = 0xFF, the largest two hex digits hold.
    EXPECT_FALSE(headerWraps(ruputer, 256, 256)) << "0xFF, 0xFF";
    EXPECT_FALSE(headerWraps(ruputer, 1, 1));
    // 257 cells need 256 = 0x100, which the two-digit header writes as 0x00.
    EXPECT_TRUE(headerWraps(ruputer, 257, 1));
    EXPECT_TRUE(headerWraps(ruputer, 1, 257));
    // C-Bit's header states its sides in decimal, whatever they are.
    EXPECT_FALSE(headerWraps(dialectOf(DeviceTarget::CBit), 65535, 65535));
    // The text agrees: 256 still fits the header, 257 writes 0x00.
    EXPECT_EQ(convert(complete(0, 0, 256, 257), settings(0, 0), allBlack).substr(0, 25),
              "Name:\r\n\t.byte\t0xFF,0x00\r\n");
}

// Level the device shows for a colour, worked out from the red component alone.
int expectedLevel(std::int32_t color, std::int16_t mode) {
    // Red 255 gives 3 - 3 = 0, and so does every red from 240 up, so the darkness stays in 0 to 3.
    const int darkness = 3 - (color & 255) / 80;
    // MMP keeps bit 0 of the darkness as 0 or 3. Red 100 gives darkness 3 - 1 = 2 and so level 0;
    // red 200 gives 1 and so level 3.
    return mode == 1 ? darkness : (darkness & 1) * 3;
}

struct RoundTripImage {
    const char* what;
    std::function<std::int32_t(std::int32_t, std::int32_t)> cell;
};

struct RoundTripBox {
    const char* what;
    Selection sel;
};

TEST(RoundTrip, DecodingTheTextGivesTheDeviceLevels) {
    const std::vector<RoundTripImage> images{
        {"red ranges",
         [](std::int32_t x, std::int32_t y) {
             static const std::int32_t reds[] = {0, 79, 80, 159, 160, 239, 240, 255};
             // OR-ing 0x00406000 sets green and blue bits but leaves the low byte alone, so each
             // cell gets one of the threshold reds exactly and the other components are shown not
             // to count.
             return reds[(x * 3 + y) % 8] | 0x00406000;
         }},
        {"gradient", [](std::int32_t x, std::int32_t y) { return (x * 7 + y * 5) % 256; }},
        {"random", [](std::int32_t x, std::int32_t y) {
             auto h = static_cast<std::uint32_t>(x) * 0x9E3779B1U ^ static_cast<std::uint32_t>(y) * 0x85EBCA77U;
             h ^= h >> 15;
             // Masked to 24 bits, so the colour is never -1, the value the level tests treat as
             // off the view.
             return static_cast<std::int32_t>((h * 0x2C1B3C6DU) & 0x00FFFFFFU);
         }}};
    // The boxes reach past the 40 x 30 surface, come with reversed corners and sit on both sides
    // of the Ruputer header's bound of 256 cells.
    const std::vector<RoundTripBox> boxes{{"whole surface", complete(0, 0, 40, 30)},
                                          {"past the top left", complete(-5, -3, 5, 10)},
                                          {"past the bottom right, reversed", complete(45, 39, 33, 26)},
                                          {"one cell", complete(7, 7, 8, 8)},
                                          {"one column of seven", complete(2, 1, 3, 8)},
                                          {"nine rows", complete(4, 4, 11, 13)},
                                          {"thirteen rows", complete(1, 2, 6, 15)},
                                          {"300 wide", complete(-130, 5, 170, 18)},
                                          {"257 high", complete(2, -100, 4, 157)}};
    for (const RoundTripImage& image : images) {
        const CellSource view = surface(40, 30, image.cell);
        for (const RoundTripBox& box : boxes) {
            for (std::int16_t target : {0, 1}) {
                for (std::int16_t mode : {0, 1}) {
                    SCOPED_TRACE(std::string(image.what) + ", " + box.what + ", target " + std::to_string(target) +
                                 ", mode " + std::to_string(mode));
                    const ConversionSettings s = settings(target, mode, "Sprite 2");
                    const LevelImage levels = deviceLevels(box.sel, s, view);
                    for (std::int64_t y = 0; y < levels.height; ++y) {
                        for (std::int64_t x = 0; x < levels.width; ++x) {
                            // Before any text is decoded, the level is checked against the view's
                            // colour at (corner + x) * 4 + 2 and likewise for y, the point this
                            // test takes as the cell's centre.
                            const std::int32_t color = view.colorAt(
                                static_cast<std::int32_t>((std::min(box.sel.StartX, box.sel.EndX) + x) * 4 + 2),
                                static_cast<std::int32_t>((std::min(box.sel.StartY, box.sel.EndY) + y) * 4 + 2));
                            ASSERT_EQ(levels.at(x, y), expectedLevel(color, mode)) << x << ", " << y;
                        }
                    }
                    // nullopt asks for the first block, here the only one.
                    const DecodedBlock decoded = decodeBlock(convert(box.sel, s, view), std::nullopt);
                    // On Ruputer, a side above 256 cannot be read back, so the decoder must report
                    // SizeWrapped instead of a block with the wrong sides.
                    if (headerWraps(dialectOf(target), levels.width, levels.height)) {
                        EXPECT_TRUE(decoded.fault && decoded.fault->kind == DecodeErrorKind::SizeWrapped)
                            << fixtures::faultSeen(decoded.fault);
                        continue;
                    }
                    ASSERT_TRUE(decoded.block) << fixtures::faultSeen(decoded.fault);
                    // The label comes back byte for byte, space included.
                    EXPECT_EQ(decoded.block->label, "Sprite 2");
                    EXPECT_EQ(decoded.block->Target, target);
                    EXPECT_EQ(decoded.block->ColorMode, mode);
                    EXPECT_EQ(decoded.block->image.width, levels.width);
                    EXPECT_EQ(decoded.block->image.height, levels.height);
                    EXPECT_EQ(decoded.block->image.levels, levels.levels);
                }
            }
        }
    }
}

TEST(RoundTrip, PicksABlockByLabelFromAResultWindowOfSeveral) {
    Recorder rec;
    rec.recordValues = false;
    const CellSource grey = surface(8, 8, [](std::int32_t x, std::int32_t) { return x * 40; });
    for (const auto& [name, target, mode] :
         {std::make_tuple("db 1", 0, 1), std::make_tuple("", 1, 0), std::make_tuple("Third", 1, 1)}) {
        // Heights of 3 + target + mode give 4, 4 and 5, so the blocks found by label below can be
        // told apart by height.
        Selection sel = complete(0, 0, 7, static_cast<std::int16_t>(3 + target + mode));
        change(sel, settings(static_cast<std::int16_t>(target), static_cast<std::int16_t>(mode), name), grey, rec, rec);
    }
    const DecodedData all = decodeData(rec.text);
    ASSERT_FALSE(all.fault) << fixtures::faultSeen(all.fault);
    ASSERT_EQ(all.blocks.size(), 3U);
    EXPECT_EQ(all.blocks[1].label, "");
    EXPECT_EQ(std::make_pair(all.blocks[2].Target, all.blocks[2].ColorMode),
              std::make_pair(std::int16_t{1}, std::int16_t{1}));
    // firstLine counts from 1. The Ruputer TCP block of 7 x 4 takes six lines: label, sizes, plane
    // 0, blank, plane 1 and the closing blank. The C-Bit MMP block also takes six: four header
    // lines, one data line and the closing blank. So the blocks start at 1, 7 and 13.
    EXPECT_EQ(std::vector<std::int64_t>({all.blocks[0].firstLine, all.blocks[1].firstLine, all.blocks[2].firstLine}),
              std::vector<std::int64_t>({1, 7, 13}));

    // With no label asked for, the first block is taken, even though its label db 1 reads like a
    // data line.
    EXPECT_EQ(decodeBlock(rec.text, std::nullopt).block->label, "db 1") << "a label may look like data";
    // An empty string is a label to look for, unlike nullopt: it finds the second block, four rows
    // high.
    EXPECT_EQ(decodeBlock(rec.text, std::string("")).block->image.height, 4);
    EXPECT_EQ(decodeBlock(rec.text, std::string("Third")).block->image.height, 5);
    const DecodedBlock missing = decodeBlock(rec.text, std::string("Fourth"));
    EXPECT_FALSE(missing.block);
    ASSERT_TRUE(missing.fault);
    EXPECT_EQ(missing.fault->kind, DecodeErrorKind::NoSuchLabel);
    // The fault quotes the missing label and lists every label found, each quoted, with none left
    // over.
    EXPECT_EQ(missing.fault->text, "\"Fourth\"");
    EXPECT_EQ(missing.fault->labels, (std::vector<std::string>{"\"db 1\"", "\"\"", "\"Third\""}));
    EXPECT_EQ(missing.fault->moreLabels, 0);
}

} // namespace
} // namespace trimconv
