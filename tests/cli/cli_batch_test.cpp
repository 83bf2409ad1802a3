// Several conversions in one call, in process: each batch must write exactly what the single calls
// write one after another, or nothing at all.
#include "cli_in_process.h"
#include "cli_words.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// Each test gets a fresh temporary folder holding three images of distinct sizes and pixel
// patterns, and runs the tool in process with that folder as its working directory. Relative paths
// in arguments and job files therefore resolve inside it.
class CliBatch : public testing::Test {
protected:
    void SetUp() override {
        // An ASSERT in SetUp stops the test when the folder or its "sub" subfolder cannot be made,
        // since every image and job file below goes into one or the other.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        // Different sizes and levels, so a block taken from the wrong image or box shows.
        saveImage(QStringLiteral("a.bmp"), 5, 9, 0);
        // The space in this name exercises quoting in job files and escaping in dependency files.
        // sub/a.png shares the base name "a" with a.bmp, which the duplicate-label failure rows
        // rely on.
        saveImage(QStringLiteral("sub/b c.png"), 3, 10, 1);
        saveImage(QStringLiteral("sub/a.png"), 12, 4, 2);
    }

    // Only the red channel varies, so any two images differ pixel by pixel. For a.bmp, pixel (1,2)
    // is (37 + 182 + 0) % 256 = 219; the seed shifts every value by 53 per step, so two images of
    // the same size still differ.
    void saveImage(const QString& name, int width, int height, int seed) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                image.setPixel(x, y, qRgb((x * 37 + y * 91 + seed * 53) % 256, 0, 0));
            }
        }
        // A failed ASSERT here only returns from this helper; it is still recorded against the
        // test. QImage::save picks the format from the file suffix.
        ASSERT_TRUE(image.save(path(name))) << name.toStdString();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // The file is opened write-only, replacing whatever an earlier row or test left at that path.
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened reads as a fixed marker text. A comparison with expected
    // contents then fails, showing that marker rather than an empty value.
    QByteArray readFile(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    // Runs in the temporary folder, so relative paths name its files.
    Outcome run(const QStringList& args, const QByteArray& input = QByteArray()) const {
        // The input bytes are what the tool reads as standard input when a job list is given as
        // "-". The first and last setup fields stay empty strings.
        return runCli(args, CliProcessSetup{QString(), dir.path(), input, QString()});
    }

    // What the single calls write one after another.
    QByteArray singles(const std::vector<QStringList>& calls) const {
        // Concatenates the standard output of each call in order. A failing call is reported but
        // still adds its output, so the later comparison shows where the texts part.
        QByteArray text;
        for (const QStringList& call : calls) {
            const Outcome single = run(call);
            EXPECT_EQ(single.exitCode, 0) << call.join(QLatin1Char(' ')).toStdString() << single.err.toStdString();
            text += single.out;
        }
        return text;
    }

    QTemporaryDir dir;
};

// One row of the job-file table. The single calls are written from the temporary folder, so a job
// line's ../a.bmp appears there as a.bmp, because the job file lies in sub.
struct JobCase {
    const char* rule;
    QStringList options; // the command line besides --jobs
    const char* jobs;    // the job file's text, at sub/list.jobs unless read from standard input
    bool fromStdin;
    std::vector<QStringList> singles; // the same conversions one call each, from the temporary folder
};

