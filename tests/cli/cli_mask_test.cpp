// --mask in process: the mask block after the unchanged data block, read from the pictures' real
// alpha whichever way they are decoded; the alpha of --preview and of --decode --mask; the mask
// block read back, and refused when it is missing or does not fit; the usage errors.
#include "cli_in_process.h"
#include "cli_words.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace {

// A black 4 x 3 sprite whose columns carry alpha 0, 127, 128 and 255.
constexpr int kAlphas[] = {0, 127, 128, 255};
constexpr int kWidth = 4;
constexpr int kHeight = 3;

QImage alphaColumns() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            image.setPixel(x, y, qRgba(0, 0, 0, kAlphas[x]));
        }
    }
    return image;
}

// Whether the sprite covers picture pixel (x, y): inside, with alpha at least 128.
bool covers(int x, int y) {
    return x >= 0 && y >= 0 && x < kWidth && y < kHeight && kAlphas[x] >= 128;
}

struct Box {
    const char* rule;
    const char* rect;
    int x, y, width, height;
};
const Box kBoxes[] = {
    {"the whole sprite", "0,0,4,3", 0, 0, 4, 3},
    {"a box reaching past every side", "-1,-1,6,5", -1, -1, 6, 5},
    {"a box past the right and bottom, two bands", "2,1,4,9", 2, 1, 4, 9},
};

// A PNG file's colour type and bit depth, from its header.
struct PngKind {
    int colourType = -1;
    int depth = -1;
    bool operator==(const PngKind& other) const { return colourType == other.colourType && depth == other.depth; }
};
PngKind pngKind(const QByteArray& png) {
    // Signature (8), chunk length (4), "IHDR" (4), width (4), height (4), then depth and colour type.
    if (png.size() < 26 || png.mid(12, 4) != "IHDR") {
        return {};
    }
    return {static_cast<unsigned char>(png[25]), static_cast<unsigned char>(png[24])};
}
constexpr PngKind kGreyAlpha{4, 8};
constexpr PngKind kGrey{0, 8};

class CliMask : public CliFiles {
protected:
    void SetUp() override {
        CliFiles::SetUp();
        png = write(QStringLiteral("sprite.png"), testsupport::encodedImage(alphaColumns(), "png"));
        // Not PNG or BMP, so decoded whole by Qt's readers rather than read by rows.
        tiff = write(QStringLiteral("sprite.tif"), testsupport::encodedImage(alphaColumns(), "tiff"));
    }

