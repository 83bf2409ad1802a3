// trimconv-cli --decode and --preview, in process: text read back into pictures, bad text refused
// with its line, pictures a PNG cannot hold refused before they are made, and the round trip.
#include "change.h"
#include "cli_in_process.h"
#include "cli_limits.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Pictures written as rows of cells: '#' black, 'd' grey 85, 'l' grey 170, '.' white.
QImage cells(const std::vector<const char*>& rows) {
    // Width comes from the first row and height from the row count, so every row must be as long
    // as the first. Any character other than '#', 'd' or 'l' reads as white.
    QImage image(static_cast<int>(std::strlen(rows.front())), static_cast<int>(rows.size()), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const char cell = rows[static_cast<std::size_t>(y)][x];
            // The four greys are 255 - 85 x level for levels 3, 2, 1 and 0, the same formula
            // devicePicture uses. So 'd' is level 2 and 'l' is level 1.
            const int grey = cell == '#' ? 0 : cell == 'd' ? 85 : cell == 'l' ? 170 : 255;
            image.setPixel(x, y, qRgb(grey, grey, grey));
        }
    }
    return image;
}

// On bytes that are not a PNG, loadFromData leaves the image null. A comparison with cells then
// fails instead of the test stopping.
QImage readPng(const QByteArray& bytes) {
    QImage image;
    image.loadFromData(bytes, "PNG");
    return image;
}

// The planes of a 3 x 10 card (two bands): plane 0 FF 99 01 / 03 01 02, plane 1 FF 87 00 / 03 03 02.
const char* const kCbitHeader =
    "external\tName\t; Xsize = 3  Ysize = 10\r\nName_w\tequ\t 3\r\nName_h\tequ\t 10\r\nName:";
// The same 3 x 10 card in all four forms. Ruputer writes values as 0xFF and C-Bit as 0FFh, and
// each TCP text adds plane 1 as a second run of values after a blank line.
const QByteArray kRuputerMmp = "Name:\r\n\t.byte\t0x02,0x09\r\n\t.byte\t0xFF,0x99,0x01,0x03,0x01,0x02\r\n\r\n";
const QByteArray kRuputerTcp =
    "Name:\r\n\t.byte\t0x02,0x09\r\n\t.byte\t0xFF,0x99,0x01,0x03,0x01,0x02\r\n\r\n\t.byte\t0xFF,0x87,0x00,0x03,"
    "0x03,0x02\r\n\r\n";
const QByteArray kCbitMmp = QByteArray(kCbitHeader) + "\r\n\tdb\t0FFh,099h,001h,003h,001h,002h\r\n\r\n";
const QByteArray kCbitTcp =
    QByteArray(kCbitHeader) +
    "\r\n\tdb\t0FFh,099h,001h,003h,001h,002h\r\n\r\n\tdb\t0FFh,087h,000h,003h,003h,002h\r\n\r\n";
// A one-cell block labelled Dot with a single value, 0x01. It is appended after another block to
// check that the first block is the default and that --name can pick this one.
const QByteArray kOneDot = "Dot:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x01\r\n\r\n";

// In MMP only plane 0 counts: a set bit is black.
const std::vector<const char*> kMmpCard = {"###", "#..", "#..", "##.", "##.", "#..", "#..", "##.", "##.", "#.#"};
// In TCP the level is 2 x plane 1 bit + plane 0 bit.
const std::vector<const char*> kTcpCard = {"##l", "#d.", "#d.", "#l.", "#l.", "#..", "#..", "##.", "##.", "#d#"};

// A C-Bit MMP block one cell high: every value on the lines a conversion writes.
QByteArray wideBlock(int width) {
    // The loop starts a new db line at every sixteenth value. For a width of 1000001 that makes
    // 62501 lines, the last holding one value.
    const QByteArray w = QByteArray::number(width);
    QByteArray text = "external\tW\t; Xsize = " + w + "  Ysize = 1\r\nW_w\tequ\t " + w + "\r\nW_h\tequ\t 1\r\nW:";
    for (int i = 0; i < width; ++i) {
        text += i % 16 == 0 ? "\r\n\tdb\t001h" : ",001h";
    }
    return text + "\r\n\r\n";
}

