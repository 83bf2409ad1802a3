// What only a separate process shows: the exit status and the real standard streams. Help, version
// and text into a full standard output, decoder libraries kept quiet, no Qt warning beside a
// message, /dev/stdout into a pipe, and standard input that does not end.
#include "cli_device_nodes.h"
#include "cli_process_runner.h"
#include "cli_words.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <string>

namespace {

class CliStreamsTest : public CliFiles {
protected:
    void SetUp() override {
        CliFiles::SetUp();
        QImage image(3, 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setPixel(1, 2, qRgb(0, 0, 0));
        imageBytes = testsupport::encodedImage(image, "png");
        write(QStringLiteral("a.png"), imageBytes);
        text = write(QStringLiteral("a.s"),
                     "Name:\r\n\t.byte\t0x02,0x09\r\n\t.byte\t0x00,0x04,0x00,0x00,0x00,0x00\r\n\r\n");
    }
    Outcome run(const QStringList& args, const QByteArray& input = QByteArray(),
                const QString& stdoutFile = QString()) const {
        return runCli(args, CliProcessSetup{stdoutFile, dir.path(), input, QString()});
    }

    QByteArray imageBytes;
    QString text;
};

TEST_F(CliStreamsTest, HelpAndVersion) {
    const Outcome help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.err.isEmpty());
    for (const char* word : {"Usage:", "--rect", "--target", "--mode", "--name", "--output", "IMAGE"}) {
        EXPECT_TRUE(help.out.contains(word)) << word;
    }
    const Outcome version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.toStdString(), std::string("trimconv-cli ") + TRIMCONV_VERSION + "\n");
}

// Whatever the run writes to standard output, a full one is a failure with one line.
TEST_F(CliStreamsTest, AFullStandardOutputFailsWithOneLine) {
    const QString full = dir.filePath(QStringLiteral("full"));
    ASSERT_TRUE(clitest::makeCharacterDevice(full, clitest::kFullMinor));
    for (const QStringList& args :
         {words({"--help"}), words({"--version"}), words({"a.png"}), words({"--decode", "a.s"})}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const Outcome result = run(args, QByteArray(), full);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.toStdString(), "trimconv-cli: standard output: cannot write: no space left on device\n");
    }
}

// libpng complains on its own about a PNG whose pixel data fails its checksum, and Qt warns of a
// file name holding a NUL byte; neither reaches standard error beside the one line.
TEST_F(CliStreamsTest, OneLineWithoutTheLibrariesOwnComplaints) {
    QByteArray png = imageBytes;
    png[png.indexOf("IDAT") + 6] = static_cast<char>(png[png.indexOf("IDAT") + 6] ^ 0x55);
    write(QStringLiteral("crc.png"), png);
    write(QStringLiteral("nul.jobs"), QByteArray("--name one a.png\n--name two a\0.png\n", 36));
    struct Case {
        QStringList args;
        int exitCode;
        const char* mentions;
    };
    const Case cases[] = {
        {words({"crc.png"}), 1, "crc.png"},
        {words({"--jobs", "nul.jobs"}), 1, "nul.jobs:2: a NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        const Outcome result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.mentions)) << result.err.toStdString();
    }
}

// /dev/stdout names the pipe the test reads: it is written into, not replaced.
TEST_F(CliStreamsTest, DevStdoutIntoAPipe) {
    const Outcome direct = run(words({"--decode", "a.s"}));
    ASSERT_EQ(direct.exitCode, 0) << direct.err.toStdString();
    const Outcome named = run(words({"--decode", "--output", "/dev/stdout", "a.s"}));
    EXPECT_EQ(named.exitCode, 0) << named.err.toStdString();
    EXPECT_EQ(named.out, direct.out);
    const Outcome converted = run(words({"--output", "/dev/stdout", "a.png"}));
    EXPECT_EQ(converted.exitCode, 0) << converted.err.toStdString();
    EXPECT_TRUE(converted.out.startsWith("Name:\r\n")) << converted.out.toStdString();
}

// Qt Gui comes in a module loaded only when a picture or an output needs it: a copy of the program
// without the module beside it still converts an uncompressed 24-bit BMP and a PNG, and names the
// missing module in one line for a JPEG to read or a PNG to write.
TEST_F(CliStreamsTest, OnlyWhatNeedsQtGuiNeedsThePictureModule) {
    QImage image(3, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(1, 2, qRgb(0, 0, 0));
    write(QStringLiteral("a.bmp"), testsupport::encodedImage(image, "bmp"));
    write(QStringLiteral("a.png"), testsupport::encodedImage(image, "png"));
    write(QStringLiteral("a.jpg"), testsupport::encodedImage(image, "jpeg"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("alone")));
    const QString alone = dir.filePath(QStringLiteral("alone/trimconv-cli"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TRIMCONV_CLI_PATH), alone));
    const auto runAlone = [&](const QStringList& args) {
        return runProgram(alone, args, CliProcessSetup{QString(), dir.path(), QByteArray(), QString()});
    };

    for (const char* file : {"a.bmp", "a.png"}) {
        SCOPED_TRACE(file);
        const Outcome withModule = run(words({file}));
        ASSERT_EQ(withModule.exitCode, 0) << withModule.err.toStdString();
        const Outcome withoutModule = runAlone(words({file}));
        EXPECT_EQ(withoutModule.exitCode, 0) << withoutModule.err.toStdString();
        EXPECT_EQ(withoutModule.out, withModule.out);
    }

    struct Case {
        QStringList args;
        const char* says;
    };
    const Case cases[] = {
        {words({"a.jpg"}), "a.jpg: cannot load the image decoders: "},
        {words({"--decode", "a.s"}), "a.s: the picture could not be encoded as PNG: cannot load the image encoders: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const Outcome result = runAlone(c.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.says)) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains("trimconv-cli-pictures.so")) << result.err.toStdString();
    }
}

// `yes | trimconv-cli --jobs -` ends at the job file's bound instead of growing.
TEST_F(CliStreamsTest, StandardInputPastTheJobFileBoundIsRefused) {
    QByteArray endless;
    for (int i = 0; i < 3 * 1024 * 1024; ++i) {
        endless += "y\n";
    }
    const Outcome result = run(words({"--jobs", "-"}), endless);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.toStdString(),
              "trimconv-cli: <stdin>: larger than 4194304 bytes, the most a job file may hold\n");
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