    QByteArray read(const QString& name) const {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The text of a clean run.
    QByteArray converted(const QStringList& args) {
        const Outcome run = runCli(args);
        EXPECT_EQ(run.exitCode, 0) << args.join(QLatin1Char(' ')).toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        return run.out;
    }

    QString png;
    QString tiff;
};

// The tables below mean something only if both files keep alpha 127 and 128 apart.
TEST_F(CliMask, TheSpriteFilesKeepTheirAlpha) {
    for (const QString& image : {png, tiff}) {
        EXPECT_EQ(QImage(image).convertToFormat(QImage::Format_ARGB32), alphaColumns()) << image.toStdString();
    }
}

TEST_F(CliMask, OneMaskBlockAsWritten) {
    // The data block shows the sprite over white: only alpha 255 is black enough for a bit. The mask
    // sets the bits of alpha 128 and 255.
    const QByteArray expected = "Spr:\r\n"
                                "\t.byte\t0x03,0x02\r\n"
                                "\t.byte\t0x00,0x00,0x00,0x07\r\n"
                                "\r\n"
                                "Spr_mask:\r\n"
                                "\t.byte\t0x03,0x02\r\n"
                                "\t.byte\t0x00,0x00,0x07,0x07\r\n"
                                "\r\n";
    EXPECT_EQ(converted(words({"--mask", "opaque", "--name", "Spr"}) << png).toStdString(), expected.toStdString());
}

// The mask block is the one-plane block of a picture black where its bit is set, for the same box
// and target; the data block before it is the one written without a mask.
TEST_F(CliMask, MaskBlockFollowsTheUnchangedBlockInEveryTargetModeAndBox) {
    for (const QString& image : {png, tiff}) {
        for (const char* polarity : {"opaque", "transparent"}) {
            const bool setWhereCovered = std::string(polarity) == "opaque";
            for (const char* target : {"ruputer", "c-bit"}) {
                for (const char* mode : {"mmp", "tcp"}) {
                    for (const Box& box : kBoxes) {
                        SCOPED_TRACE(QStringLiteral("%1 --mask %2 --target %3 --mode %4: %5")
                                         .arg(image, QLatin1String(polarity), QLatin1String(target),
                                              QLatin1String(mode), QLatin1String(box.rule))
                                         .toStdString());
                        const QStringList common =
                            words({"--target", target, "--mode", mode, "--rect", box.rect, "--name", "Spr"});
                        QImage bits(box.width, box.height, QImage::Format_RGB32);
                        for (int y = 0; y < box.height; ++y) {
                            for (int x = 0; x < box.width; ++x) {
                                const bool set = covers(box.x + x, box.y + y) == setWhereCovered;
                                bits.setPixel(x, y, set ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
                            }
                        }
                        const QString bitsImage =
                            write(QStringLiteral("bits.bmp"), testsupport::encodedImage(bits, "bmp"));
                        const QByteArray maskBlock =
                            converted(words({"--target", target, "--mode", "mmp", "--name", "Spr_mask"}) << bitsImage);
                        const QByteArray data = converted(QStringList(common) << image);
                        EXPECT_EQ(converted(QStringList(common)
                                            << QStringLiteral("--mask") << QString::fromLatin1(polarity) << image)
                                      .toStdString(),
                                  (data + maskBlock).toStdString());
                    }
                }
            }
        }
    }
}

// The preview is the device's grey with alpha 0 where the sprite leaves the screen, whichever
// polarity the mask block is written in; without a mask it stays the greyscale PNG.
TEST_F(CliMask, PreviewShowsTheDevicesGreyWhereTheSpriteCovers) {
    for (const char* mode : {"mmp", "tcp"}) {
        for (const Box& box : kBoxes) {
            SCOPED_TRACE(std::string(mode) + ": " + box.rule);
            const QStringList common = words({"--mode", mode, "--rect", box.rect});
            converted(QStringList(common)
                      << QStringLiteral("--preview") << dir.filePath(QStringLiteral("grey.png")) << png);
            const QByteArray grey = read(QStringLiteral("grey.png"));
            ASSERT_TRUE(pngKind(grey) == kGrey);
            const QImage greyPicture = QImage::fromData(grey, "PNG");

            converted(QStringList(common)
                      << QStringLiteral("--mask") << QStringLiteral("none") << QStringLiteral("--preview")
                      << dir.filePath(QStringLiteral("none.png")) << png);
            EXPECT_EQ(read(QStringLiteral("none.png")), grey);

            for (const char* polarity : {"opaque", "transparent"}) {
                SCOPED_TRACE(polarity);
                converted(QStringList(common)
                          << QStringLiteral("--mask") << QString::fromLatin1(polarity) << QStringLiteral("--preview")
                          << dir.filePath(QStringLiteral("masked.png")) << png);
                const QByteArray masked = read(QStringLiteral("masked.png"));
                EXPECT_TRUE(pngKind(masked) == kGreyAlpha);
                const QImage picture = QImage::fromData(masked, "PNG");
                ASSERT_EQ(picture.size(), QSize(box.width, box.height));
                for (int y = 0; y < box.height; ++y) {
                    for (int x = 0; x < box.width; ++x) {
                        const QRgb pixel = picture.pixel(x, y);
                        EXPECT_EQ(qAlpha(pixel), covers(box.x + x, box.y + y) ? 255 : 0) << x << "," << y;
                        EXPECT_EQ(qRed(pixel), qGray(greyPicture.pixel(x, y))) << x << "," << y;
                        EXPECT_TRUE(qRed(pixel) == qGreen(pixel) && qRed(pixel) == qBlue(pixel));
                    }
                }
            }
        }
    }
}

// A masked text decodes with its mask into the preview of its box; read with the other polarity the
// alpha turns over; without --mask it is today's greyscale picture of the data block.
TEST_F(CliMask, DecodeWithMaskReadsBackThePreview) {
    const Box& box = kBoxes[1];
    for (const char* target : {"ruputer", "c-bit"}) {
        for (const char* polarity : {"opaque", "transparent"}) {
            SCOPED_TRACE(std::string(target) + " --mask " + polarity);
            const QString text = dir.filePath(QStringLiteral("sprite.s"));
            const QString preview = dir.filePath(QStringLiteral("preview.png"));
            converted(words({"--target", target, "--mode", "tcp", "--rect", box.rect, "--name", "Spr", "--mask",
                             polarity, "--preview"})
                      << preview << QStringLiteral("--output") << text << png);
            // Another block first: --name picks the sprite, and NAME_mask follows it.
            const QByteArray other = converted(words({"--target", target, "--name", "Other"}) << png);
            ASSERT_TRUE(testsupport::writeFile(text, other + read(QStringLiteral("sprite.s"))));

            const QString decoded = dir.filePath(QStringLiteral("decoded.png"));
            const QStringList decode = words({"--decode", "--name", "Spr", "--output"}) << decoded;
            converted(QStringList(decode) << QStringLiteral("--mask") << QString::fromLatin1(polarity) << text);
            EXPECT_TRUE(pngKind(read(QStringLiteral("decoded.png"))) == kGreyAlpha);
            const QImage previewPicture(preview);
            const QImage picture(decoded);
            EXPECT_EQ(picture, previewPicture);

            // The text does not say its polarity, but its data does: asked for the other, the mask is
            // still read as written, and the run says so. The other would hide the six black cells.
            const char* other_polarity = std::string(polarity) == "opaque" ? "transparent" : "opaque";
            const Outcome asOther =
                runCli(QStringList(decode) << QStringLiteral("--mask") << QString::fromLatin1(other_polarity) << text);
            EXPECT_EQ(asOther.exitCode, 0);
            EXPECT_EQ(asOther.err.toStdString(), "trimconv-cli: warning: " + text.toStdString() +
                                                     ": the mask block 'Spr_mask' was written with --mask " + polarity +
                                                     " (read with " + other_polarity +
                                                     " it hides 6 drawn cells); read as " + polarity + "\n");
            EXPECT_EQ(QImage(decoded), previewPicture);

            converted(QStringList(decode) << text);
            const QByteArray grey = read(QStringLiteral("decoded.png"));
            EXPECT_TRUE(pngKind(grey) == kGrey);
            EXPECT_EQ(QImage::fromData(grey, "PNG"), previewPicture.convertToFormat(QImage::Format_Grayscale8));
        }
    }
}

// Where neither polarity fits (transparent pixels converted black), the one asked for is kept and the
// run says what each would hide.
TEST_F(CliMask, DecodeWithAMaskNeitherPolarityFitsKeepsTheOneAskedFor) {
    const QString text = dir.filePath(QStringLiteral("dark.s"));
    converted(words({"--mode", "tcp", "--rect", kBoxes[1].rect, "--transparent", "black", "--name", "Spr", "--mask",
                     "opaque", "--output"})
              << text << png);
    const QString decoded = dir.filePath(QStringLiteral("decoded.png"));
    for (const char* polarity : {"opaque", "transparent"}) {
        SCOPED_TRACE(polarity);
        const Outcome run = runCli(words({"--decode", "--mask", polarity, "--output"}) << decoded << text);
        EXPECT_EQ(run.exitCode, 0);
        // 30 black cells, 6 of them opaque.
        EXPECT_EQ(run.err.toStdString(), "trimconv-cli: warning: " + text.toStdString() +
                                             ": the mask block 'Spr_mask' hides drawn cells whichever way it is read "
                                             "(24 with opaque, 6 with transparent); read as " +
                                             polarity + ", as asked\n");
        const QImage picture(decoded);
        ASSERT_EQ(picture.size(), QSize(6, 5));
        EXPECT_EQ(qAlpha(picture.pixel(3, 1)), std::string(polarity) == "opaque" ? 255 : 0) << "an opaque cell";
    }
}

// A text that defines the block's label twice decodes the first, and says so.
TEST_F(CliMask, DecodeSaysWhenTheLabelReadIsDefinedTwice) {
    const QByteArray first = "Spr:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x01\r\n\r\n";
    const QByteArray second = "Spr:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x00\r\n\r\n";
    const QString text = write(QStringLiteral("twice.s"), first + second);
    const Outcome run = runCli(words({"--decode", "--name", "Spr"}) << text);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err.toStdString(),
              "trimconv-cli: warning: " + text.toStdString() +
                  ": 'Spr' is defined twice, by the blocks at lines 1 and 5; the first is read\n");
    EXPECT_EQ(QImage::fromData(run.out, "PNG").convertToFormat(QImage::Format_Grayscale8).pixel(0, 0), qRgb(0, 0, 0));
}

struct MaskMisfit {
    const char* rule;
    QByteArray text;
    const char* message; // after "trimconv-cli: FILE: "
};

TEST_F(CliMask, DecodeRefusesAMissingOrMisfitMaskBlock) {
    const QByteArray block = "Spr:\r\n\t.byte\t0x02,0x01\r\n\t.byte\t0x01,0x02,0x03\r\n\r\n";
    const QByteArray cbitMask = "external\tSpr_mask\t; Xsize = 3  Ysize = 2\r\nSpr_mask_w\tequ\t 3\r\n"
                                "Spr_mask_h\tequ\t 2\r\nSpr_mask:\r\n\tdb\t001h,002h,003h\r\n\r\n";
    const MaskMisfit cases[] = {
        {"no mask block", block, "no mask block 'Spr_mask' for the block 'Spr'"},
        {"a mask block of another label only",
         block + "Spr_mask2:\r\n\t.byte\t0x02,0x01\r\n\t.byte\t0x01,0x02,0x03\r\n",
         "no mask block 'Spr_mask' for the block 'Spr'"},
        {"a mask block one row short", block + "Spr_mask:\r\n\t.byte\t0x02,0x00\r\n\t.byte\t0x01,0x02,0x03\r\n",
         "the mask block 'Spr_mask' is 3 x 1 cells, but the block 'Spr' is 3 x 2"},
        {"a mask block one column short", block + "Spr_mask:\r\n\t.byte\t0x01,0x01\r\n\t.byte\t0x01,0x02\r\n",
         "the mask block 'Spr_mask' is 2 x 2 cells, but the block 'Spr' is 3 x 2"},
        {"a mask block for the other target", block + cbitMask,
         "the mask block 'Spr_mask' is written for the C-Bit, but the block 'Spr' for the Ruputer"},
        {"a mask block of two planes",
         block + "Spr_mask:\r\n\t.byte\t0x02,0x01\r\n\t.byte\t0x01,0x02,0x03\r\n\r\n\t.byte\t0x01,0x02,0x03\r\n",
         "the mask block 'Spr_mask' has two planes; a mask has one"},
    };
    const QString kept = write(QStringLiteral("kept.png"), "old picture");
    for (const MaskMisfit& c : cases) {
        SCOPED_TRACE(c.rule);
        const QString text = write(QStringLiteral("sprite.s"), c.text);
        const QStringList before = entries();
        for (const QString& output : {kept, dir.filePath(QStringLiteral("fresh.png"))}) {
            const Outcome run = runCli(words({"--decode", "--mask", "opaque", "--output"}) << output << text);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.out.isEmpty());
            EXPECT_EQ(run.err.toStdString(),
                      ("trimconv-cli: " + text.toUtf8() + ": " + c.message + "\n").toStdString());
            EXPECT_EQ(entries(), before);
            EXPECT_EQ(read(QStringLiteral("kept.png")), QByteArray("old picture"));
        }
        // Without --mask the block alone decodes.
        EXPECT_EQ(runCli(words({"--decode"}) << text).exitCode, 0);
    }
}