class CliDecode : public CliFiles {
protected:
    // Returns an empty array when the file cannot be opened, so a deleted file compares unequal to
    // its old contents.
    QByteArray read(const QString& name) const {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

struct Decoding {
    const char* rule;
    QByteArray text;
    QStringList options;
    std::vector<const char*> picture;
};

TEST_F(CliDecode, EveryFormReadsBackIntoItsPicture) {
    const std::vector<Decoding> cases = {
        {"Ruputer MMP: plane 0 alone", kRuputerMmp, {}, kMmpCard},
        {"Ruputer TCP: two planes", kRuputerTcp, {}, kTcpCard},
        {"C-Bit MMP: size from _w and _h", kCbitMmp, {}, kMmpCard},
        {"C-Bit TCP: sixteen and eight values a line", kCbitTcp, {}, kTcpCard},
        {"several blocks: the first by default", kRuputerTcp + kOneDot, {}, kTcpCard},
        {"several blocks: --name picks one",
         kRuputerTcp + kOneDot,
         {QStringLiteral("--name"), QStringLiteral("Dot")},
         {"#"}},
        {"LF line ends read as well", QByteArray(kCbitTcp).replace("\r\n", "\n"), {}, kTcpCard},
        {"a line of 4096 bytes, the most a line may hold, reads",
         kRuputerMmp + QByteArray(4095, ' ') + "\r\n",
         {},
         kMmpCard},
    };
    // Each case overwrites block.s and block.png, so a stale picture from an earlier case can only
    // pass if it equals the new expected one.
    for (const Decoding& c : cases) {
        SCOPED_TRACE(c.rule);
        const QString text = write(QStringLiteral("block.s"), c.text);
        const QString png = dir.filePath(QStringLiteral("block.png"));
        // The options come between --output and the input path, so an option that takes a value
        // (--name Dot) keeps its argument beside it.
        const Outcome run = runCli(QStringList{QStringLiteral("--decode"), QStringLiteral("--output"), png} +
                                   c.options + QStringList{text});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        QImageReader reader(png);
        const QImage picture = reader.read();
        // The decoded picture must be 8-bit grey, not merely show the same pixels.
        EXPECT_EQ(picture.format(), QImage::Format_Grayscale8);
        EXPECT_EQ(picture, cells(c.picture));
    }
}

TEST_F(CliDecode, StandardInAndStandardOut) {
    // "-" names standard input, and kCbitTcp is handed in through the process setup. With no
    // --output, the PNG comes back on standard out.
    const Outcome run =
        runCli({QStringLiteral("--decode"), QStringLiteral("-")}, CliProcessSetup{{}, {}, kCbitTcp, {}});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A clean decode writes nothing to standard error, not even a notice.
    EXPECT_TRUE(run.err.isEmpty());
    EXPECT_EQ(readPng(run.out), cells(kTcpCard));
}

struct Refusal {
    const char* rule;
    QByteArray text;
    QStringList options;
    const char* message; // what the one line must say after the file name
};

TEST_F(CliDecode, TextItCannotReadIsRefusedWithItsLineAndNothingIsWritten) {
    // Line numbers count from 1 and include the label line. The long-line and NUL cases expect the
    // form ":N:" rather than ": line N: ". Both are checked only as substrings after the file
    // name.
    const std::vector<Refusal> cases = {
        {"a value out of range",
         "Name:\r\n\t.byte\t0x02,0x09\r\n\t.byte\t0xFF,0x99,0x01,0x03,0x01,0x1FF\r\n",
         {},
         ": line 3: "},
        {"a value in the other target's form",
         "Name:\r\n\t.byte\t0x02,0x09\r\n\t.byte\t0FFh,0x99,0x01,0x03,0x01,0x02\r\n",
         {},
         ": line 3: "},
        {"data with no header", "\t.byte\t0x01,0x02\r\n", {}, ": line 1: "},
        {"a line that is not data after a block", kRuputerMmp + "hello\r\n", {}, ": line 5: "},
        {"too few values for the size", "Name:\r\n\t.byte\t0x02,0x09\r\n\t.byte\t0xFF,0x99,0x01\r\n", {}, ": line "},
        {"too many values for the size",
         "Name:\r\n\t.byte\t0x02,0x09\r\n\t.byte\t0xFF,0x99,0x01,0x03,0x01,0x02,0x05\r\n",
         {},
         ": line "},
        {"a C-Bit width that is not a number",
         "external\tN\t; Xsize = 3  Ysize = 10\r\nN_w\tequ\t x\r\nN_h\tequ\t 10\r\nN:\r\n\tdb\t001h\r\n",
         {},
         ": line 2: "},
        {"a label that is not there", kRuputerMmp, {QStringLiteral("--name"), QStringLiteral("Missing")}, "Missing"},
        {"an empty text", "", {}, ": "},
        {"a line longer than a data text's line may be",
         "Name" + QByteArray(5000, 'x') + ":\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x01\r\n",
         {},
         ":1: the line is longer than 4096 bytes"},
        {"a line one byte longer than a line may hold",
         kRuputerMmp + QByteArray(4096, ' ') + "\r\n",
         {},
         ":5: the line is longer than 4096 bytes"},
        {"a NUL byte",
         QByteArray("Name:\r\n\t.byte\t0x00,0x00\r\n") + QByteArray(1, '\0') + "\t.byte\t0x01\r\n",
         {},
         ":3: a NUL byte"},
        {"a picture wider than a PNG file holds", wideBlock(1000001), {}, "1000001 x 1 cells"},
    };
    // kept.png holds bytes that are not a PNG. Each refusal must leave them as they are, and must
    // create no fresh.png.
    const QString kept = write(QStringLiteral("kept.png"), "old picture");
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.rule);
        const QString text = write(QStringLiteral("bad.s"), c.text);
        const QStringList before = entries();
        // Each bad text is tried against an existing output and against one that does not exist
        // yet.
        for (const QString& output : {kept, dir.filePath(QStringLiteral("fresh.png"))}) {
            const Outcome run = runCli(QStringList{QStringLiteral("--decode"), QStringLiteral("--output"), output} +
                                       c.options + QStringList{text});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.out.isEmpty());
            EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
            // The one line starts with the program name and then the input path exactly as given.
            EXPECT_TRUE(run.err.startsWith("trimconv-cli: " + text.toUtf8())) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
            EXPECT_EQ(entries(), before);
            EXPECT_EQ(read(QStringLiteral("kept.png")), QByteArray("old picture"));
        }
    }
}

