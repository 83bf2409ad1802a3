// Where trimconv-cli writes, run as a separate process: devices and FIFOs are written into and stay
// what they are, whatever the output (text, dependency file, preview, decoded picture); "-" is
// standard output; a full device or disk says so on one line and leaves every other output as it was.
#include "cli_device_nodes.h"
#include "cli_process_runner.h"
#include "cli_scratch_folder.h"
#include "cli_words.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using clitest::fileType;
using clitest::kText;

class CliDestination : public clitest::ScratchFolder {
protected:
    // Runs in the temporary folder, so relative paths name its files.
    Outcome run(const QStringList& args) const { return runCli(args, CliProcessSetup{QString(), dir.path(), {}, {}}); }
};

struct IntoCase {
    const char* rule;
    QStringList args;
    const char* fifo;    // created before the run and read after it, or null
    const char* stays;   // what must still be a FIFO or character device afterwards
    const char* written; // what the FIFO receives, or null
    bool png = false;    // the FIFO receives a PNG picture instead
};

TEST_F(CliDestination, FifosAndDevicesAreWrittenIntoNotReplaced) {
    ASSERT_TRUE(clitest::makeCharacterDevice(path("null"), clitest::kNullMinor));
    ASSERT_TRUE(QFile::link(path("null"), path("null-link")));
    ASSERT_TRUE(testsupport::writeFile(path("a.s"), kText));
    const IntoCase cases[] = {
        {"a FIFO receives the text", words({"--output", "pipe", "a.bmp"}), "pipe", "pipe", kText},
        {"a FIFO receives the dependency rule", words({"--output", "out.s", "--depfile", "pipe", "a.bmp"}), "pipe",
         "pipe", "out.s: \\\n a.bmp\n"},
        {"a FIFO receives the preview", words({"--preview", "pipe", "--output", "out.s", "a.bmp"}), "pipe", "pipe",
         nullptr, true},
        {"a FIFO receives the decoded picture", words({"--decode", "--output", "pipe", "a.s"}), "pipe", "pipe", nullptr,
         true},
        {"a null device stays a device", words({"--output", "null", "a.bmp"}), nullptr, "null", nullptr},
        {"so it does for a preview", words({"--preview", "null", "--output", "out.s", "a.bmp"}), nullptr, "null",
         nullptr},
        {"and for a decoded picture", words({"--decode", "--output", "null", "a.s"}), nullptr, "null", nullptr},
        {"a link to a device is followed, and stays a link",
         words({"--output", "null-link", "--depfile", "null", "a.bmp"}), nullptr, "null-link", nullptr},
    };
    for (const IntoCase& c : cases) {
        SCOPED_TRACE(c.rule);
        int reader = -1;
        if (c.fifo != nullptr) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path(c.fifo)).constData(), 0600), 0);
            // Held open for reading and writing, so the program's open does not wait for a reader.
            reader = ::open(QFile::encodeName(path(c.fifo)).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0);
        }
        const mode_t before = fileType(path(c.stays));
        const Outcome result = run(c.args);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.err.toStdString(), "");
        EXPECT_EQ(fileType(path(c.stays)), before);
        if (reader >= 0) {
            char buffer[4096];
            const ssize_t got = ::read(reader, buffer, sizeof buffer);
            ::close(reader);
            const std::string received(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
            if (c.png) {
                EXPECT_EQ(received.substr(0, 8), "\x89PNG\r\n\x1A\n");
            } else {
                EXPECT_EQ(received, c.written);
            }
            QFile::remove(path(c.fifo));
        }
    }
    EXPECT_EQ(readFile("out.s").toStdString(), kText);
    EXPECT_EQ(fileType(path("null")), S_IFCHR);
    // Nothing left beside the targets: no temporary file, no regular file in place of a device.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("a.s"), QStringLiteral("null"),
                                      QStringLiteral("null-link"), QStringLiteral("out.s")}));
}

