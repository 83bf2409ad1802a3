// Frames on the command line: a grid over a box and the frames of an animated file, each block
// what a single conversion of that frame writes; their usage errors, warning, preview sheet and
// bounds. In process through runCli.
#include "cli_in_process.h"
#include "image_files.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

using trimconv::image_files::animatedGif;
using trimconv::image_files::GifFrame;
using trimconv::image_files::gifOfFrames;

namespace {

// 23 x 17 of colours spread over every threshold, with transparent and half-transparent pixels for
// the mask and the backdrop.
QImage sheetPicture() {
    QImage image(23, 17, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A grey level that changes from pixel to pixel without a simple ramp. For example, at
            // (1,1) it is 37 + 91 + 13 = 141.
            const int v = (x * 37 + y * 91 + x * y * 13) % 256;
            // Pixels where x + 2y is a multiple of 7 are fully transparent, such as (0,0) and
            // (3,2). Of the rest, those where x * y is a multiple of 5 are half transparent, such
            // as (0,1). All other pixels are opaque.
            const int alpha = (x + 2 * y) % 7 == 0 ? 0 : ((x * y) % 5 == 0 ? 128 : 255);
            // Red is v, green is 3v mod 256 and blue is 255 - v, so the three channels differ. At
            // v = 141 the pixel is (141, 167, 114).
            image.setPixel(x, y, qRgba(v, (v * 3) % 256, 255 - v, alpha));
        }
    }
    return image;
}

// Turns a list of C strings, read as UTF-8, into the QStringList that runCli takes. It lets option
// sets be written as plain string literals.
QStringList words(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* word : list) {
        out << QString::fromUtf8(word);
    }
    return out;
}

// Fixture for every test below: each test gets the 23 x 17 picture of sheetPicture written as a
// PNG, with its path in sheet, which the tests pass as the IMAGE to convert.
class CliFrames : public CliFiles {
protected:
    void SetUp() override {
        // The base set-up runs before sheet is written, since write belongs to the base fixture.
        CliFiles::SetUp();
        sheet = write(QStringLiteral("sheet.png"), testsupport::encodedImage(sheetPicture(), "png"));
    }
    // A run that must succeed; its text.
    QByteArray text(const QStringList& args) {
        // EXPECT_EQ does not stop the test, so a failed run still returns its output for the
        // caller's comparison. The failure message names the arguments and the run's standard
        // error.
        const Outcome run = runCli(args);
        EXPECT_EQ(run.exitCode, 0) << args.join(QLatin1Char(' ')).toStdString() << ": " << run.err.toStdString();
        return run.out;
    }
    QString sheet;
};

// One frame grid, with the box it covers. It is used both to work out the expected boxes and to
// build the matching command-line options.
struct Grid {
    const char* rule;
    int x, y, width, height; // the box; width 0: no --rect, the whole picture
    int frameWidth, frameHeight, gapX, gapY;
    // True lists frames column by column, false lists them row by row.
    bool columns;
    int count; // 0: every whole frame
};

// The frames' boxes worked out here from the grid's definition, one frame at a time.
std::vector<QRect> frameBoxes(const Grid& grid, int pictureWidth, int pictureHeight) {
    // A width of 0 stands for no --rect, and the box is then the whole picture.
    const QRect box =
        grid.width == 0 ? QRect(0, 0, pictureWidth, pictureHeight) : QRect(grid.x, grid.y, grid.width, grid.height);
    std::vector<QRect> across;
    std::vector<QRect> rows;
    std::vector<int> xs;
    std::vector<int> ys;
    // A column starts at each step of frame width plus gap for as long as a whole frame still
    // fits. Partial frames at the edge are dropped. Over the whole 23 x 17 picture with 5 x 4
    // frames, the columns start at 0, 5, 10 and 15, since 20 + 5 passes 23. The rows start at 0,
    // 4, 8 and 12, which makes 16 frames.
    for (int x = box.x(); x + grid.frameWidth <= box.x() + box.width(); x += grid.frameWidth + grid.gapX) {
        xs.push_back(x);
    }
    for (int y = box.y(); y + grid.frameHeight <= box.y() + box.height(); y += grid.frameHeight + grid.gapY) {
        ys.push_back(y);
    }
    std::vector<QRect> frames;
    // With columns the outer loop runs over x, so frames go down each column before moving right.
    // For the count-of-4 columns case (6 x 5 frames, gap 1) the frames are (0,0), (0,6), (0,12)
    // and then (7,0).
    if (grid.columns) {
        for (const int x : xs) {
            for (const int y : ys) {
                frames.emplace_back(x, y, grid.frameWidth, grid.frameHeight);
            }
        }
    } else {
        for (const int y : ys) {
            for (const int x : xs) {
                frames.emplace_back(x, y, grid.frameWidth, grid.frameHeight);
            }
        }
    }
    // The order is settled first, so the count keeps the first frames in that order.
    if (grid.count > 0) {
        frames.resize(static_cast<std::size_t>(grid.count));
    }
    return frames;
}

// Formats two integers as "a,b", the form --frame-size and --frame-gap take.
QString pair(int a, int b) {
    return QStringLiteral("%1,%2").arg(a).arg(b);
}