TEST_F(CliDecode, HelpNamesBothOptions) {
    const Outcome help = runCli({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--decode"));
    EXPECT_TRUE(help.out.contains("--preview"));
}

// Each line mixes --decode with conversion-only options, gives a wrong count of inputs, or gives
// an empty preview path. All must exit with status 2 and print one line.
TEST_F(CliDecode, CommandLinesThatMakeNoSenseAreUsageErrors) {
    const QString text = write(QStringLiteral("block.s"), kRuputerMmp);
    const std::vector<QStringList> lines = {
        {QStringLiteral("--decode")},
        {QStringLiteral("--decode"), text, text},
        {QStringLiteral("--decode"), QStringLiteral("--rect"), QStringLiteral("0,0,1,1"), text},
        {QStringLiteral("--decode"), QStringLiteral("--target"), QStringLiteral("c-bit"), text},
        {QStringLiteral("--decode"), QStringLiteral("--preview"), dir.filePath(QStringLiteral("p.png")), text},
        {QStringLiteral("--preview"), QString(), text},
        {QStringLiteral("--preview"), dir.filePath(QStringLiteral("p.png")), text, text},
        {QStringLiteral("--decode"), QStringLiteral("--jobs"), text, text},
    };
    for (const QStringList& args : lines) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const Outcome run = runCli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
}

// Every text a conversion writes for the largest box, with the longest label, fits the bounds on
// text to decode. The text grows by the same bytes with every band of eight rows.
TEST(DataTextBounds, HoldEveryTextOfTheLargestBox) {
    // Every pixel reads as colour 0. The box converts to all-black cells, so every value is the
    // same for any box size.
    class Black final : public trimconv::PixelSource {
    public:
        [[nodiscard]] std::int32_t colorAt(std::int32_t /*x*/, std::int32_t /*y*/) const override { return 0; }
    };
    // kMaxBoxCells is asserted to be 16384 squared, so a box 16384 wide and 16384 high is the
    // largest allowed.
    const std::int64_t side = 16384;
    ASSERT_EQ(trimconv::kMaxBoxCells, side * side);
    // Converts a box 16384 wide and rows high, with a label of kMaxLabelBytes 'x' bytes, and
    // returns the whole text.
    const auto text = [](std::int16_t target, std::int16_t mode, int rows) {
        trimconv::ConversionSettings settings;
        settings.Target = target;
        settings.ColorMode = mode;
        settings.name = std::string(trimconv::kMaxLabelBytes, 'x');
        trimconv::Selection sel{0, 0, static_cast<std::int16_t>(side), static_cast<std::int16_t>(rows), 1};
        trimconv::NoProgress progress;
        trimconv::KeptText sink;
        trimconv::change(sel, settings, Black(), progress, sink);
        return sink.text;
    };
    // The values 0 and 1 are passed straight to Target and ColorMode, so every pairing of the two
    // fields is tried.
    for (const std::int16_t target : {0, 1}) {
        for (const std::int16_t mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "target " << target << " mode " << mode);
            const std::string oneBand = text(target, mode, 8);
            const std::string twoBands = text(target, mode, 16);
            // The bytes added by the second band of eight rows, including its blank separator
            // lines.
            const auto perBand = static_cast<std::int64_t>(twoBands.size() - oneBand.size());
            // The full height has 16384 / 8 = 2048 bands. That is the one-band text plus 2047 more
            // bands of perBand bytes each, with no need to build the full text.
            const std::int64_t whole = static_cast<std::int64_t>(oneBand.size()) + (side / 8 - 1) * perBand;
            EXPECT_LE(whole, trimconv::kMaxDataTextBytes);
            std::size_t longest = 0;
            // Line lengths are measured without the '\n' but with any '\r'. Two bands already
            // contain every kind of line the larger text repeats.
            for (std::size_t start = 0, end = 0; start < twoBands.size(); start = end + 1) {
                end = twoBands.find('\n', start);
                end = end == std::string::npos ? twoBands.size() : end;
                longest = std::max(longest, end - start);
            }
            EXPECT_LE(static_cast<std::int64_t>(longest), trimconv::kMaxDataLineBytes);
        }
    }
}

// A picture whose red values run through all four levels, and its expected device picture
// worked out from the red thresholds alone.
QImage levelsImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red (37x + 91y) mod 256 changes along both axes, so all four levels appear in most
            // rows and columns. Green and blue also vary, but devicePicture ignores them.
            image.setPixel(x, y, qRgb((x * 37 + y * 91) % 256, (x * 5) % 256, 255 - y % 256));
        }
    }
    return image;
}

