// The font path against the picture path on the same cells, in one run: all 2,965 JIS level-1
// kanji of a bitmap font (Shinonome's shnmk16 by default) converted with --font, against the same
// cells drawn as a sheet picture and converted as its frames (--frame-size with --frame-gap 1,1).
// Each side runs whole through the command line's runCli in this process, writing to a file; the
// processor time of each (the median of several rounds) and their ratio are printed, with the
// target: the font path at most 1.5 times the picture path. The two texts are checked to hold the
// same glyph blocks.
//
//   font_glyphs_bench [FONT] [ROUNDS]
#include "cli_run.h"
#include "font_face.h"
#include "glyph_cells.h"
#include "gui_picture_module.h"
#include "picture_module_loader.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <iconv.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The UTF-8 text of JIS X 0208's level-1 kanji: rows 16 to 47, row 47 ending at its 51st cell.
std::string levelOneKanji(int& count) {
    std::string text;
    count = 0;
    for (int row = 0x30; row <= 0x4F; ++row) {
        for (int cell = 0x21; cell <= (row == 0x4F ? 0x53 : 0x7E); ++cell) {
            // EUC-JP holds a JIS X 0208 code as its two bytes with the high bit set.
            text += std::string(1, static_cast<char>(row | 0x80)) + static_cast<char>(cell | 0x80);
            ++count;
        }
    }
    return text;
}

double timed(const QStringList& args, const QString& output) {
    std::FILE* err = std::tmpfile();
    const double start = processorSeconds();
    const int status = trimconv::runCli(
        QStringList{QStringLiteral("trimconv-cli")} + args << QStringLiteral("--output") << output, stdout, err);
    const double elapsed = processorSeconds() - start;
    if (status != 0) {
        std::rewind(err);
        char line[512] = {};
        std::fgets(line, sizeof line, err);
        std::fprintf(stderr, "font_glyphs_bench: a run failed: %s", line);
    }
    std::fclose(err);
    return status == 0 ? elapsed : -1;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    trimconv::usePictureModule(trimconv::guiPictureModule());
    const QString fontPath =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/usr/share/fonts/X11/misc/shnmk16.pcf.gz");
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;

    // The kanji as a --chars-from text, their EUC-JP bytes made UTF-8 by glibc's iconv.
    int count = 0;
    std::string euc = levelOneKanji(count);
    QByteArray utf8(static_cast<qsizetype>(euc.size() * 2), '\0');
    iconv_t toUtf8 = iconv_open("UTF-8", "EUC-JP");
    char* in = euc.data();
    char* out = utf8.data();
    std::size_t inLeft = euc.size();
    std::size_t outLeft = static_cast<std::size_t>(utf8.size());
    if (toUtf8 == reinterpret_cast<iconv_t>(-1) ||
        iconv(toUtf8, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
        std::fprintf(stderr, "font_glyphs_bench: the kanji do not convert to UTF-8\n");
        return 1;
    }
    iconv_close(toUtf8);
    utf8.truncate(static_cast<qsizetype>(out - utf8.data()));
    const QString charsPath = dir.filePath(QStringLiteral("kanji.txt"));
    QFile chars(charsPath);
    if (!chars.open(QIODevice::WriteOnly) || chars.write(utf8) != utf8.size()) {
        return 1;
    }
    chars.close();

    // The same cells as one picture, 16 a row one pixel apart, drawn by the font library.
    QFile fontFile(fontPath);
    if (!fontFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "font_glyphs_bench: cannot read %s\n", qPrintable(fontPath));
        return 1;
    }
    trimconv::FontProblem problem;
    const auto font = trimconv::FontFace::open(fontFile.readAll().toStdString(), problem);
    trimconv::CharSelection selection;
    if (!font || font->setSize(std::nullopt).failed() ||
        selection.addText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))).refused()) {
        std::fprintf(stderr, "font_glyphs_bench: %s does not open at one size\n", qPrintable(fontPath));
        return 1;
    }
    trimconv::GlyphLayout layout;
    trimconv::GlyphSheet sheet;
    if (trimconv::layGlyphs(*font, selection.chars(), trimconv::CellWidth::Fixed, false, layout).failed() ||
        trimconv::drawGlyphSheet(*font, layout, false, 255, sheet).failed()) {
        return 1;
    }
    QImage picture(sheet.width, sheet.height, QImage::Format_Grayscale8);
    for (int y = 0; y < sheet.height; ++y) {
        std::copy_n(sheet.greys.data() + static_cast<std::size_t>(y) * sheet.width, sheet.width, picture.scanLine(y));
    }
    const QString sheetPath = dir.filePath(QStringLiteral("sheet.png"));
    picture.save(sheetPath);

    const QString fontOut = dir.filePath(QStringLiteral("font.s"));
    const QString sheetOut = dir.filePath(QStringLiteral("sheet.s"));
    const QStringList fontArgs = {QStringLiteral("--font"), fontPath, QStringLiteral("--chars-from"), charsPath};
    const QStringList sheetArgs = {sheetPath,
                                   QStringLiteral("--frame-size"),
                                   QStringLiteral("%1,%2").arg(layout.widths.front()).arg(layout.height),
                                   QStringLiteral("--frame-gap"),
                                   QStringLiteral("1,1"),
                                   QStringLiteral("--frame-count"),
                                   QString::number(count)};
    std::vector<double> fontTimes;
    std::vector<double> sheetTimes;
    for (int round = 0; round < rounds; ++round) {
        fontTimes.push_back(timed(fontArgs, fontOut));
        sheetTimes.push_back(timed(sheetArgs, sheetOut));
        if (fontTimes.back() < 0 || sheetTimes.back() < 0) {
            return 1;
        }
    }
    const QByteArray glyphs = contents(fontOut);
    const QByteArray frames = contents(sheetOut);
    if (!glyphs.startsWith(frames) || !glyphs.mid(frames.size()).startsWith("Name_codes:")) {
        std::fprintf(stderr, "font_glyphs_bench: the font's glyph blocks differ from the sheet's frames\n");
        return 1;
    }
    const double fontTime = median(fontTimes);
    const double sheetTime = median(sheetTimes);
    std::printf("%d glyphs of %s, %d x %d cells, median of %d rounds (processor time)\n", count, qPrintable(fontPath),
                layout.widths.front(), layout.height, rounds);
    std::printf("  --font:                      %.3f s\n", fontTime);
    std::printf("  the same cells as a picture: %.3f s\n", sheetTime);
    std::printf("  ratio: %.2f (target: at most 1.50)\n", fontTime / sheetTime);
    return 0;
}
