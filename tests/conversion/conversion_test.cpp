#include "change.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace trimconv {
namespace {

constexpr std::int32_t kBlack = 0x000000;
constexpr std::int32_t kWhite = 0xFFFFFF;

// A view whose colour is a function of the cell; it answers only at offset 2 of a cell, the point
// the run must sample, and reads as mid-grey anywhere else so a stray sample shows in the output.
class CellSource : public PixelSource {
public:
    explicit CellSource(std::function<std::int32_t(std::int32_t, std::int32_t)> cellColor)
        : cellColor_(std::move(cellColor)) {}
    std::int32_t colorAt(std::int32_t x, std::int32_t y) const override {
        ++reads;
        const auto floorDiv = [](std::int32_t v) { return v >= 0 ? v / 4 : -((-v + 3) / 4); };
        if (x - floorDiv(x) * 4 != 2 || y - floorDiv(y) * 4 != 2) {
            return 0x00A0A0A0;
        }
        return cellColor_(floorDiv(x), floorDiv(y));
    }
    mutable std::int64_t reads = 0;

private:
    std::function<std::int32_t(std::int32_t, std::int32_t)> cellColor_;
};

// One log for both windows, so the order between progress and result calls is visible.
struct Recorder : ProgressDisplay, ResultSink {
    std::vector<std::string> log;
    std::string text;
    bool recordValues = true;

    void setProgressMaximum(int maximum) override { log.push_back("max " + std::to_string(maximum)); }
    void setProgressValue(float value) override {
        if (recordValues) {
            std::ostringstream out;
            out << "value " << value;
            log.push_back(out.str());
        }
    }
    void showProgress() override { log.emplace_back("show progress"); }
    void hideProgress() override { log.emplace_back("hide progress"); }
    std::string resultText() const override { return text; }
    void setResultText(std::string newText) override {
        log.emplace_back("set text");
        text = std::move(newText);
    }
    void showResult() override { log.emplace_back("show result"); }
};

Selection complete(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    Selection sel;
    sel.StartX = x1;
    sel.StartY = y1;
    sel.EndX = x2;
    sel.EndY = y2;
    sel.SelState = 1;
    return sel;
}

ConversionSettings settings(std::int16_t target, std::int16_t colorMode, std::string name = "Name") {
    ConversionSettings s;
    s.Target = target;
    s.ColorMode = colorMode;
    s.name = std::move(name);
    return s;
}

// Runs one conversion into an empty result window and returns the text it gained.
std::string convert(Selection sel, const ConversionSettings& s, const PixelSource& pixels) {
    Recorder rec;
    rec.recordValues = false;
    change(sel, s, pixels, rec, rec);
    return rec.text;
}

const CellSource allBlack([](std::int32_t, std::int32_t) { return kBlack; });

// Text after the header: the data lines, without the block's trailing CR LF CR LF.
std::string dataLines(const std::string& text, const ConversionSettings& s) {
    // The header has two lines for Ruputer and four for C-Bit; the data starts at the line end after it.
    std::string::size_type start = text.find("\r\n");
    for (int skip = s.Target == 0 ? 1 : 3; skip > 0; --skip) {
        start = text.find("\r\n", start + 2);
    }
    return text.substr(start, text.size() - start - 4);
}

TEST(Change, WorkedExamplesGiveTheirBlocksExactly) {
    const Selection tenByThree = complete(0, 0, 10, 3);
    EXPECT_EQ(convert(tenByThree, settings(0, 0), allBlack), "Name:\r\n"
                                                             "\t.byte\t0x09,0x02\r\n"
                                                             "\t.byte\t0x07,0x07,0x07,0x07,0x07,0x07,0x07,0x07\r\n"
                                                             "\t.byte\t0x07,0x07"
                                                             "\r\n\r\n");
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
    rec.recordValues = false;
    rec.text = "earlier block\r\n\r\n";
    Selection sel = complete(0, 0, 1, 1);
    change(sel, settings(0, 0), allBlack, rec, rec);
    EXPECT_EQ(rec.text, "earlier block\r\n\r\nName:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x01\r\n\r\n");
    const std::vector<std::string> expected{"max 100", "show progress", "set text", "hide progress", "show result"};
    EXPECT_EQ(rec.log, expected);
}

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
    EXPECT_EQ(text.substr(0, c.header.size() + 2), c.header + "\r\n") << c.what;
}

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
        const std::int32_t col = x - 5;
        const std::int32_t row = y - 7;
        return (row == col || row == 9 - col) ? kBlack : kWhite;
    });
    const ConversionSettings s = settings(0, 0);
    EXPECT_EQ(dataLines(convert(complete(5, 7, 8, 17), s, diagonals), s), "\r\n\t.byte\t0x01,0x02,0x84,0x02,0x01,0x00");
}