QImage devicePicture(const QImage& image, bool tcp) {
    QImage picture(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Red 0..79 gives darkness 3, 80..159 gives 2, 160..239 gives 1, and 240..255 gives 0,
            // since 255 / 80 is 3.
            const int darkness = 3 - qRed(image.pixel(x, y)) / 80;
            // MMP keeps only bit 0. Darkness 3 and 1 become level 3 (black), and darkness 2 and 0
            // become white. For example, red 100 gives darkness 2: grey 85 in TCP and white in
            // MMP.
            const int level = tcp ? darkness : (darkness & 1) * 3;
            // Level 3 maps to grey 0, level 2 to 85, level 1 to 170 and level 0 to 255, matching
            // cells.
            const int grey = 255 - 85 * level;
            picture.setPixel(x, y, qRgb(grey, grey, grey));
        }
    }
    return picture;
}

TEST_F(CliDecode, ConvertedTextDecodesToThePreviewOfItsBox) {
    struct Trip {
        const char* rule;
        QImage image;
        QString target;
    };
    // The widths reach the widest Ruputer box (256) and a C-Bit box wider than that (300). The
    // heights 20, 11 and 9 each leave a band only partly filled.
    const std::vector<Trip> trips = {
        {"256 wide, the widest a Ruputer header holds", levelsImage(256, 20), QStringLiteral("ruputer")},
        {"300 wide and 11 high in C-Bit", levelsImage(300, 11), QStringLiteral("c-bit")},
        {"one column", levelsImage(1, 9), QStringLiteral("ruputer")},
    };
    for (const Trip& trip : trips) {
        for (const bool tcp : {false, true}) {
            SCOPED_TRACE(std::string(trip.rule) + (tcp ? " TCP" : " MMP"));
            const QString image = dir.filePath(QStringLiteral("image.bmp"));
            // The picture is saved as BMP so the converter reads exact RGB values and the
            // thresholds in devicePicture apply unchanged.
            ASSERT_TRUE(trip.image.save(image, "BMP"));
            const QString text = dir.filePath(QStringLiteral("image.s"));
            const QString preview = dir.filePath(QStringLiteral("preview.png"));
            const QString decoded = dir.filePath(QStringLiteral("decoded.png"));
            const Outcome convert =
                runCli({QStringLiteral("--target"), trip.target, QStringLiteral("--mode"),
                        tcp ? QStringLiteral("tcp") : QStringLiteral("mmp"), QStringLiteral("--preview"), preview,
                        QStringLiteral("--output"), text, image});
            ASSERT_EQ(convert.exitCode, 0) << convert.err.toStdString();
            const Outcome decode = runCli({QStringLiteral("--decode"), QStringLiteral("--output"), decoded, text});
            ASSERT_EQ(decode.exitCode, 0) << decode.err.toStdString();
            const QImage previewPicture(preview);
            // The preview must match the levels worked out from red alone. The decoded text must
            // then match the preview, so conversion, preview and decoding all agree.
            EXPECT_EQ(previewPicture, devicePicture(trip.image, tcp));
            EXPECT_EQ(QImage(decoded), previewPicture);
        }
    }
}

} // namespace
