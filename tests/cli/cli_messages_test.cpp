// The command line's English for the faults it reports: every way a data text fails to read back,
// worded from the decoder's fault, one line naming the line.
#include "cli_decode_messages.h"
#include "cli_option_messages.h"
#include "data_decoder.h"

#include <gtest/gtest.h>

#include <QSet>

#include <optional>
#include <ostream>
#include <string>

namespace trimconv {
namespace {

const std::string kRuputerTcp = "Tile:\r\n"
                                "\t.byte\t0x02,0x08\r\n"
                                "\t.byte\t0xFF,0x05,0x00,0x01,0x01,0x00\r\n"
                                "\r\n"
                                "\t.byte\t0xFF,0x03,0x00,0x01,0x00,0x00\r\n"
                                "\r\n";

// One malformed text: `what` names the case in gtest output through PrintTo, `kind` is the fault
// the decoder must report, and `error` is the exact English line expected for it.
struct MalformedCase {
    const char* what;
    DecodeErrorKind kind;
    std::string text;
    std::string error;
    friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.what; }
};

// Parameterised over the cases given to INSTANTIATE_TEST_SUITE_P below.
class MalformedTest : public testing::TestWithParam<MalformedCase> {};

// A fault leaves no blocks at all, not the blocks read before it. The worded line must match
// exactly, hold no newline and begin with the fault's own line number.
TEST_P(MalformedTest, FailsWithOneLineNamingTheLine) {
    const DecodedData decoded = decodeData(GetParam().text);
    EXPECT_TRUE(decoded.blocks.empty());
    // The English line is made from the structured fault, which names the same line.
    ASSERT_TRUE(decoded.fault);
    EXPECT_EQ(decoded.fault->kind, GetParam().kind);
    const std::string error = decodeErrorText(*decoded.fault).toStdString();
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ("line " + std::to_string(decoded.fault->line) + ":", error.substr(0, error.find(' ', 5)));
}

// A C-Bit header for a 2 x 1 block named N: the external line, the width and height "equ" lines
// and the label. Values follow in "db" lines as three-digit hex with an "h" suffix; 2 x 1 cells
// take 2 values in MMP and 4 in TCP.
const std::string kCbitHeader = "external\tN\t; Xsize = 2  Ysize = 1\r\nN_w\tequ\t 2\r\nN_h\tequ\t 1\r\nN:\r\n";

INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedTest,
    testing::Values(
        MalformedCase{"empty text", DecodeErrorKind::NoBlock, "", "line 1: no data block in the text"},
        MalformedCase{"only empty lines", DecodeErrorKind::NoBlock, "\r\n\r\n", "line 2: no data block in the text"},
        MalformedCase{"data without a header", DecodeErrorKind::DataBeforeLabel, "\t.byte\t0x01\r\n",
                      "line 1: data line before any label"},
        MalformedCase{"a line that is not data", DecodeErrorKind::UnreadableLine,
                      "N:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x01\r\n; comment\r\n",
                      "line 4: cannot read \"; comment\" (expected a label line \"Name:\" or an \"external\" line)"},
        MalformedCase{"Ruputer value out of range", DecodeErrorKind::ValueOutOfRange,
                      "N:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x100\r\n",
                      "line 3: value \"0x100\" is out of range (0 to 255)"},
        MalformedCase{"C-Bit value out of range", DecodeErrorKind::ValueOutOfRange, kCbitHeader + "\tdb\t001h,100h\r\n",
                      "line 5: value \"100h\" is out of range (0 to 255)"},
        MalformedCase{"value of the other dialect", DecodeErrorKind::UnreadableValue,
                      "N:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t001h\r\n",
                      "line 3: cannot read value \"001h\" (expected 0x00 to 0xFF)"},
        MalformedCase{"not a hexadecimal digit", DecodeErrorKind::UnreadableValue, kCbitHeader + "\tdb\t0G1h,000h\r\n",
                      "line 5: cannot read value \"0G1h\" (expected 000h to 0FFh)"},
        MalformedCase{"empty value", DecodeErrorKind::EmptyValue, "N:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x01,\r\n",
                      "line 3: empty value between commas"},
        MalformedCase{"directive of the other target", DecodeErrorKind::OtherTargetLine,
                      kCbitHeader + "\t.byte\t0x01,0x02\r\n", "line 5: a Ruputer \".byte\" line inside a C-Bit block"},
        MalformedCase{"directive of the other target in a Ruputer block", DecodeErrorKind::OtherTargetLine,
                      "N:\r\n\t.byte\t0x00,0x00\r\n\tdb\t001h\r\n",
                      "line 3: a C-Bit \"db\" line inside a Ruputer block"},
        MalformedCase{"label without a size line", DecodeErrorKind::EndsAfterLabel, "N:\r\n",
                      "line 1: the text ends after the label, before its size line"},
        MalformedCase{"size line with one value", DecodeErrorKind::SizeLineCount, "N:\r\n\t.byte\t0x03\r\n",
                      "line 2: the size line holds 1 values, not 2"},
        MalformedCase{"C-Bit header cut short", DecodeErrorKind::EndsInHeader,
                      "external\tN\t; Xsize = 2  Ysize = 1\r\nN_w\tequ\t 2\r\n",
                      "line 2: the text ends inside the header"},
        MalformedCase{"C-Bit width line missing", DecodeErrorKind::SizeLineMissing,
                      "external\tN\t; Xsize = 2  Ysize = 1\r\nN_h\tequ\t 1\r\nN:\r\n\tdb\t001h,000h\r\n",
                      "line 2: expected the width line \"N_w\\tequ\\t N\""},
        MalformedCase{"C-Bit width not a number", DecodeErrorKind::SizeNotDecimal,
                      "external\tN\t; Xsize = 2  Ysize = 1\r\nN_w\tequ\t two\r\nN_h\tequ\t 1\r\nN:\r\n",
                      "line 2: cannot read the width \"two\" (expected a decimal number)"},
        MalformedCase{"C-Bit height of zero", DecodeErrorKind::SizeZero,
                      "external\tN\t; Xsize = 2  Ysize = 0\r\nN_w\tequ\t 2\r\nN_h\tequ\t 0\r\nN:\r\n",
                      "line 3: the height is 0"},
        MalformedCase{"C-Bit sizes of nine digits are read and counted in 64 bits", DecodeErrorKind::TooFewValues,
                      "external\tN\t; Xsize = 1\r\nN_w\tequ\t 999999999\r\nN_h\tequ\t 999999999\r\nN:\r\n"
                      "\tdb\t001h\r\n",
                      "line 5: too few values: the block ends after 1 but the header's 999999999 x 999999999 cells "
                      "take 124999999875000000 values (MMP) or 249999999750000000 (TCP)"},
        MalformedCase{"C-Bit height of ten digits is too large", DecodeErrorKind::SizeTooLarge,
                      "external\tN\t; Xsize = 1\r\nN_w\tequ\t 1\r\nN_h\tequ\t 1000000000\r\nN:\r\n",
                      "line 3: the height \"1000000000\" is too large"},
        MalformedCase{"C-Bit width of twenty digits is too large", DecodeErrorKind::SizeTooLarge,
                      "external\tN\t; Xsize = 1\r\nN_w\tequ\t 99999999999999999999\r\nN_h\tequ\t 1\r\nN:\r\n",
                      "line 2: the width \"99999999999999999999\" is too large"},
        MalformedCase{"C-Bit label differs from the header's", DecodeErrorKind::LabelLineExpected,
                      "external\tN\t; Xsize = 2  Ysize = 1\r\nN_w\tequ\t 2\r\nN_h\tequ\t 1\r\nM:\r\n",
                      "line 4: expected the label line \"N:\""},
        MalformedCase{"C-Bit header without its sizes", DecodeErrorKind::UnreadableHeader, "external\tN\r\nN:\r\n",
                      "line 1: cannot read the header \"external\\tN\" (expected \"external\\tName\\t; Xsize = W  "
                      "Ysize = H\")"},
        MalformedCase{"too few values", DecodeErrorKind::TooFewValues, kCbitHeader + "\tdb\t001h\r\n",
                      "line 5: too few values: the block ends after 1 but the header's 2 x 1 cells take 2 values "
                      "(MMP) or 4 (TCP)"},
        MalformedCase{"between the two modes", DecodeErrorKind::TooFewValues, kCbitHeader + "\tdb\t001h,002h,003h\r\n",
                      "line 5: too few values: the block ends after 3 but the header's 2 x 1 cells take 2 values "
                      "(MMP) or 4 (TCP)"},
        MalformedCase{"too many values", DecodeErrorKind::TooManyValues,
                      kCbitHeader + "\tdb\t001h,002h\r\n\r\n\tdb\t001h,002h\r\n\tdb\t003h\r\n",
                      "line 8: too many values: the header's 2 x 1 cells take 2 values (MMP) or 4 (TCP)"},
        MalformedCase{"Ruputer size wrapped past 256", DecodeErrorKind::SizeWrapped,
                      "W:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x01,0x01,0x01\r\n",
                      "line 2: the block holds 3 values but the header's 1 x 1 cells take 1 values (MMP) or 2 "
                      "(TCP); a box wider or higher than 256 cells wraps this header's size"},
        MalformedCase{"error in a later block", DecodeErrorKind::UnreadableValue,
                      kRuputerTcp + "Next:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0xZZ\r\n",
                      "line 9: cannot read value \"0xZZ\" (expected 0x00 to 0xFF)"},
        MalformedCase{"control characters shown in the message", DecodeErrorKind::UnreadableLine,
                      std::string("a\tb\x01", 4),
                      "line 1: cannot read \"a\\tb?\" (expected a label line \"Name:\" or an \"external\" line)"}));