// For each row the job list goes to a file or to standard input. The batch's standard output must
// then equal, byte for byte, the single calls' outputs joined in line order.
TEST_F(CliBatch, JobFileWritesWhatTheSingleCallsWriteInOrder) {
    const JobCase cases[] = {
        {"comments, blank lines and CR LF line ends are skipped; paths are relative to the job file",
         {},
         "# sprites for level 1\n\n   # indented comment\n--name one ../a.bmp\r\n\t\n--name two \"b c.png\"\r\n",
         false,
         {words({"--name", "one", "a.bmp"}), words({"--name", "two", "sub/b c.png"})}},
        {"double quotes keep spaces in labels and file names",
         {},
         "--name \"my sprite\" --target c-bit \"b c.png\"\n\"--name=x y\" ../a.bmp\n",
         false,
         {words({"--name", "my sprite", "--target", "c-bit", "sub/b c.png"}), words({"--name", "x y", "a.bmp"})}},
        {"command-line options are defaults that each line may override",
         words({"--target", "c-bit", "--mode", "tcp", "--rect", "1,1,2,3"}),
         "--name a ../a.bmp\n--name b --target ruputer --rect -1,0,4,12 \"b c.png\"\n--name c --mode mmp a.png\n",
         false,
         {words({"--target", "c-bit", "--mode", "tcp", "--rect", "1,1,2,3", "--name", "a", "a.bmp"}),
          words({"--mode", "tcp", "--rect", "-1,0,4,12", "--name", "b", "sub/b c.png"}),
          words({"--target", "c-bit", "--rect", "1,1,2,3", "--name", "c", "sub/a.png"})}},
        {"the same image twice, with two boxes",
         {},
         "--name whole ../a.bmp\n--name part --rect 1,2,3,4 ../a.bmp\n--name other a.png\n",
         false,
         {words({"--name", "whole", "a.bmp"}), words({"--name", "part", "--rect", "1,2,3,4", "a.bmp"}),
          words({"--name", "other", "sub/a.png"})}},
        {"labels from file names unless a line names its own",
         words({"--name-from-file"}),
         "../a.bmp\n\"b c.png\"\n--name mine a.png\n",
         false,
         {words({"--name", "a", "a.bmp"}), words({"--name", "b_c", "sub/b c.png"}),
          words({"--name", "mine", "sub/a.png"})}},
        {"single quotes and backslashes keep spaces as a shell's do; nothing is expanded",
         {},
         "--name 'my sprite' 'b c.png'\n--name \"\\$HOME\"\\ 2 b\\ c.png\n--name '*' ../a.bmp\n",
         false,
         {words({"--name", "my sprite", "sub/b c.png"}), words({"--name", "$HOME 2", "sub/b c.png"}),
          words({"--name", "*", "a.bmp"})}},
        {"a mask on the command line holds for every line that gives none",
         words({"--mask", "opaque"}),
         "--name one ../a.bmp\n--name two --mask none \"b c.png\"\n--name three --mask transparent a.png\n",
         false,
         {words({"--mask", "opaque", "--name", "one", "a.bmp"}), words({"--name", "two", "sub/b c.png"}),
          words({"--mask", "transparent", "--name", "three", "sub/a.png"})}},
        {"standard input: paths are relative to the working folder",
         words({"--mode", "tcp"}),
         "--name first \"sub/b c.png\"\n--name second a.bmp\n",
         true,
         {words({"--mode", "tcp", "--name", "first", "sub/b c.png"}),
          words({"--mode", "tcp", "--name", "second", "a.bmp"})}},
    };
    for (const JobCase& c : cases) {
        SCOPED_TRACE(c.rule);
        // Command-line options come before --jobs; the third row shows them acting as defaults
        // that each job line may override.
        QStringList args = c.options;
        args << QStringLiteral("--jobs");
        QByteArray input;
        // "-" names standard input as the job source; paths in it are then relative to the working
        // folder rather than to sub.
        if (c.fromStdin) {
            args << QStringLiteral("-");
            input = c.jobs;
        } else {
            writeFile(QStringLiteral("sub/list.jobs"), c.jobs);
            args << QStringLiteral("sub/list.jobs");
        }
        const Outcome batch = run(args, input);
        EXPECT_EQ(batch.exitCode, 0) << batch.err.toStdString();
        // Labels an assembler refuses (the quoting rows use some) get their warning; nothing else is said.
        for (const QByteArray& line : batch.err.split('\n')) {
            EXPECT_TRUE(line.isEmpty() || line.contains("an assembler will refuse the label")) << line.toStdString();
        }
        // Both sides are compared as std::string so a mismatch prints as readable text.
        EXPECT_EQ(batch.out.toStdString(), singles(c.singles).toStdString());
    }
}

// Three IMAGE arguments in one call with no job file. The expected labels show a space becoming
// "_" and a leading digit gaining a "_" before it: "9 lives" gives "_9_lives".
TEST_F(CliBatch, SeveralImagesTakeTheirLabelsFromTheirFileNames) {
    saveImage(QStringLiteral("9 lives.bmp"), 2, 2, 3);
    const Outcome batch = run(words({"--name-from-file", "--target", "c-bit", "sub/b c.png", "a.bmp", "9 lives.bmp"}));
    EXPECT_EQ(batch.exitCode, 0) << batch.err.toStdString();
    EXPECT_EQ(batch.out.toStdString(), singles({words({"--target", "c-bit", "--name", "b_c", "sub/b c.png"}),
                                                words({"--target", "c-bit", "--name", "a", "a.bmp"}),
                                                words({"--target", "c-bit", "--name", "_9_lives", "9 lives.bmp"})})
                                           .toStdString());
}