// A full device fails the run with one line, stays a device, and every other output stays as it was.
TEST_F(CliDestination, FullDeviceSaysNoSpaceLeftStaysADeviceAndLeavesTheOtherOutputs) {
    ASSERT_TRUE(clitest::makeCharacterDevice(path("full"), clitest::kFullMinor));
    ASSERT_TRUE(testsupport::writeFile(path("a.s"), kText));
    const QByteArray before("previous\n");
    const QStringList runs[] = {
        words({"--output", "full", "--depfile", "out.d", "--preview", "out.png", "a.bmp"}),
        words({"--depfile", "full", "--output", "out.s", "a.bmp"}),
        words({"--preview", "full", "--output", "out.s", "--depfile", "out.d", "a.bmp"}),
        words({"--decode", "--output", "full", "a.s"}),
    };
    for (const QStringList& args : runs) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        for (const char* kept : {"out.s", "out.d", "out.png"}) {
            ASSERT_TRUE(testsupport::writeFile(path(kept), before));
        }
        const Outcome result = run(args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.toStdString(), "trimconv-cli: full: cannot write: no space left on device\n");
        EXPECT_EQ(fileType(path("full")), S_IFCHR);
        for (const char* kept : {"out.s", "out.d", "out.png"}) {
            EXPECT_EQ(readFile(kept), before) << kept;
        }
    }
}

// A regular file on a full disk: a file system of 16 KiB of its own, mounted where only this run
// sees it. Where the system allows no private mounts, there is nothing to run it on.
TEST_F(CliDestination, FullDiskUnderARegularFileSaysNoSpaceLeftAndKeepsTheOldFile) {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("small")));
    // Noise, so its preview's PNG does not shrink below the disk's size.
    QImage noise(400, 400, QImage::Format_RGB32);
    std::uint32_t seed = 1;
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525U + 1013904223U;
            noise.setPixel(x, y, qRgb(static_cast<int>(seed >> 24), 0, 0));
        }
    }
    ASSERT_TRUE(noise.save(path("noise.bmp")));
    const QString script = QStringLiteral("mount -t tmpfs -o size=16k tmpfs small && echo old > small/out.s && "
                                          "\"$0\" --rect 0,0,400,200 --output small/out.s a.bmp; "
                                          "\"$0\" --mode tcp --preview small/out.png --output out.s noise.bmp; "
                                          "status=$?; cat small/out.s; exit $status");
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
    // The text, then a PNG: each one line, and the old file kept.
    EXPECT_EQ(err.toStdString(), "trimconv-cli: small/out.s: cannot write: no space left on device\n"
                                 "trimconv-cli: small/out.png: cannot write: no space left on device\n");
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "old\n");
}

// Runs `script` in the scratch folder with sh, "$0" being trimconv-cli: for what only a shell's
// redirections and raw bytes show.
Outcome shell(const QString& folder, const QString& script) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral(TRIMCONV_CLI_PATH)});
    Outcome outcome;
    if (!process.waitForFinished(120000)) {
        ADD_FAILURE() << "the script did not finish: " << script.toStdString();
        return outcome;
    }
    outcome.exitCode = process.exitCode();
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}

// kText under another label.
std::string textLabelled(const char* label) {
    return std::string(label) + std::string(kText).substr(4);
}

// --output naming standard output writes into it where it stands, as `>>` and `>` left it: the
// file it appends to keeps what it held, and two runs into one redirection follow each other.
TEST_F(CliDestination, StandardOutputByNameIsWrittenIntoAtItsOffset) {
    const Outcome appended =
        shell(dir.path(), QStringLiteral("printf 'HEADER\\n' > app.s && \"$0\" --output /dev/stdout a.bmp >> app.s && "
                                         "\"$0\" --output /dev/fd/1 --name B a.bmp >> app.s && "
                                         "\"$0\" --output /proc/self/fd/1 --name C --depfile app.d a.bmp >> app.s"));
    EXPECT_EQ(appended.exitCode, 0) << appended.err.toStdString();
    EXPECT_EQ(readFile("app.s").toStdString(), "HEADER\n" + std::string(kText) + textLabelled("B") + textLabelled("C"));
    // Standard output has no name a rule could use: the dependency file is its own target.
    EXPECT_EQ(readFile("app.d").toStdString(), "app.d: \\\n a.bmp\n");

    const Outcome grouped =
        shell(dir.path(),
              QStringLiteral(
                  "{ \"$0\" --output /dev/stdout a.bmp && \"$0\" --output /dev/stdout --name B a.bmp; } > both.s"));
    EXPECT_EQ(grouped.exitCode, 0) << grouped.err.toStdString();
    EXPECT_EQ(readFile("both.s").toStdString(), std::string(kText) + textLabelled("B"));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("app.d"), QStringLiteral("app.s"),
                                      QStringLiteral("both.s")}));
}

