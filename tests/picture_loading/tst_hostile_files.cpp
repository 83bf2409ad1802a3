// Files that end early or ask for more memory and time than any picture deserves: each gives
// its reason, and decoding it stays within the memory bound. A window system (offscreen), as in
// the window program, so compressed vector pictures are unpacked too.
#include "cli_load_messages.h"
#include "image_files.h"
#include "picture_frames.h"
#include "picture_loading.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

using namespace trimconv;
using namespace trimconv::image_files;

namespace {

// What every file must stay within while it is decoded.
constexpr long kMemoryBoundKiB = 2'500'000'000L / 1024;

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image) ? out : QByteArray();
}

// A picture with detail everywhere, so every encoder spreads its data over the whole file.
QImage noise(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            state = state * 1664525U + 1013904223U;
            image.setPixel(x, y, state >> 8);
        }
    }
    return image;
}

// One run and an end of line for each of four rows, then the end mark.
QByteArray plainRuns() {
    QByteArray runs;
    for (int y = 0; y < 4; ++y) {
        runs.append("\x04\x01\x00\x00", 4);
    }
    runs.append("\x00\x01", 2);
    return runs;
}

// Three rows of runs, then a jump one pixel right and a run of three on the last row.
QByteArray runsWithAJump() {
    QByteArray runs;
    for (int y = 0; y < 3; ++y) {
        runs.append("\x04\x01\x00\x00", 4);
    }
    runs.append("\x00\x02\x01\x00\x03\x01\x00\x01", 8);
    return runs;
}

// An 8-bit run-length BMP of 4 x 4 with two colours. `offset` is where the header says its pixels
// start; 0 puts it right after the colour table.
QByteArray rleBmp(const QByteArray& runs = plainRuns(), quint32 offset = 0) {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("BM", 2);
    s << quint32(14 + 40 + 8 + runs.size()) << quint32(0) << quint32(offset != 0 ? offset : 14 + 40 + 8);
    s << quint32(40) << qint32(4) << qint32(4) << quint16(1) << quint16(8) << quint32(1) << quint32(runs.size())
      << qint32(2835) << qint32(2835) << quint32(2) << quint32(0);
    s.writeRawData("\0\0\0\0\xff\xff\xff\0", 8);
    s.writeRawData(runs.constData(), static_cast<int>(runs.size()));
    return out;
}

struct Outcome {
    QString error;
    long peakKiB = -1;
};

// Loads in a child process, this program started again with --load PATH, so a file that takes
// gigabytes cannot take them from the test, and the child's peak memory is its own. Spawned, not
// forked: a fork of this threaded process may inherit a lock held by another thread.
Outcome loadInChild(const QString& path, bool everyFrame = false) {
    int channel[2];
    if (pipe(channel) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray file = QFile::encodeName(path);
    char* const argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(everyFrame ? "--frames" : "--load"),
                          const_cast<char*>(file.constData()), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(channel[1]);
    QByteArray error;
    char buffer[512];
    for (ssize_t n; spawned == 0 && (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        error.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {};
    }
    return {QString::fromUtf8(error), usage.ru_maxrss};
}

} // namespace

class HostileFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir.isValid()); }

    void refusedWithinTheMemoryBound_data();
    void refusedWithinTheMemoryBound();
    void cutShort_data();
    void cutShort();
    void cutShortFailsTheCommandLine();
    void memoryRunningOutInsideTheDecoderIsSaid_data();
    void memoryRunningOutInsideTheDecoderIsSaid();

private:
    QTemporaryDir dir;
};

void HostileFilesTest::refusedWithinTheMemoryBound_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("everyFrame");
    for (const ImageFile& file : hostileFiles()) {
        QTest::newRow(qPrintable(file.name)) << file.name << file.bytes << file.error << file.everyFrame;
    }
}

void HostileFilesTest::refusedWithinTheMemoryBound() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(bool, everyFrame);
    const QString path = dir.filePath(name);
    QVERIFY(writeFile(path, bytes));
    const Outcome outcome = loadInChild(path, everyFrame);
    QVERIFY2(outcome.peakKiB >= 0, "the child process failed");
    QCOMPARE(outcome.error, error);
    QVERIFY2(outcome.peakKiB < kMemoryBoundKiB, qPrintable(QString::number(outcome.peakKiB) + " KiB"));
}

void HostileFilesTest::cutShort_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("whole");
    QTest::addColumn<qsizetype>("kept"); // bytes left of the whole file

    const QImage picture = noise(64);
    const QByteArray bmp = encoded(picture, "bmp");
    // The case that converted its missing rows as white and reported success.
    QTest::newRow("BMP rows cut short") << "rows.bmp" << bmp << qsizetype{300};
    QTest::newRow("BMP missing its last byte") << "byte.bmp" << bmp << bmp.size() - 1;
    QTest::newRow("run-length BMP without its end") << "rle.bmp" << rleBmp() << rleBmp().size() - 6;
    // A value or a jump the file lacks would be read from memory Qt never set.
    QTest::newRow("run-length BMP cut inside a jump")
        << "jump.bmp" << rleBmp(runsWithAJump()) << qsizetype{14 + 40 + 8 + 15};
    // Qt reads the pixels from the end of the colour table when the header points inside it.
    QTest::newRow("run-length BMP whose pixels start inside its colours, cut inside a run")
        << "inside.bmp" << rleBmp(plainRuns(), 14 + 40) << qsizetype{14 + 40 + 8 + 13};
    const QByteArray png = encoded(picture, "png");
    QTest::newRow("PNG cut inside its data") << "cut.png" << png << png.size() / 2;
    QTest::newRow("PNG without its end chunk") << "end.png" << png << png.size() - 12;
    const QByteArray jpeg = encoded(picture, "jpeg");
    QTest::newRow("JPEG cut inside its scan") << "cut.jpg" << jpeg << jpeg.size() / 2;
    QTest::newRow("JPEG without its end mark") << "end.jpg" << jpeg << jpeg.size() - 2;
    const QByteArray gifFile = gif(64);
    QTest::newRow("GIF cut inside its picture") << "cut.gif" << gifFile << gifFile.size() / 2;
    const QByteArray webpFile = encoded(picture, "webp");
    QTest::newRow("WebP cut inside its picture") << "cut.webp" << webpFile << webpFile.size() / 2;
    // Qt's XBM reader fills the rows a short file lacks with white and reports success.
    const QByteArray xbm = encoded(picture, "xbm");
    QTest::newRow("XBM cut inside its values") << "cut.xbm" << xbm << xbm.size() / 2;
    QTest::newRow("XBM without its last value") << "last.xbm" << xbm << xbm.lastIndexOf("0x");
}