TEST(Change, ReadsEachCellOnceAtItsCentre) {
    // The source answers mid-grey (red 160: plane 0 only) off offset 2; a black plane 1 proves every
    // sample hit the right point.
    CellSource black([](std::int32_t, std::int32_t) { return kBlack; });
    const ConversionSettings s = settings(1, 1);
    const std::string text = convert(complete(-3, 2, 4, 13), s, black);
    EXPECT_EQ(black.reads, 7 * 11);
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
    const ConversionSettings s = settings(0, 1);
    EXPECT_EQ(dataLines(convert(complete(0, 0, 1, 1), s, one), s),
              std::string("\r\n\t.byte\t") + c.plane0 + "\r\n\r\n\t.byte\t" + c.plane1)
        << std::hex << c.color;
}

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
    for (int j = 0; j < 16; ++j) {
        expected += (j == 0 ? "" : ",") + v;
    }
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
    Selection sel = complete(9, 6, 2, 1);
    change(sel, settings(0, 0), allBlack, rec, rec);
    EXPECT_EQ(std::make_pair(sel.StartX, sel.EndX), std::make_pair(std::int16_t{2}, std::int16_t{9}));
    EXPECT_EQ(std::make_pair(sel.StartY, sel.EndY), std::make_pair(std::int16_t{1}, std::int16_t{6}));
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
    EXPECT_TRUE(rec.log.empty()) << GetParam().what;
    EXPECT_EQ(rec.text, "kept");
}

Selection withState(Selection sel, std::int16_t state) {
    sel.SelState = state;
    return sel;
}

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
    Selection sel = complete(0, 0, 2, 17);
    change(sel, settings(0, 1), allBlack, rec, rec);
    const std::vector<std::string> expected{
        "max 100",  "value 0",       "show progress", "value 0",  "value 10", "value 20",  // sampling
        "value 20", "value 28",      "value 36",      "value 44", "value 52", "value 60",  // plane 0
        "value 60", "value 68",      "value 76",      "value 84", "value 92", "value 100", // plane 1
        "set text", "hide progress", "show result"};
    EXPECT_EQ(rec.log, expected);

    Recorder mmp;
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
    const std::string text = convert(complete(-20000, 0, 20000, 9), s, stripes);
    ASSERT_EQ(text.rfind("external\tName\t; Xsize = 40000  Ysize = 9\r\nName_w\tequ\t 40000\r\n", 0), 0U);
    std::map<std::string, std::int64_t> counts;
    std::int64_t values = 0;
    for (std::string::size_type at = text.find('h'); at != std::string::npos; at = text.find('h', at + 1)) {
        if (at >= 4 && (text[at - 4] == '\t' || text[at - 4] == ',')) {
            ++counts[text.substr(at - 3, 4)];
            ++values;
        }
    }
    EXPECT_EQ(values, 2 * 40000 * 2);
    EXPECT_EQ(counts["0FFh"], 2 * 20000);
    EXPECT_EQ(counts["001h"], 2 * 20000);
    EXPECT_EQ(counts["000h"], 4 * 20000);
    EXPECT_EQ(text.substr(text.size() - 14), ",000h,001h\r\n\r\n");

    const ConversionSettings ruputer = settings(0, 0);
    const std::string narrow = convert(complete(0, -30000, 1, 30000), ruputer, stripes);
    EXPECT_EQ(narrow.rfind("Name:\r\n\t.byte\t0x00,0x5F\r\n", 0), 0U) << "60000 rows: 59999 = 0xEA5F";
}

} // namespace
} // namespace trimconv