// Only settings that differ from no option at all are sent. A box of width 0 sends no --rect, a
// zero gap sends no --frame-gap, rows send no --frame-order, and a count of 0 sends no
// --frame-count. The comparison therefore also checks what the CLI assumes when those options are
// absent.
QStringList gridOptions(const Grid& grid) {
    QStringList args;
    if (grid.width != 0) {
        args << QStringLiteral("--rect")
             << QStringLiteral("%1,%2,%3,%4").arg(grid.x).arg(grid.y).arg(grid.width).arg(grid.height);
    }
    args << QStringLiteral("--frame-size") << pair(grid.frameWidth, grid.frameHeight);
    if (grid.gapX != 0 || grid.gapY != 0) {
        args << QStringLiteral("--frame-gap") << pair(grid.gapX, grid.gapY);
    }
    if (grid.columns) {
        args << QStringLiteral("--frame-order") << QStringLiteral("columns");
    }
    if (grid.count > 0) {
        args << QStringLiteral("--frame-count") << QString::number(grid.count);
    }
    return args;
}

// All grids are laid over the 23 x 17 picture. As an example, the box from column -1 (26 x 20 at
// -1,-2, 9 x 8 frames, row gap 3) gives columns at -1 and 8 and rows at -2 and 9. That makes four
// frames, some reaching past the picture's edges.
const Grid kGrids[] = {
    {"whole picture, frames fill it but for the edges", 0, 0, 0, 0, 5, 4, 0, 0, false, 0},
    {"gaps between frames, rows first", 1, 2, 21, 14, 4, 3, 2, 1, false, 0},
    {"gaps between frames, columns first", 1, 2, 21, 14, 4, 3, 2, 1, true, 0},
    {"a count stops the rows early", 0, 0, 23, 17, 6, 5, 1, 1, false, 5},
    {"a count stops the columns early", 0, 0, 23, 17, 6, 5, 1, 1, true, 4},
    {"a count of every whole frame", 0, 0, 6, 4, 3, 2, 0, 0, false, 4},
    {"one-pixel frames", 3, 3, 4, 3, 1, 1, 0, 0, false, 0},
    {"one-pixel frames with gaps, in columns", 0, 0, 7, 5, 1, 1, 2, 1, true, 0},
    {"a box from column -1 and past the picture", -1, -2, 26, 20, 9, 8, 0, 3, false, 0},
    {"one frame", 4, 4, 12, 9, 12, 9, 0, 0, false, 0},
    {"a frame taller than it is wide, 8 rows a band apart", 2, 0, 18, 17, 3, 17, 0, 0, false, 0},
};

// Option sets each grid is tried under: both targets, both modes, dithers, tones, masks,
// transparency and inversion.
const std::initializer_list<const char*> kSettings[] = {
    {"--target", "ruputer", "--mode", "mmp"},
    {"--target", "ruputer", "--mode", "tcp"},
    {"--target", "c-bit", "--mode", "mmp"},
    {"--target", "c-bit", "--mode", "tcp", "--mask", "opaque"},
    {"--mode", "tcp", "--dither", "floyd-steinberg", "--tone", "luma"},
    {"--target", "c-bit", "--dither", "atkinson", "--transparent", "black", "--invert"},
    {"--mode", "tcp", "--dither", "ordered", "--mask", "transparent"},
};

// Every grid in every target and mode, with preparations and masks: the text is the single
// conversions of the frames' boxes, labelled NAME_k, one after another.
TEST_F(CliFrames, AGridWritesEachFrameAsItsSingleConversion) {
    // The 23 x 17 passed to frameBoxes must match sheetPicture, or the expected boxes would not be
    // the ones the CLI computes.
    for (const Grid& grid : kGrids) {
        const std::vector<QRect> boxes = frameBoxes(grid, 23, 17);
        // A grid with no frames would compare two empty outputs and prove nothing.
        ASSERT_FALSE(boxes.empty()) << grid.rule;
        for (const auto& settings : kSettings) {
            const QStringList options = words(settings);
            SCOPED_TRACE(std::string(grid.rule) + " / " + options.join(QLatin1Char(' ')).toStdString());
            QByteArray expected;
            // Each box is converted on its own with --rect and the label walk_k. Their texts are
            // joined in frame order to give what the single grid run must print.
            for (std::size_t k = 0; k < boxes.size(); ++k) {
                const QRect& b = boxes[k];
                expected +=
                    text(options +
                         QStringList{QStringLiteral("--rect"),
                                     QStringLiteral("%1,%2,%3,%4").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height()),
                                     QStringLiteral("--name"), QStringLiteral("walk_%1").arg(k), sheet});
            }
            // The grid run uses the label walk, so its frames must come out labelled walk_0,
            // walk_1 and so on, to match the single runs.
            EXPECT_EQ(text(options + gridOptions(grid) +
                           QStringList{QStringLiteral("--name"), QStringLiteral("walk"), sheet}),
                      expected);
        }
    }
}

