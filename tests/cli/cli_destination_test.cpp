// Where trimconv-cli writes: devices and FIFOs are written into and stay what they are, "-" is
// standard output, a file the run reads is never a destination, a full disk says so, and every
// message stays one line whatever the names and values it quotes.
#include "cli_process_runner.h"
#include "cli_words.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const char* const kText = "Name:\r\n"
                          "\t.byte\t0x01,0x02\r\n"
                          "\t.byte\t0x05,0x02\r\n"
                          "\r\n";

mode_t fileType(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

bool isCharacterDevice(const char* path) {
    return fileType(QString::fromLatin1(path)) == S_IFCHR;
}

class CliDestination : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Two columns: black at rows 0 and 2 on the left; on the right a black row 1.
        QImage image(2, 3, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setPixel(0, 0, qRgb(0, 0, 0));
        image.setPixel(0, 2, qRgb(0, 0, 0));
        image.setPixel(1, 1, qRgb(0, 0, 0));
        imageBytes = testsupport::encodedImage(image, "bmp");
        ASSERT_TRUE(testsupport::writeFile(path("a.bmp"), imageBytes));
    }

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QByteArray readFile(const char* name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    QStringList entries() const {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Runs in the temporary folder, so relative paths name its files.
    Outcome run(const QStringList& args) const { return runCli(args, CliProcessSetup{QString(), dir.path(), {}}); }

    QTemporaryDir dir;
    QByteArray imageBytes;
};

struct IntoCase {
    const char* rule;
    QStringList args;
    const char* fifo;    // created before the run and read after it, or null
    const char* stays;   // what must still be a FIFO or character device afterwards
    const char* written; // what the FIFO receives
};

TEST_F(CliDestination, FifosAndDevicesAreWrittenIntoNotReplaced) {
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path("null-link")));
    const IntoCase cases[] = {
        {"a FIFO receives the text", words({"--output", "pipe", "a.bmp"}), "pipe", "pipe", kText},
        {"a FIFO receives the dependency rule", words({"--output", "out.s", "--depfile", "pipe", "a.bmp"}), "pipe",
         "pipe", "out.s: \\\n a.bmp\n"},
        {"/dev/null stays the system's device", words({"--output", "/dev/null", "a.bmp"}), nullptr, "/dev/null",
         nullptr},
        {"a link to /dev/null is followed, and stays a link",
         words({"--output", "null-link", "--depfile", "/dev/null", "a.bmp"}), nullptr, "null-link", nullptr},
    };
    ASSERT_TRUE(isCharacterDevice("/dev/null"));
    for (const IntoCase& c : cases) {
        SCOPED_TRACE(c.rule);
        int reader = -1;
        if (c.fifo != nullptr) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path(c.fifo)).constData(), 0600), 0);
            // Held open for reading and writing, so the program's open does not wait for a reader.
            reader = ::open(QFile::encodeName(path(c.fifo)).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0);
        }
        const mode_t before = fileType(c.stays[0] == '/' ? QString::fromLatin1(c.stays) : path(c.stays));
        const Outcome result = run(c.args);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.err.toStdString(), "");
        EXPECT_EQ(fileType(c.stays[0] == '/' ? QString::fromLatin1(c.stays) : path(c.stays)), before);
        if (reader >= 0) {
            char buffer[4096];
            const ssize_t got = ::read(reader, buffer, sizeof buffer);
            ::close(reader);
            EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), c.written);
            QFile::remove(path(c.fifo));
        }
    }
    EXPECT_EQ(readFile("out.s").toStdString(), kText);
    EXPECT_TRUE(isCharacterDevice("/dev/null"));
    // Nothing left beside the targets: no temporary file, no regular file in place of a device.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("null-link"), QStringLiteral("out.s")}));
}

TEST_F(CliDestination, FullDeviceSaysNoSpaceLeftAndStaysADevice) {
    if (!isCharacterDevice("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    for (const char* option : {"--output", "--depfile"}) {
        SCOPED_TRACE(option);
        const Outcome result = run(words({option, "/dev/full", "a.bmp"}));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.toStdString(), "trimconv-cli: /dev/full: cannot write: no space left on device\n");
        EXPECT_TRUE(isCharacterDevice("/dev/full"));
    }
    const Outcome toStdout = runCli({path("a.bmp")}, QStringLiteral("/dev/full"));
    EXPECT_EQ(toStdout.exitCode, 1);
    EXPECT_EQ(toStdout.err.toStdString(), "trimconv-cli: standard output: cannot write: no space left on device\n");
}

// A regular file on a full disk: a file system of 16 KiB of its own, mounted where only this run
// sees it. Where the system allows no private mounts, there is nothing to run it on.
TEST_F(CliDestination, FullDiskUnderARegularFileSaysNoSpaceLeftAndKeepsTheOldFile) {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("small")));
    const QString script = QStringLiteral("mount -t tmpfs -o size=16k tmpfs small && echo old > small/out.s && "
                                          "exec \"$0\" --rect 0,0,400,200 --output small/out.s a.bmp");
    if (unshare.isEmpty() || QProcess::execute(unshare, {QStringLiteral("-rm"), QStringLiteral("true")}) != 0) {
        GTEST_SKIP() << "no private mounts here";
    }
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(unshare, {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                            QStringLiteral(TRIMCONV_CLI_PATH)});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QByteArray err = process.readAllStandardError();
    if (err.contains("mount")) {
        GTEST_SKIP() << "no tmpfs mounts here: " << err.toStdString();
    }
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(err.endsWith("trimconv-cli: small/out.s: cannot write: no space left on device\n"))
        << err.toStdString();
}