// One refused run. A null jobs leaves sub/list.jobs as an earlier row wrote it; only rows that use
// --jobs on that path give their own text.
struct BatchFailure {
    const char* rule;
    QStringList args;
    QByteArray jobs; // written to sub/list.jobs when not null
    int exitCode;
    std::vector<const char*> mentions; // what the one error line must name
};

// Any failure leaves stdout empty, an existing --output and --depfile as they were, and says on one
// line where and why.
TEST_F(CliBatch, AnyFailureWritesNothingAndNamesTheLineOrArgument) {
    // Rows split exit status 2 for malformed lines or arguments from 1 for missing files and
    // exceeded bounds. In the bound rows, the 9000-byte name passes 8192, and twenty "--mode tcp "
    // give 40 words, past 32. Two 16384 x 16384 boxes reach exactly 536870912 cells, so the 1 x 1
    // third box is the one named. "#" plus 8192 bytes is one past the bound. A 20-byte line plus
    // 300000 comment lines of 17 bytes is 5100020 bytes, past 4194304.
    const BatchFailure failures[] = {
        {"a bad line in the middle",
         words({"--jobs", "sub/list.jobs"}),
         "--name one ../a.bmp\n# fine so far\n--name two --mode cmyk a.png\n--name three a.png\n",
         2,
         {"sub/list.jobs:3", "--mode"}},
        {"two images on one line",
         words({"--jobs", "sub/list.jobs"}),
         "--name one ../a.bmp\n--name two a.png ../a.bmp\n",
         2,
         {"sub/list.jobs:2", "IMAGE"}},
        {"a missing image on the last line",
         words({"--jobs", "sub/list.jobs"}),
         "--name one ../a.bmp\n--name two missing.bmp\n",
         1,
         {"sub/list.jobs:2", "sub/missing.bmp"}},
        {"duplicate labels from --name-from-file in a job file",
         words({"--jobs", "sub/list.jobs", "--name-from-file"}),
         "a.png\n\"b c.png\"\n../a.bmp\n",
         2,
         {"sub/list.jobs:1", "sub/list.jobs:3", "'a'"}},
        {"duplicate labels from --name-from-file among IMAGE arguments",
         words({"--name-from-file", "a.bmp", "sub/b c.png", "sub/a.png"}),
         nullptr,
         2,
         {"a.bmp", "sub/a.png", "'a'"}},
        {"one label for several images", words({"a.bmp", "sub/a.png"}), nullptr, 2, {"a.bmp", "sub/a.png", "Name"}},
        {"a missing job file", words({"--jobs", "nowhere.jobs"}), nullptr, 1, {"nowhere.jobs"}},
        {"a job file without conversions", words({"--jobs", "sub/list.jobs"}), "# nothing yet\n\n", 2, {"list.jobs"}},
        {"IMAGE arguments beside --jobs", words({"--jobs", "sub/list.jobs", "a.bmp"}), "../a.bmp\n", 2, {"--jobs"}},
        {"--preview beside --jobs: one file cannot show every box",
         words({"--jobs", "sub/list.jobs", "--preview", "out.png"}),
         "--name one ../a.bmp\n--name two a.png\n",
         2,
         {"--preview", "--jobs"}},
        {"a quote left open",
         words({"--jobs", "sub/list.jobs"}),
         "--name one ../a.bmp\n--name 'two a.png\n",
         2,
         {"sub/list.jobs:2", "quote"}},
        {"a line longer than a job line may be",
         words({"--jobs", "sub/list.jobs"}),
         "--name one ../a.bmp\n--name " + QByteArray(9000, 'x') + " a.png\n",
         1,
         {"sub/list.jobs:2", "8192"}},
        // A job file past any of its bounds is exit status 1, as every input past a bound is.
        {"more words than a job line may hold",
         words({"--jobs", "sub/list.jobs"}),
         "--name one ../a.bmp\n" + QByteArray("--mode tcp ").repeated(20) + "a.png\n",
         1,
         {"sub/list.jobs:2", "32"}},
        {"more lines than one run converts",
         words({"--jobs", "sub/list.jobs"}),
         QByteArray("a.png\n").repeated(65537),
         1,
         {"sub/list.jobs:65537", "65536"}},
        {"boxes of more cells than one run converts, refused before any is converted",
         words({"--jobs", "sub/list.jobs"}),
         "--name one --rect 0,0,16384,16384 a.png\n--name two --rect 0,0,16384,16384 a.png\n--name three --rect "
         "0,0,1,1 a.png\n",
         1,
         {"sub/list.jobs:3", "536870913", "536870912"}},
        {"a comment line one byte past the bound",
         words({"--jobs", "sub/list.jobs"}),
         "--name one ../a.bmp\n#" + QByteArray(8192, 'x') + "\n",
         1,
         {"sub/list.jobs:2", "8192"}},
        {"a job file larger than a job file may be",
         words({"--jobs", "sub/list.jobs"}),
         "--name one ../a.bmp\n" + QByteArray("# a comment line\n").repeated(300000),
         1,
         {"sub/list.jobs", "4194304"}},
    };
    // The CR LF ending lets the comparison catch a rewrite that changed line ends, not only one
    // that changed the text.
    const QByteArray before("previous text\r\n");
    for (const BatchFailure& f : failures) {
        SCOPED_TRACE(f.rule);
        // A row with null jobs writes no job file here.
        if (!f.jobs.isNull()) {
            writeFile(QStringLiteral("sub/list.jobs"), f.jobs);
        }
        // Both files are rewritten for every row, so each row's own run is what the checks after
        // the loop judge.
        writeFile(QStringLiteral("out.s"), before);
        writeFile(QStringLiteral("out.d"), before);
        const QStringList toFiles = f.args + words({"--output", "out.s", "--depfile", "out.d"});
        // Each row runs twice: first to standard output, then with --output and --depfile
        // appended, so the refusal must hold either way.
        for (const QStringList& args : {f.args, toFiles}) {
            const Outcome batch = run(args);
            EXPECT_EQ(batch.exitCode, f.exitCode);
            EXPECT_TRUE(batch.out.isEmpty()) << batch.out.toStdString();
            // Exactly one newline in standard error: the whole error fits on one line.
            EXPECT_EQ(batch.err.count('\n'), 1) << batch.err.toStdString();
            for (const char* mention : f.mentions) {
                EXPECT_TRUE(batch.err.contains(mention)) << mention << " in " << batch.err.toStdString();
            }
        }
        EXPECT_EQ(readFile(QStringLiteral("out.s")), before);
        EXPECT_EQ(readFile(QStringLiteral("out.d")), before);
    }
}