// The same grids on job lines, each line's options over the command line's.
TEST_F(CliFrames, JobLinesTakeFrameOptionsWithTheCommandLineAsDefaults) {
    // Line a keeps the command line's --frame-size 4,4 over its own --rect. Line b replaces the
    // size and adds an order and a count. Line c keeps 4,4 and adds a gap.
    const QString jobs = write(QStringLiteral("frames.jobs"),
                               "--name a --rect 0,0,12,8 sheet.png\n"
                               "--name b --frame-size 2,2 --frame-order columns --frame-count 3 sheet.png\n"
                               "--name c --frame-gap 1,0 sheet.png\n");
    // The expected text is each job line run as a command line with its inherited options written
    // out, joined in job-file order.
    const QByteArray expected =
        text({QStringLiteral("--name"), QStringLiteral("a"), QStringLiteral("--rect"), QStringLiteral("0,0,12,8"),
              QStringLiteral("--frame-size"), QStringLiteral("4,4"), sheet}) +
        text({QStringLiteral("--name"), QStringLiteral("b"), QStringLiteral("--frame-size"), QStringLiteral("2,2"),
              QStringLiteral("--frame-order"), QStringLiteral("columns"), QStringLiteral("--frame-count"),
              QStringLiteral("3"), sheet}) +
        text({QStringLiteral("--name"), QStringLiteral("c"), QStringLiteral("--frame-size"), QStringLiteral("4,4"),
              QStringLiteral("--frame-gap"), QStringLiteral("1,0"), sheet});
    EXPECT_EQ(text({QStringLiteral("--frame-size"), QStringLiteral("4,4"), QStringLiteral("--jobs"), jobs}), expected);
}

// One refused invocation with its expected exit status and standard error.
struct Refused {
    const char* rule;
    std::initializer_list<const char*> args; // IMAGE is sheet.png in the folder; "JOBS" is the job file
    int status;
    // The message alone: the loop below adds the "trimconv-cli: " prefix and the final newline
    // before comparing.
    const char* line; // the whole standard error
};

