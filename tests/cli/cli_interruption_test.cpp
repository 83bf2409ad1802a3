// A run cut short, as a separate process: out of memory, a reader that goes away, a signal. Each
// ends with at most one line, and leaves no file it did not finish, named or temporary.
#include "cli_process_runner.h"
#include "cli_scratch_folder.h"
#include "cli_words.h"
#include "temporary_files.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <utility>

namespace {

// The signals the temporary files promise to handle.
constexpr int kRemovingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGXCPU};

using clitest::kText;

// A box whose Ruputer TCP text is about 3 MB, more than a FIFO holds, so the writer waits for its reader.
const QStringList kLargeBox = words({"--mode", "tcp", "--rect", "0,0,2000,2000"});

class CliInterruption : public clitest::ScratchFolder {
protected:
    // Runs `script` in the scratch folder with sh, "$0" being trimconv-cli.
    Outcome shell(const QString& script) const {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral(TRIMCONV_CLI_PATH)});
        Outcome outcome;
        if (!process.waitForFinished(120000)) {
            ADD_FAILURE() << "the script did not finish: " << script.toStdString();
            process.kill();
            process.waitForFinished();
            return outcome;
        }
        outcome.exitCode = process.exitCode();
        outcome.out = process.readAllStandardOutput();
        outcome.err = process.readAllStandardError();
        return outcome;
    }

    // Starts trimconv-cli writing into the FIFO "pipe", which this test holds open for reading, and
    // returns once the run waits for the FIFO to be read: its text is complete and the depfile not
    // yet in place.
    void startWritingIntoAFifo(QProcess& process, int& reader, const QStringList& more = {}) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
        reader = ::open(QFile::encodeName(path("pipe")).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(TRIMCONV_CLI_PATH),
                      kLargeBox + words({"--output", "pipe", "--depfile", "out.d"}) + more + words({"a.bmp"}));
        ASSERT_TRUE(process.waitForStarted());
        pollfd ready{reader, POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 60000), 1) << "nothing reached the FIFO";
        // The FIFO's buffer fills, and the writer waits.
        for (int i = 0; i < 100 && process.state() == QProcess::Running; ++i) {
            char state = '?';
            QFile stat(QStringLiteral("/proc/%1/stat").arg(process.processId()));
            if (stat.open(QIODevice::ReadOnly)) {
                const QByteArray fields = stat.readAll();
                state = fields.at(fields.lastIndexOf(')') + 2);
            }
            if (state == 'S') {
                break;
            }
            ::usleep(20000);
        }
    }

    QStringList before() const { return {QStringLiteral("a.bmp"), QStringLiteral("pipe")}; }
};

// A run that needs more memory than it may have says so on one line, exit status 1, and leaves
// neither its output nor a temporary file.
TEST_F(CliInterruption, OutOfMemoryIsOneLineAndLeavesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#else
    // A 33 MB C-Bit block of 4096 x 12504 cells: decoding it and making its picture takes more than
    // the limit leaves once the program has started.
    const QByteArray line = "\tdb\t" + QByteArray("0A5h,").repeated(15) + "0A5h\n";
    const QByteArray text = "external\tM\t; Xsize = 4096  Ysize = 12504\nM_w\tequ\t 4096\nM_h\tequ\t 12504\nM:\n" +
                            line.repeated(4096 * 12504 / 8 / 16);
    ASSERT_TRUE(testsupport::writeFile(path("big.s"), text));
    // A 16384 x 16384 one-bit PNG of 55 KB, which decodes to a picture of 1 GiB.
    QImage wide(16384, 16384, QImage::Format_Mono);
    wide.fill(1);
    ASSERT_TRUE(wide.save(path("wide.png")));
    wide = QImage();
    const QStringList present = entries();
    const std::pair<const char*, const char*> runs[] = {
        {"\"$0\" --mode tcp --output out.s wide.png", "wide.png: not enough memory for the decoded image"},
        {"\"$0\" --decode --output out.png big.s", "not enough memory to finish the run; nothing was written"}};
    for (const auto& [run, message] : runs) {
        SCOPED_TRACE(run);
        const Outcome result = shell(QStringLiteral("ulimit -v 150000 && exec ") + QLatin1String(run));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.toStdString(), std::string("trimconv-cli: ") + message + "\n");
        EXPECT_EQ(entries(), present);
    }
#endif
}