// A job file at its bounds reads, and a byte-order mark an editor puts first is no word of the line.
TEST_F(CliBatch, JobFilesAtTheirBoundsAndWithAByteOrderMarkRead) {
    // Every row below must convert just the one line, whatever else the file holds.
    const QByteArray expected = singles({words({"--name", "one", "a.bmp"})});
    // The first row's comment line is "#" plus 8191 bytes, exactly 8192. The second row keeps 8192
    // bytes before the LF by counting its CR. The last two rows start the file with the byte-order
    // mark, once before a comment and once before the conversion line itself.
    const QByteArray cases[] = {
        "--name one ../a.bmp\n#" + QByteArray(8191, 'x') + "\n",
        "--name one ../a.bmp\r\n#" + QByteArray(8190, 'x') + "\r\n",
        "\xEF\xBB\xBF# a comment first\n--name one ../a.bmp\n",
        "\xEF\xBB\xBF--name one ../a.bmp\n",
    };
    for (const QByteArray& jobs : cases) {
        // The first 30 bytes identify the row; the long rows would flood the trace.
        SCOPED_TRACE(jobs.left(30).toStdString());
        writeFile(QStringLiteral("sub/list.jobs"), jobs);
        const Outcome batch = run(words({"--jobs", "sub/list.jobs"}));
        EXPECT_EQ(batch.exitCode, 0) << batch.err.toStdString();
        EXPECT_EQ(batch.out, expected);
    }
}