// Every frame option's usage error, on the command line and on a job line: one line, the status,
// nothing written.
TEST_F(CliFrames, FrameUsageErrorsAreOneLineAndWriteNothing) {
    // Job files and images used by the cases below. They are written up front because the cases
    // name them only through the JOBS and GIF placeholders.
    write(QStringLiteral("frames.jobs"), "--frame-gap 1,1 --name x sheet.png\n");
    // The grid on the second line labels its frames walk_0, walk_1 and so on. Its walk_1 meets the
    // plain block on the first line.
    write(QStringLiteral("labels.jobs"), "--name walk_1 sheet.png\n--name walk --frame-size 4,4 sheet.png\n");
    // The grid on the first line has no --name, so its frames take the default labels starting
    // with Name_0. The third line's file frames start with Name_0 too.
    write(QStringLiteral("twice.jobs"),
          "--frame-size 4,4 sheet.png\n--name x sheet.png\n--image-frame all sheet.png\n");
    write(QStringLiteral("mask.jobs"), "--frame-size 4,4 --mask opaque sheet.png\n--name Name_3_mask sheet.png\n");
    // A 2 x 2 GIF of one frame covering the whole picture. The case asking for frame 1 must be
    // told the file has only frame 0.
    write(QStringLiteral("walk.gif"), animatedGif(2, 2, {{0, 0, 2, 2, 1, -1, 0, {0, 1, 2, 3}}}));
    // C-Bit defines NAME_w and NAME_h beside every label: a clash with them is a clash.
    write(QStringLiteral("sizes.jobs"), "--name A --frame-size 8,8 sheet.png\n--name A_0_w sheet.png\n");
    write(QStringLiteral("plain.jobs"), "--name A sheet.png\n--name A_h sheet.png\n");
    // A 512 x 512 box of 1 x 1 frames holds 262144 frames, far past the run's 65536.
    write(QStringLiteral("many.jobs"), "--rect 0,0,512,512 --frame-size 1,1 sheet.png\n");
    // 241 one-pixel frames. With rows of 16 the preview needs 16 rows of cells 65535 + 1 tall, and
    // 16 x 65536 - 1 = 1048575 pixels is too tall for a PNG.
    write(QStringLiteral("many.gif"),
          animatedGif(1, 1, std::vector<GifFrame>(241, GifFrame{0, 0, 1, 1, 1, -1, 0, {1}})));
    // A second picture the same as the sheet. Two 256 x 129 boxes of 1 x 1 frames give 33024
    // frames each, 66048 together, which passes 65536 only when both are counted.
    QFile::copy(sheet, dir.filePath(QStringLiteral("other.png")));
    // Status 2 cases are refused on the options alone. Status 1 cases are refused only after the
    // GIF is read. In the sheet sizes, a column of 4096 frames of 1 x 65535 fills 256 rows of 16.
    // That gives 256 x 65536 - 1 = 16777215 pixels of height, and 16 x 2 - 1 = 31 pixels of width.
    const Refused cases[] = {
        {"a gap without a frame size", {"--frame-gap", "1,1", "IMAGE"}, 2, "--frame-gap needs --frame-size"},
        {"an order without a frame size", {"--frame-order", "rows", "IMAGE"}, 2, "--frame-order needs --frame-size"},
        {"a count without a frame size", {"--frame-count", "2", "IMAGE"}, 2, "--frame-count needs --frame-size"},
        {"a frame width of 0",
         {"--frame-size", "0,4", "IMAGE"},
         2,
         "--frame-size: width and height must be at least 1, got '0,4'"},
        {"a frame height of 0",
         {"--frame-size", "4,0", "IMAGE"},
         2,
         "--frame-size: width and height must be at least 1, got '4,0'"},
        {"a frame size that is no pair",
         {"--frame-size", "4", "IMAGE"},
         2,
         "--frame-size: expected two integers W,H, got '4'"},
        {"a count of 0",
         {"--frame-size", "4,4", "--frame-count", "0", "IMAGE"},
         2,
         "--frame-count: the count must be at least 1, got '0'"},
        {"a count that is no number",
         {"--frame-size", "4,4", "--frame-count", "all", "IMAGE"},
         2,
         "--frame-count: expected an integer, got 'all'"},
        {"a negative gap",
         {"--frame-size", "4,4", "--frame-gap", "0,-1", "IMAGE"},
         2,
         "--frame-gap: gaps must be 0 or more, got '0,-1'"},
        {"an unknown order",
         {"--frame-size", "4,4", "--frame-order", "diagonal", "IMAGE"},
         2,
         "--frame-order: unknown frame-order 'diagonal'; use rows or columns"},
        {"every frame of the file with a frame grid",
         {"--frame-size", "4,4", "--image-frame", "all", "IMAGE"},
         2,
         "--image-frame all does not go with --frame-size"},
        {"a frame number that is negative",
         {"--image-frame", "-1", "IMAGE"},
         2,
         "--image-frame: expected a frame number from 0, or all, got '-1'"},
        {"a frame wider than the box",
         {"--rect", "0,0,8,8", "--frame-size", "9,8", "IMAGE"},
         2,
         "--frame-size: no 9 x 8 frame fits the 8 x 8 box"},
        {"a frame larger than the whole picture",
         {"--frame-size", "24,1", "IMAGE"},
         2,
         "sheet.png: --frame-size: no 24 x 1 frame fits the 23 x 17 box"},
        {"a count past the frames the box holds",
         {"--rect", "0,0,8,8", "--frame-size", "4,4", "--frame-count", "5", "IMAGE"},
         2,
         "--frame-count: the 8 x 8 box holds 4 frames of 4 x 4, not 5"},
        {"a count past the one frame the box holds",
         {"--rect", "0,0,8,8", "--frame-size", "8,8", "--frame-count", "2", "IMAGE"},
         2,
         "--frame-count: the 8 x 8 box holds 1 frame of 8 x 8, not 2"},
        {"a count past the grid over the whole picture",
         {"--frame-size", "4,4", "--frame-count", "21", "IMAGE"},
         2,
         "sheet.png: --frame-count: the 23 x 17 box holds 20 frames of 4 x 4, not 21"},
        {"a gap on a job line with no frame size",
         {"--jobs", "JOBS/frames.jobs"},
         2,
         "JOBS/frames.jobs:1: --frame-gap needs --frame-size"},
        {"a frame label given by another block too",
         {"--jobs", "JOBS/labels.jobs"},
         2,
         "label 'walk_1' given twice, by JOBS/labels.jobs:1 and by JOBS/labels.jobs:2; use --name or "
         "--name-from-file"},
        {"the same frame label from a grid and from a file's frames",
         {"--jobs", "JOBS/twice.jobs"},
         2,
         "label 'Name_0' given twice, by JOBS/twice.jobs:1 and by JOBS/twice.jobs:3; use --name or "
         "--name-from-file"},
        {"a frame's mask label given by a plain block",
         {"--jobs", "JOBS/mask.jobs"},
         2,
         "label 'Name_3_mask' given twice, by JOBS/mask.jobs:1 (its mask block) and by JOBS/mask.jobs:2; use --name "
         "or --name-from-file"},
        {"a C-Bit frame's size symbol given as a label",
         {"--target", "c-bit", "--jobs", "JOBS/sizes.jobs"},
         2,
         "label 'A_0_w' given twice, by JOBS/sizes.jobs:1 and by JOBS/sizes.jobs:2; use --name or "
         "--name-from-file"},
        {"a C-Bit block's size symbol given as a label",
         {"--target", "c-bit", "--jobs", "JOBS/plain.jobs"},
         2,
         "label 'A_h' given twice, by JOBS/plain.jobs:1 and by JOBS/plain.jobs:2; use --name or "
         "--name-from-file"},
        {"more frames over a --rect than a run converts, asked for by the options alone",
         {"--rect", "0,0,16384,16384", "--frame-size", "1,1", "IMAGE"},
         2,
         "--frame-size: the 16384 x 16384 box holds 268435456 frames of 1 x 1; one run makes at most 65536 "
         "conversions"},
        {"frames past a run's conversions",
         {"--rect", "0,0,257,256", "--frame-size", "1,1", "IMAGE"},
         2,
         "--frame-size: the 257 x 256 box holds 65792 frames of 1 x 1; one run makes at most 65536 conversions"},
        {"frames past a run's conversions on a job line",
         {"--jobs", "JOBS/many.jobs"},
         2,
         "JOBS/many.jobs:1: --frame-size: the 512 x 512 box holds 262144 frames of 1 x 1; one run makes at most "
         "65536 conversions"},
        {"IMAGEs whose frames together pass a run's conversions",
         {"--name-from-file", "--rect", "0,0,256,129", "--frame-size", "1,1", "IMAGE", "JOBS/other.png"},
         2,
         "2 IMAGEs of 33024 frames each make 66048 conversions; one run makes at most 65536"},
        {"a preview sheet taller than a PNG holds, asked for by the options alone",
         {"--rect", "-32768,-32768,4096,65535", "--frame-size", "1,65535", "--preview", "JOBS/p.png", "IMAGE"},
         2,
         "--preview: 4096 frames of 1 x 65535 make a sheet of 31 x 16777215 pixels; a PNG file holds at most "
         "1000000 a side"},
        {"a preview sheet of a file's frames taller than a PNG holds",
         {"--rect", "-32768,-32768,1,65535", "--image-frame", "all", "--preview", "JOBS/p.png", "JOBS/many.gif"},
         1,
         "--preview: 241 frames of 1 x 65535 make a sheet of 31 x 1048575 pixels; a PNG file holds at most "
         "1000000 a side"},
        {"a frame the file does not have",
         {"--image-frame", "1", "GIF"},
         1,
         "GIF: there is no frame 1; the file has 1 frame (0 to 0)"},
    };
    // No refused case may create this file. It stays absent because the runs that succeed are
    // given other outputs.
    const QString output = dir.filePath(QStringLiteral("out.s"));
    // A plain label that frame labels only start with is no clash.
    const QString apart = write(QStringLiteral("apart.jobs"), "--name walk sheet.png\n--name walk --frame-size 4,4 "
                                                              "sheet.png\n");
    EXPECT_EQ(runCli({QStringLiteral("--jobs"), apart}).exitCode, 0);
    // Ruputer defines no size symbols: the same labels are no clash there.
    for (const char* jobs : {"sizes.jobs", "plain.jobs"}) {
        // These runs write to apart.s, so out.s still does not exist when the refused cases check
        // for it.
        EXPECT_EQ(runCli({QStringLiteral("--output"), dir.filePath(QStringLiteral("apart.s")), QStringLiteral("--jobs"),
                          dir.filePath(QString::fromLatin1(jobs))})
                      .exitCode,
                  0)
            << jobs;
    }
    // IMAGE is replaced before the other placeholders. JOBS is replaced with the folder, so
    // JOBS/other.png is the copy made above. GIF is replaced with the one-frame walk.gif.
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.rule);
        QStringList args{QStringLiteral("--output"), output};
        for (const char* word : c.args) {
            QString w = QString::fromUtf8(word);
            w.replace(QLatin1String("IMAGE"), sheet).replace(QLatin1String("JOBS"), dir.path());
            w.replace(QLatin1String("GIF"), dir.filePath(QStringLiteral("walk.gif")));
            args << w;
        }
        const Outcome run = runCli(args);
        QString line = QString::fromUtf8(c.line);
        // Messages name files by the paths they were given, so the expected line gets the same
        // full paths as the arguments.
        line.replace(QLatin1String("sheet.png"), sheet)
            .replace(QLatin1String("JOBS"), dir.path())
            .replace(QLatin1String("GIF"), dir.filePath(QStringLiteral("walk.gif")));
        EXPECT_EQ(run.exitCode, c.status);
        EXPECT_EQ(run.err.toStdString(), "trimconv-cli: " + line.toStdString() + "\n");
        EXPECT_TRUE(run.out.isEmpty());
        // Refused runs leave no output file and no preview behind, even in the cases that asked
        // for p.png.
        EXPECT_FALSE(QFile::exists(output));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("p.png"))));
    }
}

