// The output plan and the messages, in process: every file a run writes is checked against every
// file it reads and against each other before anything is written, and every message stays one
// line of bounded length whatever the names and values it quotes.
#include "cli_device_nodes.h"
#include "cli_in_process.h"
#include "cli_scratch_folder.h"
#include "cli_words.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <unistd.h>

#include <string>

namespace {

using clitest::kText;

// Fixture over ScratchFolder whose run() starts the CLI in the scratch folder with no standard
// input file; tests that need one call runCli themselves.
class CliOutputPlan : public clitest::ScratchFolder {
protected:
    // Runs in the temporary folder, so relative paths name its files.
    Outcome run(const QStringList& args) const { return runCli(args, CliProcessSetup{QString(), dir.path(), {}, {}}); }
};

// One refused run: rule labels the trace, mentions is text that standard error must hold, and a
// null stdinFile leaves the setup's last field empty.
struct ClashCase {
    const char* rule;
    QStringList args;
    const char* mentions;
    const char* stdinFile = nullptr; // standard input comes from this file
};

TEST_F(CliOutputPlan, WritingAFileTheRunReadsIsAUsageErrorAndWritesNothing) {
    // a.bmp gets other names: a symbolic link through sub, a hard link, and two spellings in
    // list.jobs.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../a.bmp"), path("sub/link.bmp")));
    ASSERT_EQ(::link(QFile::encodeName(path("a.bmp")).constData(), QFile::encodeName(path("hard.bmp")).constData()), 0);
    ASSERT_TRUE(testsupport::writeFile(path("b.bmp"), imageBytes));
    ASSERT_TRUE(testsupport::writeFile(path("list.jobs"), "--name first a.bmp\n--name second sub/../a.bmp\n"));
    // t.s gets a symbolic link, and dangling.s points at sub/made.s, which does not exist, so
    // writing through it would create that file.
    ASSERT_TRUE(testsupport::writeFile(path("t.s"), kText));
    ASSERT_TRUE(QFile::link(QStringLiteral("t.s"), path("t-link.s")));
    ASSERT_TRUE(QFile::link(QStringLiteral("sub/made.s"), path("dangling.s")));
    // Each row pairs an output with a file the run reads, or with another output, under spellings
    // the path text alone does not match, such as sub/../a.bmp or hard.bmp. The message quotes
    // both names as given.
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
        {"--preview is the image", words({"--preview", "a.bmp", "a.bmp"}), "the image 'a.bmp'"},
        {"--preview is a second name of the image", words({"--preview", "hard.bmp", "--output", "new.s", "a.bmp"}),
         "--preview 'hard.bmp' names the same file as the image 'a.bmp'"},
        {"--preview and --output on one new file", words({"--output", "p.png", "--preview", "./p.png", "a.bmp"}),
         "--preview './p.png' names the same file as --output 'p.png'"},
        {"--depfile names the file a link to nothing makes for --output",
         words({"--output", "dangling.s", "--depfile", "sub/made.s", "a.bmp"}),
         "--depfile 'sub/made.s' names the same file as --output 'dangling.s'"},
        {"--preview and --depfile on one new file", words({"--depfile", "p.png", "--preview", "p.png", "a.bmp"}),
         "--preview 'p.png' names the same file as --depfile 'p.png'"},
        {"--decode --output is the text", words({"--decode", "--output", "t.s", "t.s"}), "the text to decode 't.s'"},
        {"--decode --output is a link to the text", words({"--decode", "--output", "t-link.s", "t.s"}),
         "the text to decode 't.s'"},
        {"--jobs - with --output naming the file that feeds standard input",
         words({"--jobs", "-", "--output", "list.jobs"}), "the job file (standard input)", "list.jobs"},
        {"--decode - with --output naming the file that feeds standard input",
         words({"--decode", "--output", "t.s", "-"}), "the text to decode (standard input)", "t.s"},
    };
    // The folder listing before any run: every refused run must leave it unchanged, so no output
    // was created, not even an empty one.
    const QStringList present = entries();
    for (const ClashCase& c : cases) {
        SCOPED_TRACE(c.rule);
        // With stdinFile set, that file feeds standard input, so "-" as job file or text still
        // clashes with an --output naming it.
        const Outcome result = runCli(c.args, CliProcessSetup{QString(), dir.path(), QByteArray(),
                                                              c.stdinFile != nullptr ? path(c.stdinFile) : QString()});
        // Exit code 2 marks a usage error, with nothing on standard output and exactly one line on
        // standard error.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.mentions)) << result.err.toStdString();
        EXPECT_EQ(readFile("a.bmp"), imageBytes);
        EXPECT_EQ(readFile("t.s").toStdString(), kText);
        EXPECT_EQ(entries(), present);
    }
    // Two rows name list.jobs as --output, and its text must survive them all.
    EXPECT_EQ(readFile("list.jobs"), "--name first a.bmp\n--name second sub/../a.bmp\n");
}

struct LineCase {
    const char* rule;
    QStringList args;
    int exitCode;
    const char* message; // the whole of standard error
};

TEST_F(CliOutputPlan, MessagesQuotingControlCharactersStayOneLine) {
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
    // loop is a symbolic link to itself, so opening it for writing fails with "too many levels of
    // symbolic links".
    ASSERT_TRUE(QFile::link(QStringLiteral("loop"), path("loop")));
    ASSERT_TRUE(testsupport::writeFile(path("t.s"), kText));
    const LineCase refused[] = {
        {"--output naming a loop of links is refused as a shell's > refuses it", words({"--output", "loop", "a.bmp"}),
         1, "trimconv-cli: loop: cannot write: too many levels of symbolic links\n"},
        {"so is --preview", words({"--preview", "loop", "a.bmp"}), 1,
         "trimconv-cli: loop: cannot write: too many levels of symbolic links\n"},
        {"and --decode --output", words({"--decode", "--output", "loop", "t.s"}), 1,
         "trimconv-cli: loop: cannot write: too many levels of symbolic links\n"},
    };
    for (const LineCase& c : refused) {
        SCOPED_TRACE(c.rule);
        const Outcome result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err.toStdString(), c.message);
        // The refused write must leave loop as a symbolic link, not replace it with a regular
        // file.
        EXPECT_EQ(clitest::fileType(path("loop")), S_IFLNK);
    }
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.rule);
        const Outcome result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err.toStdString(), c.message);
    }
}

// A name of any length is quoted by its start and end, so the message stays short.
TEST_F(CliOutputPlan, LongNamesAreCutInMessages) {
    // 100000 characters, far past the 400-character bound on the message checked below.
    const QString longName = QString(100000, QLatin1Char('x')) + QStringLiteral(".bmp");
    const QStringList runs[] = {
        {longName},
        {QStringLiteral("--output"), QStringLiteral("no/such/") + longName, QStringLiteral("a.bmp")},
        {QStringLiteral("--target"), longName, QStringLiteral("a.bmp")},
        {QStringLiteral("--") + longName, QStringLiteral("a.bmp")},
    };
    // The four runs quote the name as a missing image, as an output in a missing folder, as an
    // unknown target and as an unknown option. Each message must show the cut as xxx...xxx.
    for (const QStringList& args : runs) {
        const Outcome result = run(args);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_EQ(result.err.count('\n'), 1);
        EXPECT_LT(result.err.size(), 400) << result.err.left(400).toStdString();
        EXPECT_TRUE(result.err.contains("xxx...xxx")) << result.err.left(400).toStdString();
    }
}

} // namespace
