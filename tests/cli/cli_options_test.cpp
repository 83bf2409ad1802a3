/*
 * Drives parseCliOptions with whole argument lists and checks the CliOptions it returns. It covers
 * the action chosen, the rectangle, target, mode, label, output and preparation settings, the one
 * job built per IMAGE, and the message given on a usage error, help or version. Each table-driven
 * test builds its arguments through commandLine and prints the joined line with SCOPED_TRACE, so a
 * failing row can be found. Usage errors must name the word at fault and stay on one line. A last
 * test checks how ImagePixels maps view points onto image pixels.
 */
#include "cli_options.h"
#include "frame_grid.h"
#include "image_pixels.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace trimconv {
namespace {

// Puts a program name before the words, since parseCliOptions takes the first entry as the
// program, as QCoreApplication::arguments() gives it. The words are read as UTF-8, so byte escapes
// in a row reach the parser as characters.
QStringList commandLine(std::initializer_list<const char*> words) {
    QStringList args{QStringLiteral("trimconv-cli")};
    for (const char* word : words) {
        args << QString::fromUtf8(word);
    }
    return args;
}

// One accepted command line with the values it must yield. The rectangle fields are only checked
// when wholeImage is false, an empty output means no --output was given, and image is the path of
// the single job.
struct GoodLine {
    std::initializer_list<const char*> words;
    bool wholeImage;
    int x, y, width, height;
    std::int16_t target, mode;
    std::string name;
    const char* output;
    const char* image;
};

TEST(ParseCliOptions, AcceptsGoodCommandLines) {
    // Rows that set nothing expect the defaults: whole image, target and mode 0, label Name and no
    // output. ruputer and mmp spell those same zeros, while c-bit and tcp give 1 in any letter
    // case. Options may come before or after the IMAGE, and "--" makes a dash-led word an IMAGE.
    const GoodLine lines[] = {
        {{"in.bmp"}, true, 0, 0, 0, 0, 0, 0, "Name", "", "in.bmp"},
        {{"--rect", "1,2,3,4", "in.bmp"}, false, 1, 2, 3, 4, 0, 0, "Name", "", "in.bmp"},
        // A value starting with a minus is still the option's value, not an option.
        {{"--rect", "-1,-8,5,3", "in.bmp"}, false, -1, -8, 5, 3, 0, 0, "Name", "", "in.bmp"},
        // The largest boxes: as many cells as the largest image, in any shape.
        {{"in.bmp", "--rect=-32768,-32768,65535,4096"}, false, -32768, -32768, 65535, 4096, 0, 0, "Name", "", "in.bmp"},
        {{"--rect", "0,0,16384,16384", "in.bmp"}, false, 0, 0, 16384, 16384, 0, 0, "Name", "", "in.bmp"},
        {{"--target", "c-bit", "--mode", "tcp", "in.bmp"}, true, 0, 0, 0, 0, 1, 1, "Name", "", "in.bmp"},
        {{"--target=C-Bit", "--mode=TCP", "in.bmp"}, true, 0, 0, 0, 0, 1, 1, "Name", "", "in.bmp"},
        {{"--target", "ruputer", "--mode", "mmp", "in.bmp"}, true, 0, 0, 0, 0, 0, 0, "Name", "", "in.bmp"},
        {{"--name", "", "in.bmp"}, true, 0, 0, 0, 0, 0, 0, "", "", "in.bmp"},
        {{"--name", "\xE7\x94\xBB\xE5\x83\x8F_1", "in.bmp"},
         true,
         0,
         0,
         0,
         0,
         0,
         0,
         "\xE7\x94\xBB\xE5\x83\x8F_1",
         "",
         "in.bmp"},
        {{"--name", "-x", "in.bmp"}, true, 0, 0, 0, 0, 0, 0, "-x", "", "in.bmp"},
        {{"--name", " a b ", "in.bmp"}, true, 0, 0, 0, 0, 0, 0, " a b ", "", "in.bmp"},
        {{"--output", "out.s", "in.bmp"}, true, 0, 0, 0, 0, 0, 0, "Name", "out.s", "in.bmp"},
        {{"--", "-odd name.bmp"}, true, 0, 0, 0, 0, 0, 0, "Name", "", "-odd name.bmp"},
    };
    for (const GoodLine& line : lines) {
        const QStringList args = commandLine(line.words);
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliOptions options = parseCliOptions(args);
        // ASSERT stops the row on a refused line, whose fields are not worth checking, and prints
        // the parser's message.
        ASSERT_EQ(options.action, CliOptions::Action::Convert) << options.message.toStdString();
        EXPECT_EQ(options.wholeImage, line.wholeImage);
        if (!line.wholeImage) {
            EXPECT_EQ(options.rectX, line.x);
            EXPECT_EQ(options.rectY, line.y);
            EXPECT_EQ(options.rectWidth, line.width);
            EXPECT_EQ(options.rectHeight, line.height);
        }
        EXPECT_EQ(options.settings.Target, line.target);
        EXPECT_EQ(options.settings.ColorMode, line.mode);
        // No row sets a zoom, so every accepted line must carry 4.
        EXPECT_EQ(options.settings.Zoom, 4);
        EXPECT_EQ(options.settings.name, line.name);
        EXPECT_EQ(options.outputPath.toStdString(), line.output);
        // One IMAGE gives exactly one job; the front() below relies on this assert.
        ASSERT_EQ(options.jobs.size(), 1U);
        EXPECT_EQ(options.jobs.front().imagePath.toStdString(), line.image);
    }
}

struct BadLine {
    std::initializer_list<const char*> words;
    const char* mentions; // the option or value the message must name
};

TEST(ParseCliOptions, RejectsBadCommandLinesNamingTheCulprit) {
    // X and X + W must both stay within -32768..32767: -32768 with width 65535 ends at 32767 and
    // parses, while 32767 with width 1 ends at 32768 and is refused. Cells are capped at
    // 268435456, which is 16384 × 16384, so 65535 × 4096 = 268431360 parses and 16385 × 16384 is
    // refused with the cap in the message. An empty --tone or --dither value must still list the
    // choices.
    const BadLine lines[] = {
        {{}, "IMAGE"},
        {{"a.bmp", "b.bmp"}, "b.bmp"},
        {{""}, "IMAGE"},
        {{"--bogus", "in.bmp"}, "bogus"},
        {{"-z", "in.bmp"}, "z"},
        {{"in.bmp", "--rect"}, "rect"},
        {{"--target", "z80", "in.bmp"}, "--target"},
        {{"--target", "", "in.bmp"}, "--target"},
        {{"--mode", "cmyk", "in.bmp"}, "--mode"},
        {{"--tone", "blue", "in.bmp"}, "--tone"},
        {{"--tone", "", "in.bmp"}, "red|luma"},
        {{"--dither", "floyd", "in.bmp"}, "--dither"},
        {{"--dither", "random", "in.bmp"}, "none|ordered|floyd-steinberg|atkinson"},
        {{"--transparent", "grey", "in.bmp"}, "--transparent"},
        {{"--invert=yes", "in.bmp"}, "invert"},
        {{"--decode", "--dither", "atkinson", "in.s"}, "--dither"},
        {{"--decode", "--invert", "in.s"}, "--invert"},
        {{"--rect", "1,2,3", "in.bmp"}, "--rect"},
        {{"--rect", "1,2,3,4,5", "in.bmp"}, "--rect"},
        {{"--rect", "a,b,c,d", "in.bmp"}, "--rect"},
        {{"--rect", "1.5,2,3,4", "in.bmp"}, "--rect"},
        {{"--rect", "1,,3,4", "in.bmp"}, "--rect"},
        {{"--rect", "", "in.bmp"}, "--rect"},
        {{"--rect", "0,0,99999999999999999999,1", "in.bmp"}, "--rect"},
        {{"--rect", "1,2,0,4", "in.bmp"}, "--rect"},
        {{"--rect", "1,2,4,0", "in.bmp"}, "--rect"},
        {{"--rect", "1,2,-4,4", "in.bmp"}, "--rect"},
        // Corners that would wrap around in 16 bits.
        {{"--rect", "32767,0,1,1", "in.bmp"}, "--rect"},
        {{"--rect", "0,32767,1,1", "in.bmp"}, "--rect"},
        {{"--rect", "-32769,0,1,1", "in.bmp"}, "--rect"},
        {{"--rect", "0,-32769,1,1", "in.bmp"}, "--rect"},
        {{"--rect", "-32768,0,65536,1", "in.bmp"}, "--rect"},
        {{"--rect", "0,0,4294967297,1", "in.bmp"}, "--rect"},
        // X + W and Y + H are never computed past 64 bits (the sanitizer build would stop there).
        {{"--rect", "1,0,9223372036854775807,1", "in.bmp"}, "--rect"},
        {{"--rect", "0,1,1,9223372036854775807", "in.bmp"}, "--rect"},
        {{"--output", "", "in.bmp"}, "--output"},
        // More cells than the largest image: its text alone would outgrow the run's memory.
        {{"--rect", "-32768,-32768,65535,65535", "in.bmp"}, "268435456"},
        {{"--rect", "0,0,32767,32767", "in.bmp"}, "268435456"},
        {{"--rect", "0,0,16385,16384", "in.bmp"}, "268435456"},
        {{"--preview", "p.png", "--jobs", "list.jobs"}, "--preview"},
        {{"--preview", "p.png", "a.bmp", "b.bmp"}, "--preview"},
    };
    for (const BadLine& line : lines) {
        const QStringList args = commandLine(line.words);
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        // 4294967297 is 2^32 + 1, so a width cut to 32 bits would read as 1; the row must still be
        // refused.
        const CliOptions options = parseCliOptions(args);
        EXPECT_EQ(options.action, CliOptions::Action::UsageError);
        // The culprit must be quoted, and the next check keeps every usage error on a single line.
        EXPECT_TRUE(options.message.contains(QString::fromUtf8(line.mentions))) << options.message.toStdString();
        EXPECT_FALSE(options.message.contains(QLatin1Char('\n'))) << options.message.toStdString();
    }
}

// The preparation's options: each sets its own field and leaves the others at their defaults.
TEST(ParseCliOptions, PreparationOptionsSetTheirValues) {
    struct Case {
        std::initializer_list<const char*> words;
        Preparation expected;
    };
    // Preparation{} equals Tone::Red, Dither::None, no inversion and a White backdrop, so rows
    // that spell those values out (--tone=RED, --dither none, --transparent white) expect the
    // default back.
    const Case cases[] = {
        {{"in.bmp"}, Preparation{}},
        {{"--tone", "luma", "in.bmp"}, Preparation{Tone::Luma, Dither::None, false, Backdrop::White}},
        {{"--tone=RED", "in.bmp"}, Preparation{}},
        {{"--dither", "ordered", "in.bmp"}, Preparation{Tone::Red, Dither::Ordered, false, Backdrop::White}},
        {{"--dither", "floyd-steinberg", "in.bmp"},
         Preparation{Tone::Red, Dither::FloydSteinberg, false, Backdrop::White}},
        {{"--dither", "atkinson", "in.bmp"}, Preparation{Tone::Red, Dither::Atkinson, false, Backdrop::White}},
        {{"--dither", "none", "in.bmp"}, Preparation{}},
        {{"--invert", "in.bmp"}, Preparation{Tone::Red, Dither::None, true, Backdrop::White}},
        {{"--transparent", "black", "in.bmp"}, Preparation{Tone::Red, Dither::None, false, Backdrop::Black}},
        {{"--transparent", "white", "in.bmp"}, Preparation{}},
        {{"--tone", "luma", "--dither", "atkinson", "--invert", "--transparent", "black", "in.bmp"},
         Preparation{Tone::Luma, Dither::Atkinson, true, Backdrop::Black}},
    };
    for (const Case& c : cases) {
        const QStringList args = commandLine(c.words);
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliOptions options = parseCliOptions(args);
        ASSERT_EQ(options.action, CliOptions::Action::Convert) << options.message.toStdString();
        // Checked twice: the run-wide settings and the copy carried by the single job must agree.
        EXPECT_TRUE(options.settings.preparation == c.expected);
        ASSERT_EQ(options.jobs.size(), 1U);
        EXPECT_TRUE(options.jobs.front().request.settings.preparation == c.expected);
    }
}

// --mask on a conversion and on --decode, any case like the other words.
TEST(ParseCliOptions, MaskTakesItsPolarity) {
    struct Case {
        std::initializer_list<const char*> words;
        MaskPolarity expected;
    };
    // --decode rows come back as Action::Decode and carry the polarity in options.decode.mask;
    // every other row must be a conversion whose job carries it.
    const Case cases[] = {
        {{"in.bmp"}, MaskPolarity::None},
        {{"--mask", "none", "in.bmp"}, MaskPolarity::None},
        {{"--mask", "opaque", "in.bmp"}, MaskPolarity::Opaque},
        {{"--mask=Transparent", "in.bmp"}, MaskPolarity::Transparent},
        {{"--decode", "in.s"}, MaskPolarity::None},
        {{"--decode", "--mask", "OPAQUE", "in.s"}, MaskPolarity::Opaque},
        {{"--decode", "--mask", "transparent", "--name", "Spr", "in.s"}, MaskPolarity::Transparent},
    };
    for (const Case& c : cases) {
        const QStringList args = commandLine(c.words);
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliOptions options = parseCliOptions(args);
        if (options.action == CliOptions::Action::Decode) {
            EXPECT_EQ(options.decode.mask, c.expected);
            continue;
        }
        ASSERT_EQ(options.action, CliOptions::Action::Convert) << options.message.toStdString();
        ASSERT_EQ(options.jobs.size(), 1U);
        EXPECT_EQ(options.jobs.front().request.settings.mask, c.expected);
    }
}

TEST(ParseCliOptions, ALabelHasABound) {
    // The label bound is exact: 1024 characters parse, and 1025 are a usage error whose message
    // states 1024.
    const std::string longest(1024, 'x');
    EXPECT_EQ(parseCliOptions(commandLine({"--name", longest.c_str(), "in.bmp"})).action, CliOptions::Action::Convert);
    const std::string tooLong = longest + "x";
    const CliOptions refused = parseCliOptions(commandLine({"--name", tooLong.c_str(), "in.bmp"}));
    EXPECT_EQ(refused.action, CliOptions::Action::UsageError);
    EXPECT_TRUE(refused.message.contains(QLatin1String("1024"))) << refused.message.toStdString();
}

TEST(ParseCliOptions, HelpAndVersionWinOverEverythingElse) {
    for (const char* asking : {"--help", "-h", "--help-all"}) {
        // --mode cmyk alone would be a usage error, so a Help result shows each help word wins
        // over the bad value.
        const CliOptions help = parseCliOptions(commandLine({"--mode", "cmyk", asking}));
        EXPECT_EQ(help.action, CliOptions::Action::Help) << asking;
        // The help text must name each of these options and the IMAGE operand.
        for (const char* word : {"--rect", "--target", "--mode", "--name", "--output", "IMAGE"}) {
            EXPECT_TRUE(help.message.contains(QLatin1String(word))) << asking << " " << word;
        }
    }
}

// The frames a --rect and a grid ask for count against a run's conversions before any image opens:
// at the bound they parse, one past it is a usage error, alone or over several IMAGEs.
TEST(ParseCliOptions, FramesAskedForByTheOptionsCountAgainstTheRunsConversions) {
    // A --frame-size 1,1 grid yields one frame per pixel of the rect. 256 × 256 = 65536 parses,
    // and 257 × 256 = 65792 is refused unless --frame-count caps it at 65536; a count of 65537 is
    // refused by itself. With two images the frames add up: 2 × 256 × 128 = 65536 parses, while 2
    // × 256 × 129 = 66048 does not.
    const struct {
        QStringList words;
        bool parses;
    } cases[] = {
        {{"--rect", "0,0,256,256", "--frame-size", "1,1", "a.png"}, true},
        {{"--rect", "0,0,256,256", "--frame-size", "1,1", "--frame-count", "65536", "a.png"}, true},
        {{"--rect", "0,0,257,256", "--frame-size", "1,1", "--frame-count", "65536", "a.png"}, true},
        {{"--rect", "0,0,257,256", "--frame-size", "1,1", "--frame-count", "65537", "a.png"}, false},
        {{"--rect", "0,0,257,256", "--frame-size", "1,1", "a.png"}, false},
        {{"--name-from-file", "--rect", "0,0,256,128", "--frame-size", "1,1", "a.png", "b.png"}, true},
        {{"--name-from-file", "--rect", "0,0,256,129", "--frame-size", "1,1", "a.png", "b.png"}, false},
    };
    for (const auto& c : cases) {
        // The words are already a QStringList here, so the program name is prepended directly
        // rather than through commandLine.
        const CliOptions options = parseCliOptions(QStringList{QStringLiteral("trimconv-cli")} + c.words);
        EXPECT_EQ(options.action, c.parses ? CliOptions::Action::Convert : CliOptions::Action::UsageError)
            << c.words.join(QLatin1Char(' ')).toStdString() << ": " << options.message.toStdString();
    }
}

// The help names the program as a user calls it and lays each option out as a manual page does:
// its line, then its text indented below, every line within 80 columns.
TEST(ParseCliOptions, HelpIsLaidOutAsAManualPage) {
    // A full path as the program entry: the help must show only its last part.
    const QString help =
        parseCliOptions({QStringLiteral("/usr/local/bin/trimconv-cli"), QStringLiteral("--help")}).message;
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: trimconv-cli [options] IMAGE...\n")))
        << help.left(80).toStdString();
    // Every option --decode takes is on its usage line.
    const QString usage = help.section(QStringLiteral("\n\n"), 0, 0);
    const QString decodeUsage = usage.mid(usage.indexOf(QStringLiteral("--decode")));
    for (const char* option : {"--name LABEL", "--mask opaque|transparent", "--output FILE.png", "TEXTFILE|-"}) {
        EXPECT_TRUE(decodeUsage.contains(QLatin1String(option))) << option << "\n" << usage.toStdString();
    }
    const QStringList lines = help.split(QLatin1Char('\n'));
    int options = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        EXPECT_LE(line.size(), 80) << line.toStdString();
        // An option line starts with two spaces and a dash and must hold no run of three spaces,
        // since its text is not set in a column beside it.
        if (!line.startsWith(QStringLiteral("  -"))) {
            continue;
        }
        ++options;
        EXPECT_FALSE(line.contains(QStringLiteral("   "))) << "the text goes below: " << line.toStdString();
        ASSERT_LT(i + 1, lines.size());
        // The text line must be indented by exactly eight spaces, as the character at index 8 must
        // not be a space.
        EXPECT_TRUE(lines[i + 1].startsWith(QStringLiteral("        ")) && lines[i + 1].at(8) != QLatin1Char(' '))
            << line.toStdString() << " / " << lines[i + 1].toStdString();
    }
    EXPECT_EQ(options, 30) << "every option, --help-all, --mask, the five frame options and the seven font options "
                              "among them";
    EXPECT_FALSE(help.contains(QStringLiteral("/usr/local/bin")));
    const CliOptions version = parseCliOptions(commandLine({"--version"}));
    EXPECT_EQ(version.action, CliOptions::Action::Version);
    // The version message must hold the TRIMCONV_VERSION macro's text.
    EXPECT_TRUE(version.message.contains(QLatin1String(TRIMCONV_VERSION))) << version.message.toStdString();
}