TEST_F(CliBatch, DepfileNamesTheOutputAndEveryFileReadEscapedForMake) {
    saveImage(QStringLiteral("sub/cost $5 #2.bmp"), 2, 2, 4);
    writeFile(QStringLiteral("sub/list.jobs"),
              "--name a ../a.bmp\n--name b \"b c.png\"\n--name c \"cost $5 #2.bmp\"\n--name d ../a.bmp\n");
    struct DepfileCase {
        QStringList args;
        const char* rule;
    };
    const DepfileCase cases[] = {
        {words({"--jobs", "sub/list.jobs", "--output", "my out.s", "--depfile", "out.d"}),
         "my\\ out.s: \\\n sub/list.jobs \\\n sub/../a.bmp \\\n sub/b\\ c.png \\\n sub/cost\\ $$5\\ \\#2.bmp\n"},
        // With standard output the dependency file is its own target: a rule that makes both still reruns.
        {words({"--name-from-file", "--depfile", "out.d", "a.bmp", "sub/b c.png"}),
         "out.d: \\\n a.bmp \\\n sub/b\\ c.png\n"},
    };
    for (const DepfileCase& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        // Removing the file first keeps the previous case's output from passing for this one.
        QFile::remove(path(QStringLiteral("out.d")));
        const Outcome batch = run(c.args);
        EXPECT_EQ(batch.exitCode, 0) << batch.err.toStdString();
        EXPECT_EQ(readFile(QStringLiteral("out.d")).toStdString(), c.rule);
    }
    // Output to a file whose name holds a space must match the single calls as standard output
    // would.
    EXPECT_EQ(readFile(QStringLiteral("my out.s")).toStdString(),
              singles({words({"--name", "a", "a.bmp"}), words({"--name", "b", "sub/b c.png"}),
                       words({"--name", "c", "sub/cost $5 #2.bmp"}), words({"--name", "d", "a.bmp"})})
                  .toStdString());
}

// A label an assembler refuses is written as given, with one warning line naming it; the exit
// status stays 0. The rule itself has its own table in the engine's tests.
TEST_F(CliBatch, RefusedLabelWarnsOnceAndIsWrittenAsGiven) {
    // label is what must appear in the output followed by its separator; mentions is text the one
    // warning line must contain.
    struct Case {
        const char* rule;
        std::vector<const char*> args;
        const char* label;    // as the text holds it
        const char* mentions; // in the warning line; nullptr: no warning
    };
    const Case cases[] = {
        {"a label the assembler takes says nothing", {"--name", "Spr_1.a$b?", "a.bmp"}, "Spr_1.a$b?", nullptr},
        {"a leading digit and a space", {"--name", "9 my sprite", "a.bmp"}, "9 my sprite", "starts with a digit"},
        {"a space", {"--name", "my sprite", "a.bmp"}, "my sprite", "a space at byte 3"},
        {"a hyphen", {"--name", "my-sprite", "a.bmp"}, "my-sprite", "'-' at byte 3"},
        {"C-Bit names its size labels too",
         {"--target", "c-bit", "--name", "my sprite", "a.bmp"},
         "my sprite",
         "'my sprite_w', 'my sprite_h'"},
        {"one warning names the mask block's labels beside the block's",
         {"--target", "c-bit", "--mask", "opaque", "--name", "my sprite", "a.bmp"},
         "my sprite",
         "labels 'my sprite', 'my sprite_w', 'my sprite_h', 'my sprite_mask', 'my sprite_mask_w', "
         "'my sprite_mask_h': it holds a space at byte 3"},
        {"an empty label's mask label is taken", {"--mask", "opaque", "--name", "", "a.bmp"}, "", "label '': it is"},
        {"a name made from the file name is always taken", {"--name-from-file", "sub/b c.png"}, "b_c", nullptr},
    };
    for (const Case& c : cases) {
        QStringList args;
        for (const char* arg : c.args) {
            args << QString::fromUtf8(arg);
        }
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.exitCode, 0) << c.rule;
        // The C-Bit target writes its label followed by the separator in the first literal, the
        // others by a colon; either way the label is written unchanged.
        EXPECT_TRUE(
            outcome.out.contains(QByteArray(c.label) + (args.contains(QStringLiteral("c-bit")) ? "	;" : ":")))
            << c.rule << ": " << outcome.out.left(60).toStdString();
        if (c.mentions == nullptr) {
            EXPECT_EQ(outcome.err.toStdString(), "") << c.rule;
            continue;
        }
        // A warned label gives one line, prefixed with the image argument, here a.bmp.
        EXPECT_EQ(outcome.err.count('\n'), 1) << c.rule << ": " << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.startsWith("trimconv-cli: warning: a.bmp: an assembler will refuse the label"))
            << c.rule << ": " << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(c.mentions)) << c.rule << ": " << outcome.err.toStdString();
    }
}