// A box the frames do not fill converts its whole frames and says what is left, once.
TEST_F(CliFrames, ABoxNotFilledExactlyWarnsOnceOfWhatIsLeft) {
    // Warning cases over the 23 x 17 sheet. For 11 x 8 frames with row gap 1, the columns start at
    // 0 and 11, using 22 of 23 pixels. The rows start at 0 and 9, and 9 + 8 = 17 fills the height,
    // so only a column is left. For 23 x 4 frames with row gap 1, the rows start at 0, 5 and 10,
    // using 14 pixels, so 3 rows are left. For 11 x 17 frames with column gap 1, 12 + 11 = 23
    // fills the width exactly.
    const struct {
        std::initializer_list<const char*> grid;
        const char* left; // empty: no warning
    } cases[] = {
        {{"--frame-size", "5,4"},
         "frames of 5 x 4 do not fill the 23 x 17 box; left over: 3 pixel columns at the right "
         "and 1 pixel row at the bottom"},
        // The whole grid's 16 frames, counted: the left-over cells are still a surprise.
        {{"--frame-size", "5,4", "--frame-count", "16"},
         "frames of 5 x 4 do not fill the 23 x 17 box; left over: 3 pixel columns at the right "
         "and 1 pixel row at the bottom"},
        // Fewer frames than the grid holds are taken on purpose: what is left is meant to be.
        {{"--frame-size", "5,4", "--frame-count", "15"}, ""},
        {{"--frame-size", "5,4", "--frame-count", "1"}, ""},
        {{"--frame-size", "11,17", "--frame-gap", "1,0"}, ""},
        {{"--frame-size", "11,8", "--frame-gap", "0,1"},
         "frames of 11 x 8 do not fill the 23 x 17 box; left over: 1 "
         "pixel column at the right"},
        {{"--frame-size", "23,4", "--frame-gap", "0,1"},
         "frames of 23 x 4 do not fill the 23 x 17 box; left over: 3 "
         "pixel rows at the bottom"},
    };
    for (const auto& c : cases) {
        const Outcome run = runCli(words(c.grid) + QStringList{sheet});
        SCOPED_TRACE(c.left);
        EXPECT_EQ(run.exitCode, 0);
        // An empty left means standard error must be empty. Otherwise it holds exactly one warning
        // line naming the sheet.
        const QString expected =
            *c.left == '\0' ? QString()
                            : QStringLiteral("trimconv-cli: warning: %1: %2\n").arg(sheet, QString::fromUtf8(c.left));
        EXPECT_EQ(run.err.toStdString(), expected.toStdString());
    }
}