TEST(ImagePixels, ViewPointsShowTheirImagePixelAndWhiteOutside) {
    QImage image(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Each channel varies with x, y or both, so all six pixels of the 3 × 2 image differ.
            image.setPixel(x, y, qRgb(0x10 * (x + 1), 0x20 + y, 0x30 + x + y));
        }
    }
    const ImagePixels pixels(image);
    struct Point {
        std::int32_t vx, vy;
        std::int32_t color;
    };
    // Pixel (0,0) is qRgb(0x10, 0x20, 0x30) and reads back as 0x302010, with blue in the high
    // byte, red in the low byte and alpha dropped. Each image pixel covers a 4 × 4 block of view
    // points: (4,0) and (8,4) fall in pixels (1,0) and (2,1). Points past the 12 × 8 view or below
    // zero give -1, including -2 and -4, which integer division would truncate toward pixel 0, and
    // the int32 extremes.
    const Point points[] = {
        {0, 0, 0x302010},   {3, 3, 0x302010},   {4, 0, 0x312020},   {2, 6, 0x312110},
        {11, 7, 0x332130},  {8, 4, 0x332130},   {12, 0, -1},        {0, 8, -1},
        {-1, 0, -1},        {0, -1, -1},        {-2, 2, -1},        {-4, 2, -1},
        {INT32_MIN, 0, -1}, {0, INT32_MIN, -1}, {INT32_MAX, 0, -1}, {0, INT32_MAX, -1},
    };
    for (const Point& p : points) {
        EXPECT_EQ(pixels.colorAt(p.vx, p.vy), p.color) << p.vx << "," << p.vy;
    }
}

} // namespace
} // namespace trimconv