// A label not found is reported with a sample of the labels the text does hold. Ten labels are
// written so the list is cut: eight are named, and the other two are counted as "2 more".
TEST(DecodeMessages, AMissingLabelNamesAFewOfThoseThere) {
    std::string several;
    for (int n = 0; n < 10; ++n) {
        several += "L" + std::to_string(n) + ":\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x01\r\n\r\n";
    }
    // The label "L" is a prefix of every label present, so a match must be on the whole label.
    const DecodedBlock manyMissing = decodeBlock(several, std::string("L"));
    ASSERT_TRUE(manyMissing.fault);
    EXPECT_EQ(decodeErrorText(*manyMissing.fault).toStdString(),
              "no block labelled \"L\" (the text holds \"L0\", \"L1\", \"L2\", \"L3\", \"L4\", "
              "\"L5\", \"L6\", \"L7\" and 2 more)");
    // "db 1:" is still taken as a label, space and all, and is listed by its full name.
    const DecodedBlock fewMissing =
        decodeBlock(kRuputerTcp + "db 1:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x01\r\n", std::string("Fourth"));
    ASSERT_TRUE(fewMissing.fault);
    EXPECT_EQ(decodeErrorText(*fewMissing.fault).toStdString(),
              "no block labelled \"Fourth\" (the text holds \"Tile\", \"db 1\")");
}

