// Single conversions in process through runCli, on images written here: whole outputs, bad input,
// cut-short images and all-or-nothing output files.
#include "cli_in_process.h"
#include "label_rule.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <utility>

namespace {

// A 3 x 10 test card. Column 0 black; column 1 the red thresholds from top to bottom, with pure blue
// and pure green; column 2 white but for red 200 on top and black at the bottom.
// In TCP the planes come out as band 0: FF 99 01 / FF 87 00, band 1: 03 01 02 / 03 03 02.
QImage testCard(bool transparentWhite) {
    QImage image(3, 10, transparentWhite ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const QRgb white = transparentWhite ? qRgba(0, 0, 0, 0) : qRgb(255, 255, 255);
    const QRgb column1[10] = {qRgb(79, 255, 255),  qRgb(80, 0, 0),    qRgb(159, 255, 255), qRgb(160, 0, 0),
                              qRgb(239, 255, 255), qRgb(240, 0, 0),   qRgb(255, 0, 0),     qRgb(0, 0, 255),
                              qRgb(0, 255, 0),     qRgb(120, 90, 200)};
    for (int y = 0; y < 10; ++y) {
        image.setPixel(0, y, qRgb(0, 0, 0));
        image.setPixel(1, y, column1[y]);
        image.setPixel(2, y, white);
    }
    image.setPixel(2, 0, qRgb(200, 10, 10));
    image.setPixel(2, 9, qRgb(0, 0, 0));
    return image;
}

class CliConvert : public CliFiles {
protected:
    QString bmp() { return write(QStringLiteral("card.bmp"), testsupport::encodedImage(testCard(false), "bmp")); }
};

const char* const kRuputerMmp = "Name:\r\n"
                                "\t.byte\t0x02,0x09\r\n"
                                "\t.byte\t0xFF,0x99,0x01,0x03,0x01,0x02\r\n"
                                "\r\n";

struct Expected {
    std::initializer_list<const char*> options;
    const char* text;
};

// Each case's options then IMAGE: a clean run that prints exactly the expected text.
template <std::size_t N> void expectOutputs(const Expected (&cases)[N], const QString& image) {
    for (const Expected& c : cases) {
        QStringList args;
        for (const char* option : c.options) {
            args << QString::fromUtf8(option);
        }
        args << image;
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const Outcome run = runCli(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.toStdString(), c.text);
        // Only a label an assembler refuses (an empty one, a Japanese one) is worth a word: one line.
        const qsizetype name = args.indexOf(QStringLiteral("--name"));
        const std::string label = name >= 0 ? args.at(name + 1).toStdString() : std::string("Name");
        const trimconv::DeviceTarget target =
            args.contains(QStringLiteral("c-bit")) ? trimconv::DeviceTarget::CBit : trimconv::DeviceTarget::Ruputer;
        const bool refused = trimconv::checkLabel(label, target).fault != trimconv::LabelFault::None;
        EXPECT_EQ(run.err.count('\n'), refused ? 1 : 0) << run.err.toStdString();
        EXPECT_EQ(run.err.contains("an assembler will refuse the label"), refused) << run.err.toStdString();
    }
}

TEST_F(CliConvert, WholeImageInBothTargetsAndModesFromBmpAndPng) {
    const Expected cases[] = {
        {{}, kRuputerMmp},
        {{"--mode", "tcp"},
         "Name:\r\n"
         "\t.byte\t0x02,0x09\r\n"
         "\t.byte\t0xFF,0x99,0x01,0x03,0x01,0x02\r\n"
         "\r\n"
         "\t.byte\t0xFF,0x87,0x00,0x03,0x03,0x02\r\n"
         "\r\n"},
        {{"--target", "c-bit"},
         "external\tName\t; Xsize = 3  Ysize = 10\r\n"
         "Name_w\tequ\t 3\r\n"
         "Name_h\tequ\t 10\r\n"
         "Name:\r\n"
         "\tdb\t0FFh,099h,001h,003h,001h,002h\r\n"
         "\r\n"},
        {{"--target", "c-bit", "--mode", "tcp", "--name", "card"},
         "external\tcard\t; Xsize = 3  Ysize = 10\r\n"
         "card_w\tequ\t 3\r\n"
         "card_h\tequ\t 10\r\n"
         "card:\r\n"
         "\tdb\t0FFh,099h,001h,003h,001h,002h\r\n"
         "\r\n"
         "\tdb\t0FFh,087h,000h,003h,003h,002h\r\n"
         "\r\n"},
    };
    // The PNG has an alpha channel: its transparent pixels must read as white, like the BMP's white ones.
    const QString images[] = {bmp(),
                              write(QStringLiteral("card.png"), testsupport::encodedImage(testCard(true), "png"))};
    for (const QString& image : images) {
        expectOutputs(cases, image);
    }
}

TEST_F(CliConvert, BoxReachingOutsideTheImageReadsWhiteThere) {
    const Expected cases[] = {
        // Columns -1 .. 3, rows 8 .. 10: one column each side and one row below are outside.
        {{"--rect", "-1,8,5,3", "--mode", "tcp", "--name", ""},
         ":\r\n"
         "\t.byte\t0x04,0x02\r\n"
         "\t.byte\t0x00,0x03,0x01,0x02,0x00\r\n"
         "\r\n"
         "\t.byte\t0x00,0x03,0x03,0x02,0x00\r\n"
         "\r\n"},
        // Columns 1 .. 3, rows -2 .. 1, and a UTF-8 label passed through byte for byte.
        {{"--rect=1,-2,3,4", "--target", "c-bit", "--mode", "tcp", "--name", "\xE7\x94\xBB\xE5\x83\x8F"},
         "external\t\xE7\x94\xBB\xE5\x83\x8F\t; Xsize = 3  Ysize = 4\r\n"
         "\xE7\x94\xBB\xE5\x83\x8F_w\tequ\t 3\r\n"
         "\xE7\x94\xBB\xE5\x83\x8F_h\tequ\t 4\r\n"
         "\xE7\x94\xBB\xE5\x83\x8F:\r\n"
         "\tdb\t004h,004h,000h\r\n"
         "\r\n"
         "\tdb\t00Ch,000h,000h\r\n"
         "\r\n"},
        // Wholly outside, far to the left.
        {{"--rect", "-32768,0,2,1"},
         "Name:\r\n"
         "\t.byte\t0x01,0x00\r\n"
         "\t.byte\t0x00,0x00\r\n"
         "\r\n"},
    };
    expectOutputs(cases, bmp());
}

struct Failure {
    QStringList args;
    int exitCode;
    QString mentions; // the option or file the one-line message must name
};

TEST_F(CliConvert, BadInputGetsOneLineOnStderrNothingOnStdoutAndItsExitStatus) {
    const QString image = bmp();
    QDir(dir.path()).mkdir(QStringLiteral("folder.bmp"));
    const QString folder = dir.filePath(QStringLiteral("folder.bmp"));
    const QString missing = dir.filePath(QStringLiteral("missing.bmp"));
    const QString empty = write(QStringLiteral("empty.bmp"), QByteArray());
    const QString garbage = write(QStringLiteral("garbage.bmp"), QByteArray("BM this is not a bitmap at all\n", 31));
    const QString text = write(QStringLiteral("notes.png"), QByteArray("just some words\n"));
    const QString huge = write(QStringLiteral("huge.bmp"), testsupport::bmpFile({20000, 20000}));
    const QString wide = write(QStringLiteral("wide.bmp"), testsupport::bmpFile({16385, 1}));
    // A PNG whose pixel data fails its checksum: libpng complains on its own unless kept quiet.
    QByteArray png = testsupport::encodedImage(testCard(false), "png");
    png[png.indexOf("IDAT") + 6] = static_cast<char>(png[png.indexOf("IDAT") + 6] ^ 0x55);
    const QString badCrc = write(QStringLiteral("crc.png"), png);

    const Failure failures[] = {
        {{QStringLiteral("--bogus"), image}, 2, QStringLiteral("bogus")},
        {{QStringLiteral("--target"), QStringLiteral("z80"), image}, 2, QStringLiteral("--target")},
        {{QStringLiteral("--mode"), QStringLiteral("cmyk"), image}, 2, QStringLiteral("--mode")},
        {{QStringLiteral("--tone"), QStringLiteral("green"), image}, 2, QStringLiteral("--tone")},
        {{QStringLiteral("--dither"), QStringLiteral("floyd"), image}, 2, QStringLiteral("--dither")},
        {{QStringLiteral("--transparent"), QStringLiteral("grey"), missing}, 2, QStringLiteral("--transparent")},
        {{QStringLiteral("--rect"), QStringLiteral("1,2,3"), image}, 2, QStringLiteral("--rect")},
        {{QStringLiteral("--rect"), QStringLiteral("0,0,0,1"), image}, 2, QStringLiteral("--rect")},
        {{QStringLiteral("--rect"), QStringLiteral("32000,0,768,1"), image}, 2, QStringLiteral("--rect")},
        {{}, 2, QStringLiteral("IMAGE")},
        {{image, image}, 2, QStringLiteral("IMAGE")},
        // A usage error is found before the file is looked at.
        {{QStringLiteral("--mode"), QStringLiteral("x"), missing}, 2, QStringLiteral("--mode")},
        {{missing}, 1, missing},
        {{folder}, 1, folder},
        {{empty}, 1, empty},
        {{garbage}, 1, garbage},
        {{text}, 1, text},
        {{huge}, 1, huge},
        {{wide}, 1, wide},
        {{badCrc}, 1, badCrc},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.args.join(QLatin1Char(' ')).toStdString());
        const Outcome run = runCli(f.args);
        EXPECT_EQ(run.exitCode, f.exitCode);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith('\n')) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(f.mentions)) << run.err.toStdString();
    }
}