// A label an assembler refuses warns once for all the frames it labels; the frames are written.
TEST_F(CliFrames, ARefusedFrameLabelWarnsOnce) {
    // 11 x 8 frames give columns at 0 and 11 and rows at 0 and 8, so four frames labelled 'my
    // walk_0' to 'my walk_3'. Each label holds the space, yet only the first frame's label is
    // warned of. The box warning for the left-over column and row follows it.
    const Outcome run = runCli({QStringLiteral("--name"), QStringLiteral("my walk"), QStringLiteral("--frame-size"),
                                QStringLiteral("11,8"), sheet});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err.toStdString(),
              QStringLiteral("trimconv-cli: warning: %1: an assembler will refuse the label 'my walk_0': it holds a "
                             "space at byte 3 (labels take ASCII letters, digits, _ . $ and ?, and do not start with "
                             "a digit); written as given\n"
                             "trimconv-cli: warning: %1: frames of 11 x 8 do not fill the 23 x 17 box; left over: 1 "
                             "pixel column at the right and 1 pixel row at the bottom\n")
                  .arg(sheet)
                  .toStdString());
    // Four mentions of the label prefix in the output, matching the four frames that are still
    // written.
    EXPECT_EQ(run.out.count("my walk_"), 4);
}

// Several frames' preview: each frame's own preview at (k mod 16)(W + 1), (k / 16)(H + 1), fully
// transparent between them.
TEST_F(CliFrames, APreviewOfSeveralFramesIsASheetOfTheirPreviews) {
    const QString sheetPreview = dir.filePath(QStringLiteral("sheet-preview.png"));
    const QString one = dir.filePath(QStringLiteral("one.png"));
    // Without a mask option and with --mask opaque, so the sheet is checked with both alpha
    // sources.
    for (const char* mask : {"", "opaque"}) {
        SCOPED_TRACE(mask);
        QStringList options{QStringLiteral("--mode"), QStringLiteral("tcp")};
        if (*mask != '\0') {
            options << QStringLiteral("--mask") << QString::fromUtf8(mask);
        }
        // 17 one-pixel-gapped frames of 2 x 3: two rows of the sheet.
        ASSERT_EQ(runCli(options + QStringList{QStringLiteral("--frame-size"), QStringLiteral("2,3"),
                                               QStringLiteral("--frame-gap"), QStringLiteral("0,1"),
                                               QStringLiteral("--frame-count"), QStringLiteral("17"),
                                               QStringLiteral("--preview"), sheetPreview, sheet})
                      .exitCode,
                  0);
        const QImage picture(sheetPreview);
        // Sixteen cells of 2 + 1 pixels across, less the last gap, is 47. Two cells of 3 + 1 down,
        // less the last gap, is 7.
        ASSERT_EQ(picture.size(), QSize(16 * 3 - 1, 2 * 4 - 1));
        EXPECT_TRUE(picture.hasAlphaChannel());
        // Marks each sheet pixel that some frame's preview covers. Zero stands for uncovered, and
        // every pixel starts that way.
        QImage covered(picture.size(), QImage::Format_ARGB32);
        covered.fill(0);
        for (int k = 0; k < 17; ++k) {
            // The frame's place in the picture, 11 frames to a row, 2 pixels across and 4 pixels
            // down between frames. Frame 16 is at (10,4).
            const int x = (k % 11) * 2;
            const int y = (k / 11) * 4;
            ASSERT_EQ(runCli(options + QStringList{QStringLiteral("--rect"), QStringLiteral("%1,%2,2,3").arg(x).arg(y),
                                                   QStringLiteral("--preview"), one, sheet})
                          .exitCode,
                      0);
            // Each frame's own preview comes from a separate run with --rect over the same place.
            // It is what its cell on the sheet must hold.
            const QImage frame = QImage(one).convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(frame.size(), QSize(2, 3));
            // Its place on the sheet, 16 cells to a row, 3 pixels across and 4 down. Frame 16
            // starts the second row at (0,4).
            const int left = (k % 16) * 3;
            const int top = (k / 16) * 4;
            for (int fy = 0; fy < 3; ++fy) {
                for (int fx = 0; fx < 2; ++fx) {
                    const QRgb got = picture.pixel(left + fx, top + fy);
                    const QRgb want = frame.pixel(fx, fy);
                    EXPECT_EQ(qAlpha(got), qAlpha(want)) << k << " " << fx << "," << fy;
                    // Grey is compared only where the frame's own preview is not fully
                    // transparent. Alpha is compared everywhere.
                    if (qAlpha(want) != 0) {
                        EXPECT_EQ(qGray(got), qGray(want)) << k << " " << fx << "," << fy;
                    }
                    covered.setPixel(left + fx, top + fy, 0xffffffff);
                }
            }
        }
        // Every pixel no cell covered, such as the one-pixel gaps and the 15 empty cells of the
        // second row, must be fully transparent.
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (covered.pixel(x, y) == 0) {
                    EXPECT_EQ(qAlpha(picture.pixel(x, y)), 0) << x << "," << y;
                }
            }
        }
    }
}