// A block's text goes to the output as it is made, never held whole, and its preview is written a
// row at a time: the largest box's 403 MB of TCP text and its 256 MiB preview are written under a
// limit that leaves a fraction of either.
TEST_F(CliInterruption, TheLargestTextAndPreviewAreWrittenWithinAFractionOfTheirSize) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#else
    const Outcome result = shell(QStringLiteral(
        "ulimit -v 150000 && exec \"$0\" --rect 0,0,16384,16384 --mode tcp --preview out.png --output out.s a.bmp"));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(QFileInfo(path("out.s")).size(), 402653213);
    // The header only: the picture is past Qt's default allocation limit.
    const QImageReader preview(path("out.png"));
    EXPECT_EQ(preview.size(), QSize(16384, 16384));
    EXPECT_EQ(preview.imageFormat(), QImage::Format_Grayscale8);
#endif
}

// A FIFO's reader that stops reading fails the run with one line; the dependency file is not
// written, and no temporary file stays.
TEST_F(CliInterruption, AReaderThatGoesAwayIsOneLineAndLeavesNothing) {
    QProcess process;
    int reader = -1;
    startWritingIntoAFifo(process, reader);
    char some[100];
    EXPECT_GT(::read(reader, some, sizeof some), 0);
    ::close(reader);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardError().toStdString(),
              "trimconv-cli: pipe: cannot write: nothing reads from it any more\n");
    EXPECT_EQ(entries(), before());
}

// Standard output closed early, as `| head` closes it, ends the run quietly; nothing is left behind.
TEST_F(CliInterruption, StandardOutputClosedEarlyEndsQuietly) {
    const Outcome result = shell(QStringLiteral("{ \"$0\" --mode tcp --rect 0,0,2000,2000 --depfile out.d a.bmp; "
                                                "echo $? > status; } | head -c 10 > head.out"));
    EXPECT_EQ(result.err.toStdString(), "");
    QFile status(path("status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    EXPECT_EQ(status.readAll().trimmed(), "1");
    EXPECT_EQ(readFile("head.out"), QByteArray(kText).left(10));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("head.out"), QStringLiteral("status")}));
}

// SIGTERM, SIGINT, SIGHUP, SIGQUIT and SIGXCPU end the run as they would, and no temporary file
// stays: outputs are unnamed until they are complete, and a name given for the rename is removed.
TEST_F(CliInterruption, SignalsLeaveNoTemporaryFile) {
    for (const int signal : kRemovingSignals) {
        SCOPED_TRACE(signal);
        QProcess process;
        int reader = -1;
        startWritingIntoAFifo(process, reader);
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), signal), 0);
        ASSERT_TRUE(process.waitForFinished(60000));
        ::close(reader);
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(process.exitCode(), signal); // ended by that very signal
        EXPECT_EQ(process.readAllStandardError().toStdString(), "");
        EXPECT_EQ(entries(), before());
        QFile::remove(path("pipe"));
    }
}

// Where a temporary file has a name, the signal handler removes it before the signal ends the
// program: async-signal-safe, so it runs whatever the program was doing.
TEST(TemporaryFiles, ASignalRemovesEveryRegisteredFileAndEndsTheProgram) {
    // Forked as it stands ("fast"), so the child registers the very files this test made.
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const int signal : kRemovingSignals) {
        SCOPED_TRACE(signal);
        const std::string kept = QFile::encodeName(dir.filePath(QStringLiteral("kept"))).toStdString();
        const std::string first = QFile::encodeName(dir.filePath(QStringLiteral(".out.s.1"))).toStdString();
        const std::string second = QFile::encodeName(dir.filePath(QStringLiteral(".out.d.1"))).toStdString();
        for (const std::string& name : {kept, first, second}) {
            ASSERT_TRUE(testsupport::writeFile(QFile::decodeName(name.c_str()), "x"));
        }
        EXPECT_EXIT(
            {
                trimconv::handleSignals();
                const int done = trimconv::registerTemporary(kept);
                (void)trimconv::registerTemporary(first);
                (void)trimconv::registerTemporary(second);
                trimconv::forgetTemporary(done); // renamed into place: it stays
                std::raise(signal);
            },
            testing::KilledBySignal(signal), "");
        EXPECT_TRUE(QFile::exists(QFile::decodeName(kept.c_str())));
        EXPECT_FALSE(QFile::exists(QFile::decodeName(first.c_str())));
        EXPECT_FALSE(QFile::exists(QFile::decodeName(second.c_str())));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // SIGQUIT and SIGXCPU dump core by default: none in the scratch folders the tests list.
    const struct rlimit noCore { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &noCore);
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