// A link to nothing as an output makes its target, as `>` does, and stays a link; a target in a
// folder that does not exist is refused as `>` refuses it.
TEST_F(CliDestination, ALinkToNothingMakesItsTargetAndStaysALink) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(testsupport::writeFile(path("a.s"), kText));
    struct LinkCase {
        const char* rule;
        QStringList args;
        std::vector<std::pair<const char*, const char*>> links; // name, what it points to
        const char* made;                                       // the file that gets the output
    };
    const LinkCase cases[] = {
        {"a link beside its target", words({"--output", "dl.s", "a.bmp"}), {{"dl.s", "made.s"}}, "made.s"},
        {"a relative link in a folder points from that folder",
         words({"--output", "sub/dl.s", "a.bmp"}),
         {{"sub/dl.s", "../made.s"}},
         "made.s"},
        {"a chain of links",
         words({"--output", "dl.s", "a.bmp"}),
         {{"dl.s", "dl2.s"}, {"dl2.s", "sub/made.s"}},
         "sub/made.s"},
        {"a dependency file",
         words({"--output", "out.s", "--depfile", "dl.d", "a.bmp"}),
         {{"dl.d", "made.d"}},
         "made.d"},
        {"a preview",
         words({"--preview", "dl.png", "--output", "out.s", "a.bmp"}),
         {{"dl.png", "made.png"}},
         "made.png"},
        {"a decoded picture", words({"--decode", "--output", "dl.png", "a.s"}), {{"dl.png", "made.png"}}, "made.png"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.rule);
        for (const auto& [name, to] : c.links) {
            ASSERT_TRUE(QFile::link(QString::fromUtf8(to), path(name)));
        }
        const Outcome result = run(c.args);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        for (const auto& [name, to] : c.links) {
            EXPECT_EQ(fileType(path(name)), S_IFLNK) << name;
        }
        EXPECT_EQ(fileType(path(c.made)), S_IFREG);
        EXPECT_FALSE(readFile(c.made).isEmpty());
        for (const auto& [name, to] : c.links) {
            QFile::remove(path(name));
        }
        for (const char* made : {c.made, "out.s"}) {
            QFile::remove(path(made));
        }
    }
    EXPECT_EQ(readFile("made.s").toStdString(), "(missing)");

    ASSERT_TRUE(QFile::link(QStringLiteral("nowhere/made.s"), path("dl.s")));
    const Outcome refused = run(words({"--output", "dl.s", "a.bmp"}));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err.toStdString(), "trimconv-cli: dl.s: cannot write: no such file or directory\n");
    EXPECT_EQ(fileType(path("dl.s")), S_IFLNK);
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("a.s"), QStringLiteral("dl.s"),
                                      QStringLiteral("sub")}));
}

// Standard input's file is found behind /dev/stdin and /proc/self/fd/0, which are links: an output
// naming it would overwrite the job file or the text being read.
TEST_F(CliDestination, StandardInputByNameIsAFileTheRunReads) {
    ASSERT_TRUE(testsupport::writeFile(path("list.jobs"), "a.bmp\n"));
    ASSERT_TRUE(testsupport::writeFile(path("a.s"), kText));
    struct StdinCase {
        QStringList args;
        const char* input;
        const char* mentions;
    };
    const StdinCase cases[] = {
        {words({"--jobs", "-", "--output", "/dev/stdin"}), "list.jobs", "the job file (standard input)"},
        {words({"--jobs", "-", "--output", "/proc/self/fd/0"}), "list.jobs", "the job file (standard input)"},
        {words({"--jobs", "-", "--output", "out.s", "--depfile", "/dev/stdin"}), "list.jobs",
         "the job file (standard input)"},
        {words({"--decode", "--output", "/dev/stdin", "-"}), "a.s", "the text to decode (standard input)"},
        {words({"--decode", "--output", "/proc/self/fd/0", "-"}), "a.s", "the text to decode (standard input)"},
    };
    for (const StdinCase& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Outcome result = runCli(c.args, CliProcessSetup{QString(), dir.path(), QByteArray(), path(c.input)});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.mentions)) << result.err.toStdString();
        EXPECT_EQ(readFile("list.jobs"), "a.bmp\n");
        EXPECT_EQ(readFile("a.s").toStdString(), kText);
    }
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("a.s"), QStringLiteral("list.jobs")}));
}