// Frames count as conversions against the run's bound, at the bound and one past it.
TEST_F(CliFrames, FramesCountAsConversions) {
    // A 257 x 256 picture, one column wider than a box of exactly 65536 one-pixel frames.
    const QString big =
        write(QStringLiteral("big.png"), testsupport::encodedImage(QImage(257, 256, QImage::Format_RGB32), "png"));
    // A 256 x 256 box gives 65536 frames. The last default label, Name_65535, shows that all of
    // them were converted.
    const Outcome atBound = runCli({QStringLiteral("--rect"), QStringLiteral("0,0,256,256"),
                                    QStringLiteral("--frame-size"), QStringLiteral("1,1"), big});
    EXPECT_EQ(atBound.exitCode, 0) << atBound.err.toStdString();
    EXPECT_TRUE(atBound.out.contains("Name_65535:"));
    // Without --rect the box is the whole picture: 257 x 256 = 65792 frames. The refusal has exit
    // code 1 and a message unlike the --rect case in the usage-error table.
    const Outcome past = runCli({QStringLiteral("--frame-size"), QStringLiteral("1,1"), big});
    EXPECT_EQ(past.exitCode, 1);
    EXPECT_EQ(past.err.toStdString(),
              QStringLiteral("trimconv-cli: %1: more than 65536 conversions, the most one run makes\n")
                  .arg(big)
                  .toStdString());
    EXPECT_TRUE(past.out.isEmpty());
}

// A small animation: partial frames, every disposal, transparency.
QByteArray walkGif() {
    // Builds one frame with a delay of 10. When the frame has a transparent index, every fifth
    // pixel (i = 0, 5, 10, and so on) uses it. The other pixels cycle through indices 0 to 3 by
    // (3i + seed) mod 4, so with seed 1, pixel 1 gets index 0.
    const auto frame = [](int x, int y, int w, int h, int disposal, int transparent, int seed) {
        GifFrame f{x, y, w, h, disposal, transparent, 10, {}};
        for (int i = 0; i < w * h; ++i) {
            f.indices.push_back(
                static_cast<unsigned char>(i % 5 == 0 && transparent >= 0 ? transparent : (i * 3 + seed) % 4));
        }
        return f;
    };
    // A 9 x 7 animation of six frames. Only the first and the fourth start at the corner. The
    // others cover part of the picture, so what shows depends on the frames before them.
    return animatedGif(9, 7,
                       {frame(0, 0, 9, 7, 1, -1, 0), frame(2, 1, 4, 3, 2, 3, 1), frame(1, 2, 6, 4, 3, 3, 2),
                        frame(0, 0, 3, 7, 0, 2, 3), frame(5, 3, 4, 4, 1, -1, 1), frame(3, 0, 2, 2, 2, 0, 2)});
}

// Every frame of a file, and one chosen frame, are the single conversions of each frame's picture
// (written here as PNGs of what ImageMagick's -coalesce composes).
TEST_F(CliFrames, FramesOfAFileAreTheConversionsOfEachFramePicture) {
    const QByteArray gif = walkGif();
    // The GIF is written into the folder, and the frame PNGs are written beside it.
    const QString walk = write(QStringLiteral("walk.gif"), gif);
    const QDir folder = QFileInfo(walk).dir();
    QProcess convert;
    // ImageMagick composes each frame over the ones before it with -coalesce. PNG32 keeps an alpha
    // channel in every file, and frame%d numbers the files from 0.
    convert.start(QStringLiteral("convert"),
                  {walk, QStringLiteral("-coalesce"), "PNG32:" + folder.filePath(QStringLiteral("frame%d.png"))});
    ASSERT_TRUE(convert.waitForFinished(60000) && convert.exitCode() == 0)
        << "ImageMagick's convert (scripts/install-deps.sh installs it)";
    QStringList framePaths;
    // Collects frame0.png, frame1.png and so on, stopping at the first number with no file.
    for (int k = 0; QFileInfo::exists(folder.filePath(QStringLiteral("frame%1.png").arg(k))); ++k) {
        framePaths << folder.filePath(QStringLiteral("frame%1.png").arg(k));
    }
    // One composed picture per GIF frame, six in all.
    ASSERT_EQ(framePaths.size(), 6);
    for (const auto& settings : kSettings) {
        // Every run, single or all frames, crops the same box that leaves a 1-pixel border of the
        // 9 x 7 picture. The crop applies to each frame's picture.
        const QStringList options = words(settings) + QStringList{QStringLiteral("--rect"), QStringLiteral("1,1,7,5")};
        SCOPED_TRACE(options.join(QLatin1Char(' ')).toStdString());
        QByteArray expected;
        // The expected text is each composed PNG converted alone with the label walk_k, joined in
        // frame order.
        for (int k = 0; k < framePaths.size(); ++k) {
            expected +=
                text(options + QStringList{QStringLiteral("--name"), QStringLiteral("walk_%1").arg(k), framePaths[k]});
        }
        EXPECT_EQ(text(options + QStringList{QStringLiteral("--image-frame"), QStringLiteral("all"),
                                             QStringLiteral("--name"), QStringLiteral("walk"), walk}),
                  expected);
        // One chosen frame keeps the plain label; a grid over it labels its frames.
        EXPECT_EQ(text(options + QStringList{QStringLiteral("--image-frame"), QStringLiteral("3"), walk}),
                  text(options + QStringList{framePaths[3]}));
        // A grid over frame 4 must match the same grid over that frame's composed PNG, labels
        // included.
        EXPECT_EQ(text(options + QStringList{QStringLiteral("--image-frame"), QStringLiteral("4"),
                                             QStringLiteral("--frame-size"), QStringLiteral("3,2"), walk}),
                  text(options + QStringList{QStringLiteral("--frame-size"), QStringLiteral("3,2"), framePaths[4]}));
    }
    // Frame 0 is the picture as it opens without the option.
    EXPECT_EQ(text({QStringLiteral("--image-frame"), QStringLiteral("0"), walk}), text({walk}));
}