// Column 2 of the card is transparent from row 1 to row 8: white or black as asked, in the text and
// in the preview alike; the rest of the card keeps its levels.
TEST_F(CliConvert, TransparentPixelsConvertWhiteOrBlackAsChosenAndThePreviewShowsIt) {
    const QString png = write(QStringLiteral("card.png"), testsupport::encodedImage(testCard(true), "png"));
    for (const auto& [word, grey] : {std::pair{"white", 255}, std::pair{"black", 0}}) {
        SCOPED_TRACE(word);
        const QString preview = dir.filePath(QStringLiteral("preview-%1.png").arg(QLatin1String(word)));
        const Outcome run = runCli({QStringLiteral("--mode"), QStringLiteral("tcp"), QStringLiteral("--transparent"),
                                    QLatin1String(word), QStringLiteral("--preview"), preview, png});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage shown(preview);
        ASSERT_EQ(shown.size(), QSize(3, 10));
        for (int y = 1; y < 9; ++y) {
            EXPECT_EQ(qGray(shown.pixel(2, y)), grey) << "row " << y;
            EXPECT_EQ(qGray(shown.pixel(0, y)), 0) << "row " << y;
        }
        EXPECT_EQ(qGray(shown.pixel(2, 0)), 170); // red 200, opaque
        // The text decodes to the same picture.
        const QString text = write(QStringLiteral("card-%1.s").arg(QLatin1String(word)), run.out);
        const QString decoded = dir.filePath(QStringLiteral("decoded-%1.png").arg(QLatin1String(word)));
        ASSERT_EQ(runCli({QStringLiteral("--decode"), QStringLiteral("--output"), decoded, text}).exitCode, 0);
        EXPECT_EQ(QImage(decoded).convertToFormat(QImage::Format_Grayscale8),
                  shown.convertToFormat(QImage::Format_Grayscale8));
    }
}