void HostileFilesTest::cutShort() {
    QFETCH(QString, name);
    QFETCH(QByteArray, whole);
    QFETCH(qsizetype, kept);
    QVERIFY(!whole.isEmpty());
    // The whole file opens: what fails below is the cut alone.
    const QString wholePath = dir.filePath("whole-" + name);
    QVERIFY(writeFile(wholePath, whole));
    const LoadedPicture complete = loadPicture(wholePath);
    QVERIFY2(complete.ok(), qPrintable(loadErrorText(complete.error.value_or(LoadError{}))));

    const QString path = dir.filePath(name);
    QVERIFY(writeFile(path, whole.left(kept)));
    const LoadedPicture picture = loadPicture(path);
    QVERIFY(!picture.ok());
    QCOMPARE(loadErrorText(picture.error.value_or(LoadError{})),
             QStringLiteral("the image data is incomplete: the file ends before its pixels are complete"));
}

void HostileFilesTest::cutShortFailsTheCommandLine() {
    const QByteArray bmp = encoded(noise(64), "bmp");
    const QString path = dir.filePath("cut.bmp");
    QVERIFY(writeFile(path, bmp.left(300)));
    QProcess cli;
    cli.start(QStringLiteral(TRIMCONV_CLI), {"--rect", "0,0,4,4", path});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 1);
    QVERIFY(cli.readAllStandardOutput().isEmpty());
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()).trimmed(),
             QStringLiteral("trimconv-cli: %1: the image data is incomplete: the file ends before its pixels are "
                            "complete")
                 .arg(path));
}

// Memory that runs out while a file decodes is out of memory, not damaged data or a picture with no
// pixels: libwebp keeps a lossless picture whole beside the image it writes, so with room for the
// image and not for its own copy the decode fails inside libwebp; an animation's canvas that cannot
// be made fails every frame the same way.
void HostileFilesTest::memoryRunningOutInsideTheDecoderIsSaid_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("limitKb");
    QTest::addColumn<QStringList>("options");
    // The program takes far less than 500 MB of address space before the 1 GiB image.
    QTest::newRow("lossless WebP of 16384²") << webp(16384, false) << 1600000 << QStringList();
    // A canvas of 16000² (1024 MB) has no room under 1000 MB whatever the program takes besides.
    QTest::newRow("animated WebP on a 16000² canvas, every frame")
        << animatedWebp(16000, 4, 2) << 1000000 << QStringList{"--image-frame", "all"};
    QTest::newRow("animated WebP on a 16000² canvas, as a picture")
        << animatedWebp(16000, 4, 2) << 1000000 << QStringList();
}

void HostileFilesTest::memoryRunningOutInsideTheDecoderIsSaid() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than any limit leaves");
#else
    QFETCH(QByteArray, file);
    QFETCH(int, limitKb);
    QFETCH(QStringList, options);
    const QString path = dir.filePath("large.webp");
    QVERIFY(writeFile(path, file));
    QProcess cli;
    cli.start(QStringLiteral("sh"),
              QStringList{"-c", QStringLiteral(R"(ulimit -v %1 && exec "$0" --rect 0,0,1,1 "$@")").arg(limitKb),
                          QStringLiteral(TRIMCONV_CLI)} +
                  options + QStringList{path});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()).trimmed(),
             QStringLiteral("trimconv-cli: %1: not enough memory for the decoded image").arg(path));
    QCOMPARE(cli.exitCode(), 1);
    QVERIFY(cli.readAllStandardOutput().isEmpty());
#endif
}

int main(int argc, char* argv[]) {
    const QGuiApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--load") == 0) {
        // The child of loadInChild: the reason on standard output, empty when the file opens.
        const LoadedPicture picture = loadPicture(QFile::decodeName(argv[2]));
        std::fputs(picture.error ? loadErrorText(*picture.error).toUtf8().constData() : "", stdout);
        return 0;
    }
    if (argc == 3 && qstrcmp(argv[1], "--frames") == 0) {
        // The same for every frame in turn: the first reason.
        PictureFrames frames(QFile::decodeName(argv[2]));
        std::optional<LoadError> error = frames.error();
        for (int k = 0; !error && k < frames.count(); ++k) {
            error = frames.frame(k).picture.error;
        }
        std::fputs(error ? loadErrorText(*error).toUtf8().constData() : "", stdout);
        return 0;
    }
    HostileFilesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hostile_files.moc"