// Pages of one file may differ in size: converted whole, each page keeps its own; a preview sheet,
// whose places are all one size, is refused before anything is written.
TEST_F(CliFrames, PagesOfDifferentSizesKeepTheirOwn) {
    // A two-page TIFF from ImageMagick: a 4 x 4 page, then a 100 x 60 page.
    const QString pages = dir.filePath(QStringLiteral("pages.tif"));
    QProcess convert;
    convert.start(QStringLiteral("convert"),
                  {QStringLiteral("-size"), QStringLiteral("4x4"), QStringLiteral("gradient:black-white"),
                   QStringLiteral("-size"), QStringLiteral("100x60"), QStringLiteral("gradient:white-black"), pages});
    ASSERT_TRUE(convert.waitForFinished(60000) && convert.exitCode() == 0)
        << "ImageMagick's convert (scripts/install-deps.sh installs it)";
    QByteArray expected;
    // Each page is converted alone by number with its own label p_k. A run over all pages must
    // print the same text, at each page's own size.
    for (int k = 0; k < 2; ++k) {
        expected += text({QStringLiteral("--image-frame"), QString::number(k), QStringLiteral("--name"),
                          QStringLiteral("p_%1").arg(k), pages});
    }
    EXPECT_EQ(text({QStringLiteral("--image-frame"), QStringLiteral("all"), QStringLiteral("--name"),
                    QStringLiteral("p"), pages}),
              expected);

    const QString preview = dir.filePath(QStringLiteral("pages.png"));
    const QString output = dir.filePath(QStringLiteral("pages.s"));
    // The same pages with a preview must be refused. Frame 0 is 4 x 4 and frame 1 is 100 x 60, so
    // no single cell size fits both.
    const Outcome sheet = runCli({QStringLiteral("--image-frame"), QStringLiteral("all"), QStringLiteral("--preview"),
                                  preview, QStringLiteral("--output"), output, pages});
    EXPECT_EQ(sheet.exitCode, 1);
    EXPECT_EQ(sheet.err.toStdString(), "trimconv-cli: --preview: frame 1 is 100 x 60 pixels and frame 0 4 x 4; a sheet "
                                       "holds frames of one size\n");
    // Neither the preview nor the assembly output may exist after the refusal.
    EXPECT_FALSE(QFileInfo::exists(preview));
    EXPECT_FALSE(QFileInfo::exists(output));
}

// The dependency file names an animation once, however many frames it gives.
TEST_F(CliFrames, TheDependencyFileNamesAnAnimationOnce) {
    const QString walk = write(QStringLiteral("walk.gif"), walkGif());
    // The output is named walk.s, so the only mentions of walk.gif in the rule are of the input.
    const QString output = dir.filePath(QStringLiteral("walk.s"));
    const QString depfile = dir.filePath(QStringLiteral("walk.d"));
    ASSERT_EQ(runCli({QStringLiteral("--image-frame"), QStringLiteral("all"), QStringLiteral("--output"), output,
                      QStringLiteral("--depfile"), depfile, walk})
                  .exitCode,
              0);
    QFile file(depfile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rule = file.readAll();
    // Six frames are converted, yet the input is named once.
    EXPECT_EQ(rule.count("walk.gif"), 1) << rule.toStdString();
}

// A file of more frames than open is refused with the bound, before a frame converts.
TEST_F(CliFrames, AFileOfTooManyFramesIsRefused) {
    // One frame more than the 10000 that open, so the bound is met at its first step past.
    const QString many = write(QStringLiteral("many.gif"), gifOfFrames(10001));
    const Outcome run = runCli({QStringLiteral("--image-frame"), QStringLiteral("all"), many});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.toStdString(),
              QStringLiteral("trimconv-cli: %1: the file has 10001 frames; the most that open is 10000\n")
                  .arg(many)
                  .toStdString());
    // Nothing is printed, since the refusal comes before any frame converts.
    EXPECT_TRUE(run.out.isEmpty());
}

} // namespace