// A file cut short anywhere, in its headers or in its pixels, ends cleanly: either refused with
// status 1 and one line, or converted whole at the size it declares. Never a crash or a hang.
TEST_F(CliConvert, CutShortImageEndsCleanly) {
    const QByteArray whole = testsupport::encodedImage(testCard(false), "bmp");
    for (const int size : {2, 14, 30, 53, 54, 70, static_cast<int>(whole.size()) - 1}) {
        SCOPED_TRACE(size);
        const QString cut = write(QStringLiteral("cut.bmp"), whole.left(size));
        const Outcome run = runCli({QStringLiteral("--target"), QStringLiteral("c-bit"), cut});
        if (run.exitCode == 1) {
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
            EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
            EXPECT_TRUE(QString::fromUtf8(run.err).contains(cut)) << run.err.toStdString();
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_TRUE(run.out.startsWith("external\tName\t; Xsize = 3  Ysize = 10\r\n")) << run.out.toStdString();
            EXPECT_TRUE(run.out.endsWith("h\r\n\r\n")) << run.out.toStdString();
        }
    }
}

TEST_F(CliConvert, OutputFileIsWrittenWholeAndOnlyOnSuccess) {
    const QString image = bmp();
    const QString target = dir.filePath(QStringLiteral("out.s"));
    const Outcome ok = runCli({QStringLiteral("--output"), target, image});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_TRUE(ok.out.isEmpty());
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), kRuputerMmp);
    written.close();
    // No temporary file left beside it.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("card.bmp"), QStringLiteral("out.s")}));

    // Failed runs leave an existing file as it was and create no new one.
    const QByteArray before("previous contents\r\n");
    const QString existing = write(QStringLiteral("existing.s"), before);
    const QString fresh = dir.filePath(QStringLiteral("fresh.s"));
    const QString missing = dir.filePath(QStringLiteral("missing.bmp"));
    const QString garbage = write(QStringLiteral("garbage.bmp"), QByteArray(100, 'x'));
    const QStringList failing[] = {
        {QStringLiteral("--output"), existing, missing},
        {QStringLiteral("--output"), existing, garbage},
        {QStringLiteral("--output"), existing, QStringLiteral("--mode"), QStringLiteral("cmyk"), image},
        {QStringLiteral("--output"), fresh, missing},
        {QStringLiteral("--output"), fresh, garbage},
    };
    const QStringList present = entries();
    for (const QStringList& args : failing) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const Outcome run = runCli(args);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(entries(), present);
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
    }
}

TEST_F(CliConvert, UnwritableDestinationIsAnErrorNamingIt) {
    const QString image = bmp();
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/out.s"));
    const Outcome toFolder = runCli({QStringLiteral("--output"), nowhere, image});
    EXPECT_EQ(toFolder.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(toFolder.err).contains(nowhere)) << toFolder.err.toStdString();
    EXPECT_EQ(toFolder.err.count('\n'), 1);
}

} // namespace