struct MaskUsage {
    const char* rule;
    QStringList args; // "JOBS" stands for the job file
    QByteArray jobs;
    const char* message; // the one line, after "trimconv-cli: "
};

TEST_F(CliMask, UnknownWordsAndClashingMaskLabelsAreUsageErrors) {
    const QString jobs = dir.filePath(QStringLiteral("list.jobs"));
    const MaskUsage cases[] = {
        {"an unknown polarity",
         words({"--mask", "alpha", "sprite.png"}),
         {},
         "--mask: unknown mask 'alpha'; use none|opaque|transparent"},
        {"an empty polarity",
         words({"--mask", "", "sprite.png"}),
         {},
         "--mask: unknown mask ''; use none|opaque|transparent"},
        {"an unknown polarity with --decode",
         words({"--decode", "--mask", "on", "sprite.s"}),
         {},
         "--mask: unknown mask 'on'; use none|opaque|transparent"},
        {"an unknown polarity on a job line", words({"--jobs", "JOBS"}), "--mask both sprite.png\n",
         "JOBS:1: --mask: unknown mask 'both'; use none|opaque|transparent"},
        {"a mask block's label taken by a later line", words({"--jobs", "JOBS"}),
         "--mask opaque --name A sprite.png\n--name A_mask sprite.png\n",
         "label 'A_mask' given twice, by JOBS:1 (its mask block) and by JOBS:2; use --name or --name-from-file"},
        {"a label taken by a later line's mask block, the mask from the command line",
         words({"--mask", "transparent", "--jobs", "JOBS"}),
         "--mask none --name A_mask sprite.png\n--name A sprite.png\n",
         "label 'A_mask' given twice, by JOBS:1 and by JOBS:2 (its mask block); use --name or --name-from-file"},
        {"two mask blocks with one label", words({"--mask", "opaque", "--jobs", "JOBS"}),
         "--name A sprite.png\n--name A_mask sprite.png\n",
         "label 'A_mask' given twice, by JOBS:1 (its mask block) and by JOBS:2; use --name or --name-from-file"},
        {"IMAGE arguments whose labels clash through the mask",
         words({"--mask", "opaque", "--name-from-file", "a.png", "a_mask.png"}),
         {},
         "label 'a_mask' given twice, by IMAGE 'a.png' (its mask block) and by IMAGE 'a_mask.png'; use --name or "
         "--name-from-file"},
    };
    const QByteArray before("previous text\r\n");
    for (const MaskUsage& c : cases) {
        SCOPED_TRACE(c.rule);
        write(QStringLiteral("list.jobs"), c.jobs);
        write(QStringLiteral("out.s"), before);
        QStringList args = c.args;
        args.replaceInStrings(QStringLiteral("JOBS"), jobs);
        const Outcome run =
            runCli(QStringList(args) << QStringLiteral("--output") << dir.filePath(QStringLiteral("out.s")),
                   CliProcessSetup{{}, dir.path(), {}, {}});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.toStdString(),
                  ("trimconv-cli: " + QString::fromUtf8(c.message).replace(QStringLiteral("JOBS"), jobs) + "\n")
                      .toStdString());
        EXPECT_EQ(read(QStringLiteral("out.s")), before);
    }
}

} // namespace