// Every kind of refused option has words of its own, for each option it is given for, and shows the
// value as given: a "%1" in it stays as it is.
TEST(OptionMessages, EveryKindHasItsWords) {
    // Every option the messages may name; each fault kind is worded once for each of them.
    const char* const options[] = {"rect",        "target",      "mode",       "tone",      "dither",
                                   "mask",        "transparent", "frame-size", "frame-gap", "frame-order",
                                   "frame-count", "image-frame", "name"};
    QSet<QString> seen;
    // Walks each kind strictly between None and Count, which assumes the enum values in that range
    // are contiguous.
    for (int k = static_cast<int>(OptionFault::None) + 1; k < static_cast<int>(OptionFault::Count); ++k) {
        QSet<QString> kindTexts;
        for (const char* option : options) {
            OptionProblem problem;
            problem.fault = static_cast<OptionFault>(k);
            problem.option = QString::fromLatin1(option);
            // A given value holding "%1" shows whether the value is passed through QString::arg;
            // if it were, the placeholder would be replaced or trip the check below.
            problem.given = QStringLiteral("q%1z");
            // Sizes, frame count, grid and frame fault are all filled so that any kind that quotes
            // them has values to print.
            problem.width = 3;
            problem.height = 5;
            problem.frames = 7;
            problem.grid.width = 4;
            problem.grid.height = 6;
            problem.fit.fault = FrameFault::NoFrameFits;
            const QString text = optionProblemText(problem);
            SCOPED_TRACE(text.toStdString());
            EXPECT_FALSE(text.isEmpty()) << k << " " << option;
            // The only '%' allowed in a message is the one inside the given value.
            EXPECT_FALSE(text.contains(QLatin1Char('%')) && !text.contains(QLatin1String("q%1z")));
            EXPECT_FALSE(text.endsWith(QLatin1Char('.')));
            kindTexts.insert(text);
        }
        // Texts are compared against all earlier kinds, so two kinds that word the same problem
        // alike fail here. Duplicates within one kind are allowed, since the set absorbs them.
        for (const QString& text : kindTexts) {
            EXPECT_FALSE(seen.contains(text)) << "worded as another kind: " << text.toStdString();
        }
        seen.unite(kindTexts);
    }
    // A problem left at its default carries no fault and must word to an empty string.
    OptionProblem none;
    EXPECT_TRUE(optionProblemText(none).isEmpty());
}

// Choices and forms are each option's own: a word refused names the words that option takes.
TEST(OptionMessages, AnUnknownWordNamesTheOptionsChoices) {
    // The choices each option offers, in the wording the message must use for it.
    const std::pair<const char*, const char*> cases[] = {
        {"mode", "use mmp or tcp"}, {"target", "use ruputer or c-bit"}, {"frame-order", "use rows or columns"}};
    for (const auto& [option, choices] : cases) {
        OptionProblem problem;
        problem.fault = OptionFault::UnknownWord;
        problem.option = QString::fromLatin1(option);
        problem.given = QStringLiteral("x");
        // The expected form "--OPTION: unknown OPTION 'x'; choices" repeats the option name twice,
        // matching the --mask usage errors.
        EXPECT_EQ(optionProblemText(problem),
                  QStringLiteral("--%1: unknown %1 'x'; %2").arg(QString::fromLatin1(option), QLatin1String(choices)));
    }
}

} // namespace
} // namespace trimconv