// Names are bytes: an image whose name is not UTF-8 opens, from the command line and from a job
// file, and a label is written as given, byte for byte.
TEST_F(CliDestination, NamesAndLabelsAreUsedAsTheirBytes) {
    ASSERT_EQ(::link(QFile::encodeName(path("a.bmp")).constData(),
                     (QFile::encodeName(dir.path()) + "/caf\xE9.bmp").constData()),
              0);
    ASSERT_TRUE(testsupport::writeFile(path("list.jobs"), "--name 'J\xFF' 'caf\xE9.bmp'\n"));
    const Outcome result =
        shell(dir.path(),
              QStringLiteral(
                  "\"$0\" --name \"$(printf 'L\\377')\" --depfile out.d --output out.s \"$(printf 'caf\\351.bmp')\" && "
                  "\"$0\" --jobs list.jobs --output jobs.s && \"$0\" \"$(printf 'no\\351.bmp')\""));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(readFile("out.s").toStdString(), textLabelled("L\xFF"));
    EXPECT_EQ(readFile("jobs.s").toStdString(), textLabelled("J\xFF"));
    EXPECT_EQ(readFile("out.d").toStdString(), "out.s: \\\n caf\xE9.bmp\n");
    // Messages show a byte that is not UTF-8 as \xHH: both labels are refused by an assembler.
    EXPECT_EQ(
        result.err.toStdString(),
        "trimconv-cli: warning: caf\\xE9.bmp: an assembler will refuse the label 'L\\xFF': it holds '\\xFF' at "
        "byte 2 (labels take ASCII letters, digits, _ . $ and ?, and do not start with a digit); written as given\n"
        "trimconv-cli: warning: list.jobs:1: caf\\xE9.bmp: an assembler will refuse the label 'J\\xFF': it holds "
        "'\\xFF' at byte 2 (labels take ASCII letters, digits, _ . $ and ?, and do not start with a digit); "
        "written as given\n"
        "trimconv-cli: no\\xE9.bmp: no such file\n");
}

TEST_F(CliDestination, DashIsStandardOutput) {
    const Outcome result = run(words({"--output", "-", "--depfile", "out.d", "a.bmp"}));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.toStdString(), kText);
    // With the text on standard output the dependency file is its own target.
    EXPECT_EQ(readFile("out.d").toStdString(), "out.d: \\\n a.bmp\n");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("out.d")}));

    // With the text in a file, - puts the dependency file or the preview on standard output.
    const Outcome depfile = run(words({"--output", "out.s", "--depfile", "-", "a.bmp"}));
    EXPECT_EQ(depfile.exitCode, 0) << depfile.err.toStdString();
    EXPECT_EQ(depfile.out.toStdString(), "out.s: \\\n a.bmp\n");
    EXPECT_EQ(readFile("out.s").toStdString(), kText);
    const Outcome preview = run(words({"--output", "out.s", "--preview", "-", "a.bmp"}));
    EXPECT_EQ(preview.exitCode, 0) << preview.err.toStdString();
    EXPECT_TRUE(preview.out.startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("-"))));
}

// Standard output here is a pipe: two outputs on it, by any of its names, would mix a PNG, a
// dependency file and the text in one stream. Each is refused in one line and nothing is written.
TEST_F(CliDestination, TwoOutputsOnStandardOutputClashWhateverItIs) {
    const struct {
        const char* rule;
        QStringList args;
        const char* line;
    } cases[] = {
        {"the preview by /dev/fd/1 beside the text", words({"--preview", "/dev/fd/1", "a.bmp"}),
         "--preview '/dev/fd/1' names standard output, which carries the text; name another file"},
        {"the dependency file by /dev/stdout beside the text", words({"--depfile", "/dev/stdout", "a.bmp"}),
         "--depfile '/dev/stdout' names standard output, which carries the text; name another file"},
        {"the preview by - beside the text", words({"--preview", "-", "a.bmp"}),
         "--preview '-' names standard output, which carries the text; name another file"},
        {"the dependency file by - beside the text", words({"--depfile", "-", "a.bmp"}),
         "--depfile '-' names standard output, which carries the text; name another file"},
        {"the text and the preview both by /dev/stdout",
         words({"--output", "/dev/stdout", "--preview", "/dev/stdout", "a.bmp"}),
         "--preview '/dev/stdout' names standard output, as --output '/dev/stdout' does; name another file"},
        {"the preview by /proc/self/fd/1 and the dependency file by -",
         words({"--output", "out.s", "--depfile", "-", "--preview", "/proc/self/fd/1", "a.bmp"}),
         "--preview '/proc/self/fd/1' names standard output, as --depfile '-' does; name another file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const Outcome result = run(c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err.toStdString(), std::string("trimconv-cli: ") + c.line + "\n");
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(entries(), QStringList{QStringLiteral("a.bmp")});
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