TEST_F(CliDestination, DashIsStandardOutput) {
    const Outcome result = run(words({"--output", "-", "--depfile", "out.d", "a.bmp"}));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.toStdString(), kText);
    // With the text on standard output the dependency file is its own target.
    EXPECT_EQ(readFile("out.d").toStdString(), "out.d: \\\n a.bmp\n");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("out.d")}));

    const Outcome depfile = run(words({"--output", "out.s", "--depfile", "-", "a.bmp"}));
    EXPECT_EQ(depfile.exitCode, 2);
    EXPECT_EQ(depfile.err.toStdString(), "trimconv-cli: --depfile: standard output carries the text; name a file\n");
}

struct ClashCase {
    const char* rule;
    QStringList args;
    const char* mentions;
};

TEST_F(CliDestination, WritingAFileTheRunReadsIsAUsageErrorAndWritesNothing) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../a.bmp"), path("sub/link.bmp")));
    ASSERT_EQ(::link(QFile::encodeName(path("a.bmp")).constData(), QFile::encodeName(path("hard.bmp")).constData()), 0);
    ASSERT_TRUE(testsupport::writeFile(path("b.bmp"), imageBytes));
    ASSERT_TRUE(testsupport::writeFile(path("list.jobs"), "--name first a.bmp\n--name second sub/../a.bmp\n"));
    const ClashCase cases[] = {
        {"--output is the image", words({"--output", "a.bmp", "a.bmp"}), "the image 'a.bmp'"},
        {"another spelling of the image", words({"--output", "sub/../a.bmp", "./a.bmp"}), "the image './a.bmp'"},
        {"a link to the image", words({"--output", "sub/link.bmp", "a.bmp"}), "the image 'a.bmp'"},
        {"a second name of the image", words({"--output", "hard.bmp", "a.bmp"}), "the image 'a.bmp'"},
        {"the second of several images", words({"--name-from-file", "--output", "a.bmp", "b.bmp", "./a.bmp"}),
         "the image './a.bmp'"},
        {"--output is the job file", words({"--jobs", "list.jobs", "--output", "list.jobs"}),
         "the job file 'list.jobs'"},
        {"--depfile is an image of the job file", words({"--jobs", "list.jobs", "--depfile", "hard.bmp"}),
         "--depfile 'hard.bmp' names the same file as the image 'a.bmp'"},
        {"--depfile and --output on one new file", words({"--output", "new.s", "--depfile", "sub/../new.s", "a.bmp"}),
         "--depfile 'sub/../new.s' names the same file as --output 'new.s'"},
    };
    const QStringList present = entries();
    for (const ClashCase& c : cases) {
        SCOPED_TRACE(c.rule);
        const Outcome result = run(c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.mentions)) << result.err.toStdString();
        EXPECT_EQ(readFile("a.bmp"), imageBytes);
        EXPECT_EQ(entries(), present);
    }
    EXPECT_EQ(readFile("list.jobs"), "--name first a.bmp\n--name second sub/../a.bmp\n");
}

struct LineCase {
    const char* rule;
    QStringList args;
    int exitCode;
    const char* message; // the whole of standard error
};

TEST_F(CliDestination, MessagesQuotingControlCharactersStayOneLine) {
    const LineCase cases[] = {
        {"a line break in a label", words({"--name", "two\nlines", "a.bmp", "./a.bmp"}), 2,
         "trimconv-cli: label 'two\\nlines' given twice, by IMAGE 'a.bmp' and by IMAGE './a.bmp'; use --name or "
         "--name-from-file\n"},
        {"CR, tab, escape and a Unicode line separator in a value",
         words({"--target", "x\r\ty\x1B[2J\xE2\x80\xA8z", "a.bmp"}), 2,
         "trimconv-cli: --target: unknown target 'x\\r\\ty\\x1B[2J\\u2028z'; use ruputer or c-bit\n"},
        {"a line break in an image's name", words({"new\nline.bmp"}), 1,
         "trimconv-cli: new\\nline.bmp: no such file\n"},
        {"a line break in an output's folder", words({"--output", "no\rsuch/out.s", "a.bmp"}), 1,
         "trimconv-cli: no\\rsuch/out.s: cannot write: no such file or directory\n"},
        {"a line break in a dependency file's target", words({"--output", "out\n.s", "--depfile", "out.d", "a.bmp"}), 1,
         "trimconv-cli: --depfile: the file name 'out\\n.s' holds a line break, which a dependency file cannot "
         "hold\n"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.rule);
        const Outcome result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err.toStdString(), c.message);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