// A Ruputer header holds width - 1 and height - 1 in two hexadecimal digits: a larger box keeps its
// wrapped text and gets one warning line, naming the block in a batch.
TEST_F(CliBatch, WrappedRuputerSizeWarnsOnceAndKeepsTheText) {
    // A 257 x 1 box has width - 1 = 256, which two hex digits wrap to 0x00. A 256 x 256 box gives
    // 255 = 0xFF, which fits.
    saveImage(QStringLiteral("wide.bmp"), 257, 1, 5);
    saveImage(QStringLiteral("square.bmp"), 256, 256, 6);

    const Outcome wide = run(words({"wide.bmp"}));
    EXPECT_EQ(wide.exitCode, 0);
    // Width 257 and height 1 give 256 and 0, both shown as 0x00.
    EXPECT_TRUE(wide.out.startsWith("Name:\r\n\t.byte\t0x00,0x00\r\n")) << wide.out.left(40).toStdString();
    EXPECT_EQ(wide.err.count('\n'), 1) << wide.err.toStdString();
    EXPECT_TRUE(wide.err.startsWith("trimconv-cli: warning: wide.bmp:")) << wide.err.toStdString();
    EXPECT_TRUE(wide.err.contains("257 x 1")) << wide.err.toStdString();

    // These runs stay silent: the square fits, the C-Bit target has no such header, and a 256 x
    // 256 box fits even though it starts at -1.
    for (const QStringList& quiet : {words({"square.bmp"}), words({"--target", "c-bit", "wide.bmp"}),
                                     words({"--rect", "-1,0,256,256", "wide.bmp"})}) {
        const Outcome run1 = run(quiet);
        EXPECT_EQ(run1.exitCode, 0);
        EXPECT_EQ(run1.err.toStdString(), "") << quiet.join(QLatin1Char(' ')).toStdString();
    }
    // Here the height wraps instead: a 1 x 257 box gives 0 and 256, so the header again reads
    // 0x00,0x00.
    const Outcome tall = run(words({"--rect", "0,0,1,257", "square.bmp"}));
    EXPECT_TRUE(tall.out.startsWith("Name:\r\n\t.byte\t0x00,0x00\r\n")) << tall.out.left(40).toStdString();
    EXPECT_EQ(tall.err.count('\n'), 1) << tall.err.toStdString();

    writeFile(QStringLiteral("list.jobs"), "--name w wide.bmp\n--name s square.bmp\n--name t --rect 0,0,1,300 "
                                           "square.bmp\n--name c --target c-bit wide.bmp\n");
    const Outcome batch = run(words({"--jobs", "list.jobs"}));
    EXPECT_EQ(batch.exitCode, 0);
    EXPECT_EQ(batch.out, singles({words({"--name", "w", "wide.bmp"}), words({"--name", "s", "square.bmp"}),
                                  words({"--name", "t", "--rect", "0,0,1,300", "square.bmp"}),
                                  words({"--name", "c", "--target", "c-bit", "wide.bmp"})}));
    // trimmed drops the final newline, so the split yields just the warning lines.
    const QList<QByteArray> lines = batch.err.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << batch.err.toStdString();
    EXPECT_TRUE(lines[0].contains("list.jobs:1") && lines[0].contains("'w'")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("list.jobs:3") && lines[1].contains("'t'")) << lines[1].toStdString();

    // A run of frames shares one size: its one warning names the run, not only its first frame.
    writeFile(QStringLiteral("frames.jobs"), "--name f --rect 0,0,771,1 --frame-size 257,1 wide.bmp\n--name s "
                                             "square.bmp\n--name g --rect 0,0,257,1 --frame-size 257,1 wide.bmp\n");
    const Outcome frames = run(words({"--jobs", "frames.jobs"}));
    EXPECT_EQ(frames.exitCode, 0);
    // One line per run names its labels and the job line, not one per frame.
    EXPECT_EQ(frames.err.toStdString(),
              "trimconv-cli: warning: frames.jobs:1: wide.bmp (labels 'f_0' … 'f_2'): the box is 257 x 1 pixels, but "
              "the Ruputer header holds width - 1 and height - 1 in two hexadecimal digits: it says 0x00,0x00\n"
              "trimconv-cli: warning: frames.jobs:3: wide.bmp (label 'g_0'): the box is 257 x 1 pixels, but the "
              "Ruputer header holds width - 1 and height - 1 in two hexadecimal digits: it says 0x00,0x00\n");
}

} // namespace
