// Fonts on the command line: glyph k is exactly the block its cell converted as a picture gives,
// the code and width tables, the characters chosen, the errors a font or a selection gives, fonts
// encoded in JIS addressed by Unicode, and a font's text read back. In process through runCli.
#include "cli_in_process.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A small BDF font whose glyphs test the cell's rules: a descender, ink above the font's ascent (the
// cell grows, the baseline moves down), ink left of the origin (cut off), a blank space, advances of
// several widths and a kanji. Every glyph's first and last bitmap rows hold ink.
const char* const kFixtureBdf = R"(STARTFONT 2.1
FONT -trimconv-fixture-medium-r-normal--8-80-75-75-p-50-iso10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 8 10 -1 -2
STARTPROPERTIES 4
FONT_ASCENT 6
FONT_DESCENT 2
CHARSET_REGISTRY "ISO10646"
CHARSET_ENCODING "1"
ENDPROPERTIES
CHARS 7
STARTCHAR space
ENCODING 32
SWIDTH 375 0
DWIDTH 3 0
BBX 1 1 0 0
BITMAP
00
ENDCHAR
STARTCHAR A
ENCODING 65
SWIDTH 625 0
DWIDTH 5 0
BBX 4 6 0 0
BITMAP
60
90
90
F0
90
90
ENDCHAR
STARTCHAR T
ENCODING 84
SWIDTH 500 0
DWIDTH 4 0
BBX 3 8 0 0
BITMAP
E0
40
40
40
40
40
40
40
ENDCHAR
STARTCHAR W
ENCODING 87
SWIDTH 875 0
DWIDTH 7 0
BBX 7 5 0 0
BITMAP
82
82
92
AA
44
ENDCHAR
STARTCHAR g
ENCODING 103
SWIDTH 625 0
DWIDTH 5 0
BBX 4 6 0 -2
BITMAP
70
90
90
70
10
E0
ENDCHAR
STARTCHAR j
ENCODING 106
SWIDTH 375 0
DWIDTH 3 0
BBX 3 5 -1 -2
BITMAP
20
20
20
20
C0
ENDCHAR
STARTCHAR uni3042
ENCODING 12354
SWIDTH 1000 0
DWIDTH 8 0
BBX 8 8 0 -2
BITMAP
10
FE
10
7C
96
A9
C9
72
ENDCHAR
ENDFONT
)";

// The fixture read here on its own, from its text: each glyph's advance, box and rows.
struct BdfGlyph {
    int advance = 0;
    int width = 0, height = 0, xOffset = 0, yOffset = 0;
    std::vector<unsigned> rows;
    [[nodiscard]] bool ink(int x, int y) const { return ((rows[y] >> (7 - x)) & 1U) != 0; }
};

struct BdfFont {
    int ascent = 0;
    int descent = 0;
    std::map<char32_t, BdfGlyph> glyphs;
};

BdfFont readBdf(const std::string& text) {
    BdfFont font;
    std::istringstream in(text);
    std::string word;
    char32_t code = 0;
    BdfGlyph glyph;
    while (in >> word) {
        if (word == "FONT_ASCENT") {
            in >> font.ascent;
        } else if (word == "FONT_DESCENT") {
            in >> font.descent;
        } else if (word == "ENCODING") {
            unsigned value = 0;
            in >> value;
            code = value;
            glyph = BdfGlyph();
        } else if (word == "DWIDTH") {
            in >> glyph.advance;
        } else if (word == "BBX") {
            in >> glyph.width >> glyph.height >> glyph.xOffset >> glyph.yOffset;
        } else if (word == "BITMAP") {
            for (int r = 0; r < glyph.height; ++r) {
                std::string hex;
                in >> hex;
                glyph.rows.push_back(static_cast<unsigned>(std::stoul(hex, nullptr, 16)));
            }
            font.glyphs[code] = glyph;
        }
    }
    return font;
}

bool anyInk(const BdfGlyph& glyph) {
    return std::any_of(glyph.rows.begin(), glyph.rows.end(), [](unsigned row) { return row != 0; });
}

// The cells of `chars` as the cell rules lay them out, drawn from the fixture's own reading.
std::vector<QImage> cellsOf(const BdfFont& font, const std::vector<char32_t>& chars, bool proportional) {
    int above = font.ascent;
    int below = font.descent;
    int widest = 1;
    for (const char32_t c : chars) {
        const BdfGlyph& glyph = font.glyphs.at(c);
        widest = std::max(widest, glyph.advance);
        if (anyInk(glyph)) {
            above = std::max(above, glyph.yOffset + glyph.height);
            below = std::max(below, -glyph.yOffset);
        }
    }
    std::vector<QImage> cells;
    for (const char32_t c : chars) {
        const BdfGlyph& glyph = font.glyphs.at(c);
        QImage cell(proportional ? std::max(1, glyph.advance) : widest, above + below, QImage::Format_RGB32);
        cell.fill(Qt::white);
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                const int cx = glyph.xOffset + x;
                const int cy = above - (glyph.yOffset + glyph.height) + y;
                if (glyph.ink(x, y) && cell.rect().contains(cx, cy)) {
                    cell.setPixel(cx, cy, qRgb(0, 0, 0));
                }
            }
        }
        cells.push_back(cell);
    }
    return cells;
}

QStringList args(std::initializer_list<QString> list) {
    return QStringList(list);
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CliFonts : public CliFiles {
protected:
    void SetUp() override {
        CliFiles::SetUp();
        bdf = write(QStringLiteral("fixture.bdf"), QByteArray(kFixtureBdf));
    }
    // A run that must succeed; its text. Warnings are the tests' own concern.
    QByteArray text(const QStringList& words) {
        const Outcome run = runCli(words);
        EXPECT_EQ(run.exitCode, 0) << words.join(QLatin1Char(' ')).toStdString() << ": " << run.err.toStdString();
        return run.out;
    }
    // NAME_codes as its bytes read back from the text.
    static std::vector<int> tableBytes(const QByteArray& out, const QString& label) {
        const QString all = QString::fromUtf8(out);
        const qsizetype at = all.indexOf(label + QStringLiteral(":\r\n"));
        std::vector<int> bytes;
        if (at < 0) {
            return bytes;
        }
        const QString rest = all.mid(at).section(QStringLiteral("\r\n\r\n"), 0, 0);
        static const QRegularExpression value(QStringLiteral("0x([0-9A-F]{2})"));
        for (auto it = value.globalMatch(rest); it.hasNext();) {
            bytes.push_back(it.next().captured(1).toInt(nullptr, 16));
        }
        return bytes;
    }
    QString bdf;
};

struct CellCase {
    const char* target;
    const char* mode;
    bool proportional;
};

// Glyph k is the block of its cell converted as a picture, for every target, mode and cell kind,
// and the tables follow in order; the fixture is read by the test itself.
TEST_F(CliFonts, GlyphsAreTheirCellsConvertedAsPictures) {
    const BdfFont font = readBdf(kFixtureBdf);
    const std::vector<char32_t> chars = {32, 65, 84, 87, 103, 106, 0x3042};
    const CellCase cases[] = {
        {"ruputer", "mmp", false}, {"c-bit", "tcp", false}, {"ruputer", "tcp", true}, {"c-bit", "mmp", true}};
    for (const CellCase& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.mode + (c.proportional ? " proportional" : " fixed"));
        const QString target = QString::fromLatin1(c.target);
        const QString mode = QString::fromLatin1(c.mode);
        const QByteArray glyphs = text(
            args({QStringLiteral("--font"), bdf, QStringLiteral("--chars"),
                  QStringLiteral("32,65,84,87,103,106,U+3042"), QStringLiteral("--cell"),
                  c.proportional ? QStringLiteral("proportional") : QStringLiteral("fixed"), QStringLiteral("--target"),
                  target, QStringLiteral("--mode"), mode, QStringLiteral("--name"), QStringLiteral("F")}));
        const std::vector<QImage> cells = cellsOf(font, chars, c.proportional);
        QByteArray expected;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const QString picture =
                write(QStringLiteral("cell%1.png").arg(k), testsupport::encodedImage(cells[k], "png"));
            expected += text(args({picture, QStringLiteral("--rect"),
                                   QStringLiteral("0,0,%1,%2").arg(cells[k].width()).arg(cells[k].height()),
                                   QStringLiteral("--target"), target, QStringLiteral("--mode"), mode,
                                   QStringLiteral("--name"), QStringLiteral("F_%1").arg(k)}));
        }
        ASSERT_TRUE(glyphs.startsWith(expected)) << glyphs.toStdString() << "\n---\n" << expected.toStdString();
        QByteArray tables = glyphs.mid(expected.size());
        const bool cBit = target == QLatin1String("c-bit");
        QByteArray codes =
            cBit ? "F_codes:\r\n\tdb\t020h,000h,041h,000h,054h,000h,057h,000h,067h,000h,06Ah,000h,042h,030h\r\n\r\n"
                 : "F_codes:\r\n\t.byte\t0x20,0x00,0x41,0x00,0x54,0x00,0x57,0x00\r\n"
                   "\t.byte\t0x67,0x00,0x6A,0x00,0x42,0x30\r\n\r\n";
        if (c.proportional) {
            codes += cBit ? "F_widths:\r\n\tdb\t003h,005h,004h,007h,005h,003h,008h\r\n\r\n"
                          : "F_widths:\r\n\t.byte\t0x03,0x05,0x04,0x07,0x05,0x03,0x08\r\n\r\n";
        }
        EXPECT_EQ(tables.toStdString(), codes.toStdString());
    }
}

// What is cut off at a cell's sides is said, and the cell is still the picture's.
TEST_F(CliFonts, InkLeftOfTheOriginIsCutWithAWarning) {
    const Outcome run =
        runCli(args({QStringLiteral("--font"), bdf, QStringLiteral("--chars"), QStringLiteral("65,106")}));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err.toStdString(), "trimconv-cli: warning: " + bdf.toStdString() +
                                         ": ink outside the cell is cut off in the glyphs of U+006A\n");
}

struct Selection {
    const char* rule;
    QStringList options;    // besides --font
    QByteArray charsText;   // written to chars.txt when not empty
    std::vector<int> codes; // NAME_codes's bytes; empty: refused
    int exitCode;
    const char* message; // the error line after "trimconv-cli: ", for a refusal
};

// The characters chosen: lists, ranges, a text with a mark and CR LF, repeats and unions, and what
// is refused, with the words it is refused in.
TEST_F(CliFonts, TheSelectionRules) {
    const Selection cases[] = {
        {"a decimal, a hex and a U+ point, sorted and once each",
         {QStringLiteral("--chars"), QStringLiteral("U+0067,65,0x41")},
         {},
         {0x41, 0, 0x67, 0},
         0,
         ""},
        {"a range",
         {QStringLiteral("--chars"), QStringLiteral("84-87")},
         {},
         {},
         1,
         "FONT: the font has no glyph for U+0055 and 1 more (--missing blank writes white cells)"},
        {"the text's characters, its mark, CR and LF left out, with --chars",
         {QStringLiteral("--chars"), QStringLiteral("32"), QStringLiteral("--chars-from"), QStringLiteral("TEXT")},
         QByteArray("\xEF\xBB\xBF"
                    "gAg\r\n\xE3\x81\x82"
                    "A\r\n"),
         {0x20, 0, 0x41, 0, 0x67, 0, 0x42, 0x30},
         0,
         ""},
        {"a backward range",
         {QStringLiteral("--chars"), QStringLiteral("90-65")},
         {},
         {},
         2,
         "--chars: the range '90-65' ends before it starts"},
        {"not a number",
         {QStringLiteral("--chars"), QStringLiteral("A")},
         {},
         {},
         2,
         "--chars: expected code points and ranges such as 65, 0x41, U+3042, 32-126, got 'A'"},
        {"an empty item",
         {QStringLiteral("--chars"), QStringLiteral("65,,66")},
         {},
         {},
         2,
         "--chars: an empty list or an empty item between commas"},
        {"a surrogate",
         {QStringLiteral("--chars"), QStringLiteral("U+D800")},
         {},
         {},
         2,
         "--chars: 'U+D800' is not a character (a surrogate, or past U+10FFFF)"},
        {"above U+FFFF in a list",
         {QStringLiteral("--chars"), QStringLiteral("65,U+1F600-U+1F602")},
         {},
         {},
         2,
         "--chars: characters above U+FFFF have no two-byte code: U+1F600 and 2 more"},
        {"above U+FFFF in a text",
         {QStringLiteral("--chars-from"), QStringLiteral("TEXT")},
         QByteArray("A\xF0\x9F\x98\x80"),
         {},
         1,
         "--chars-from TEXT: characters above U+FFFF have no two-byte code: U+1F600"},
        {"a text that is not UTF-8",
         {QStringLiteral("--chars-from"), QStringLiteral("TEXT")},
         QByteArray("AB\xE3\x81"),
         {},
         1,
         "--chars-from TEXT: not UTF-8 text at byte 2"},
    };
    for (const Selection& c : cases) {
        SCOPED_TRACE(c.rule);
        QStringList words = {QStringLiteral("--font"), bdf};
        QString textPath;
        if (!c.charsText.isEmpty()) {
            textPath = write(QStringLiteral("chars.txt"), c.charsText);
        }
        for (const QString& option : c.options) {
            words << (option == QLatin1String("TEXT") ? textPath : option);
        }
        const Outcome run = runCli(words);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (c.exitCode == 0) {
            EXPECT_EQ(tableBytes(run.out, QStringLiteral("Name_codes")), c.codes);
        } else {
            QString expected = QString::fromUtf8(c.message);
            expected.replace(QStringLiteral("FONT"), bdf).replace(QStringLiteral("TEXT"), textPath);
            EXPECT_EQ(run.err.toStdString(), "trimconv-cli: " + expected.toStdString() + "\n");
            EXPECT_TRUE(run.out.isEmpty());
        }
    }
}

// A character the font lacks fails the run and leaves the output as it was; with --missing blank
// it is a white cell as wide as the widest glyph, with one warning.
TEST_F(CliFonts, MissingCharactersFailOrAreBlank) {
    const QString output = write(QStringLiteral("old.s"), QByteArray("kept"));
    const Outcome refused = runCli(args({QStringLiteral("--font"), bdf, QStringLiteral("--chars"),
                                         QStringLiteral("65,0x4E00-0x4E03"), QStringLiteral("--output"), output}));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err.toStdString(), "trimconv-cli: " + bdf.toStdString() +
                                             ": the font has no glyph for U+4E00 and 3 more (--missing blank writes "
                                             "white cells)\n");
    EXPECT_EQ(readAll(output), QByteArray("kept"));

    const Outcome blank =
        runCli(args({QStringLiteral("--font"), bdf, QStringLiteral("--chars"), QStringLiteral("65,0x4E00"),
                     QStringLiteral("--missing"), QStringLiteral("blank"), QStringLiteral("--cell"),
                     QStringLiteral("proportional")}));
    EXPECT_EQ(blank.exitCode, 0);
    EXPECT_EQ(blank.err.toStdString(), "trimconv-cli: warning: " + bdf.toStdString() +
                                           ": the font has no glyph for U+4E00; written as white cells\n");
    EXPECT_TRUE(blank.out.contains("Name_1:\r\n\t.byte\t0x04,0x07\r\n\t.byte\t0x00,0x00,0x00,0x00,0x00\r\n\r\n"))
        << blank.out.toStdString();
    EXPECT_EQ(tableBytes(blank.out, QStringLiteral("Name_widths")), (std::vector<int>{5, 5}));
}

struct FontRefusal {
    const char* rule;
    QStringList words; // FONT: the fixture
    int exitCode;
    const char* message; // after "trimconv-cli: "
};

// Fonts, sizes and options a run refuses, each in one line.
TEST_F(CliFonts, RefusedFontsSizesAndOptions) {
    const QString notAFont = write(QStringLiteral("notes.txt"), QByteArray("not a font\n"));
    const QString cut = write(QStringLiteral("cut.bdf"), QByteArray(kFixtureBdf).left(400));
    const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const FontRefusal cases[] = {
        {"not a font",
         {QStringLiteral("--font"), notAFont},
         1,
         "NOTAFONT: not a font (TrueType, OpenType, BDF or PCF)"},
        {"a size the bitmap font lacks",
         {QStringLiteral("--font"), QStringLiteral("FONT"), QStringLiteral("--size"), QStringLiteral("12")},
         1,
         "FONT: the font has no 12-pixel size; it has 8"},
        {"an outline font without --size",
         {QStringLiteral("--font"), dejavu},
         2,
         "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf: an outline font needs --size (see --help)"},
        {"a size past the bound",
         {QStringLiteral("--font"), dejavu, QStringLiteral("--size"), QStringLiteral("5000")},
         2,
         "--size: expected a pixel size from 1 to 1024, got '5000'"},
        {"an IMAGE beside --font",
         {QStringLiteral("--font"), QStringLiteral("FONT"), QStringLiteral("a.png")},
         2,
         "--font converts the font's glyphs; an IMAGE does not go with it, got 'a.png'"},
        {"a box with --font",
         {QStringLiteral("--font"), QStringLiteral("FONT"), QStringLiteral("--rect"), QStringLiteral("0,0,4,4")},
         2,
         "--rect does not go with --font: the glyphs make the frames"},
        {"a glyph option without --font",
         {QStringLiteral("a.png"), QStringLiteral("--chars"), QStringLiteral("65")},
         2,
         "--chars needs --font"},
        {"an unknown cell",
         {QStringLiteral("--font"), QStringLiteral("FONT"), QStringLiteral("--cell"), QStringLiteral("wide")},
         2,
         "--cell: unknown cell 'wide'; use fixed or proportional"},
        {"a kanji without a Shift_JIS code",
         {QStringLiteral("--font"), QStringLiteral("FONT"), QStringLiteral("--chars"), QStringLiteral("65,U+3042"),
          QStringLiteral("--codes"), QStringLiteral("shift-jis"), QStringLiteral("--missing"), QStringLiteral("blank"),
          QStringLiteral("--chars"), QStringLiteral("U+00A0")},
         1,
         "FONT: --codes shift-jis: Shift_JIS has no code for U+00A0"},
    };
    for (const FontRefusal& c : cases) {
        SCOPED_TRACE(c.rule);
        QStringList words = c.words;
        words.replaceInStrings(QRegularExpression(QStringLiteral("^FONT$")), bdf);
        const Outcome run = runCli(words);
        EXPECT_EQ(run.exitCode, c.exitCode);
        QString expected = QString::fromUtf8(c.message);
        expected.replace(QStringLiteral("NOTAFONT"), notAFont).replace(QStringLiteral("FONT"), bdf);
        EXPECT_EQ(run.err.toStdString(), "trimconv-cli: " + expected.toStdString() + "\n");
        EXPECT_TRUE(run.out.isEmpty());
    }
    // A glyph whose box is given but whose bitmap is not: FreeType renders a box without a buffer.
    QByteArray noRows(kFixtureBdf);
    noRows.replace("BBX 4 6 0 0\nBITMAP\n60\n90\n90\nF0\n90\n90\nENDCHAR", "BBX 4 6 0 0\nENDCHAR");
    const Outcome empty = runCli(args({QStringLiteral("--font"), write(QStringLiteral("norows.bdf"), noRows),
                                       QStringLiteral("--chars"), QStringLiteral("65")}));
    EXPECT_TRUE(empty.exitCode == 0 || empty.exitCode == 1) << empty.err.toStdString();
    const Outcome damaged = runCli(args({QStringLiteral("--font"), cut}));
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_TRUE(damaged.err.contains("damaged or cut short")) << damaged.err.toStdString();
}

// Shift_JIS codes: one byte for ASCII, two for kana, low byte first.
TEST_F(CliFonts, ShiftJisCodes) {
    const QByteArray out =
        text(args({QStringLiteral("--font"), bdf, QStringLiteral("--chars"), QStringLiteral("65,U+3042"),
                   QStringLiteral("--codes"), QStringLiteral("shift-jis")}));
    EXPECT_EQ(tableBytes(out, QStringLiteral("Name_codes")), (std::vector<int>{0x41, 0x00, 0xA0, 0x82}));
}

// The classic Japanese X11 fonts are encoded in JIS X 0208 (kanji) and JIS X 0201 (half-width
// kana): asked for by Unicode, their glyphs are those FreeType gives for the JIS code.
TEST_F(CliFonts, JisFontsAreAddressedByUnicode) {
    struct Jis {
        const char* font;
        const char* chars;
        std::vector<int> codes;
    };
    const Jis cases[] = {
        {"/usr/share/fonts/X11/misc/shnmk16.pcf.gz", "U+3042,U+4E9C", {0x42, 0x30, 0x9C, 0x4E}},
        {"/usr/share/fonts/X11/misc/k14.pcf.gz", "U+30A2", {0xA2, 0x30}},
        {"/usr/share/fonts/X11/misc/shnm8x16r.pcf.gz", "U+FF71,65", {0x41, 0x00, 0x71, 0xFF}},
    };
    for (const Jis& c : cases) {
        SCOPED_TRACE(c.font);
        const QByteArray out = text(args({QStringLiteral("--font"), QString::fromLatin1(c.font),
                                          QStringLiteral("--chars"), QString::fromLatin1(c.chars)}));
        EXPECT_EQ(tableBytes(out, QStringLiteral("Name_codes")), c.codes);
        // Every glyph has ink: a character looked up under the wrong code would be a blank cell.
        for (std::size_t k = 0; k < c.codes.size() / 2; ++k) {
            const QString decoded = write(QStringLiteral("glyphs.s"), out);
            const Outcome png = runCli(args(
                {QStringLiteral("--decode"), decoded, QStringLiteral("--name"), QStringLiteral("Name_%1").arg(k)}));
            ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
            const QImage cell = QImage::fromData(png.out, "PNG");
            ASSERT_FALSE(cell.isNull());
            bool ink = false;
            for (int y = 0; y < cell.height() && !ink; ++y) {
                for (int x = 0; x < cell.width() && !ink; ++x) {
                    ink = qGray(cell.pixel(x, y)) == 0;
                }
            }
            EXPECT_TRUE(ink) << "glyph " << k;
        }
    }
}

// A font's text reads back: the tables after the glyphs are passed over, glyph k decodes to its
// cell, and --depfile names the font and the characters' text.
TEST_F(CliFonts, AFontsTextReadsBackAndItsFilesAreNamed) {
    const QString chars = write(QStringLiteral("script.txt"), QByteArray("TAg"));
    const QString output = dir.filePath(QStringLiteral("font.s"));
    const QString depfile = dir.filePath(QStringLiteral("font.d"));
    text(args({QStringLiteral("--font"), bdf, QStringLiteral("--chars-from"), chars, QStringLiteral("--cell"),
               QStringLiteral("proportional"), QStringLiteral("--output"), output, QStringLiteral("--depfile"),
               depfile}));
    const Outcome png =
        runCli(args({QStringLiteral("--decode"), output, QStringLiteral("--name"), QStringLiteral("Name_2")}));
    ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
    const QImage decoded = QImage::fromData(png.out, "PNG");
    const QImage cell = cellsOf(readBdf(kFixtureBdf), {65, 84, 103}, true)[2];
    ASSERT_EQ(decoded.size(), cell.size());
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            EXPECT_EQ(qGray(decoded.pixel(x, y)), qGray(cell.pixel(x, y))) << x << "," << y;
        }
    }
    const Outcome all =
        runCli(args({QStringLiteral("--decode"), output, QStringLiteral("--name"), QStringLiteral("Name_codes")}));
    EXPECT_EQ(all.exitCode, 1) << "a table is not a block";
    const QByteArray rule = readAll(depfile);
    EXPECT_TRUE(rule.contains(bdf.toUtf8()) && rule.contains(chars.toUtf8())) << rule.toStdString();
}

// Glyphs in a preview sheet: 16 a row, one transparent pixel apart, narrower proportional cells at
// their place's left.
TEST_F(CliFonts, PreviewDrawsTheCellsAsASheet) {
    const QString preview = dir.filePath(QStringLiteral("glyphs.png"));
    text(args({QStringLiteral("--font"), bdf, QStringLiteral("--chars"), QStringLiteral("65,87"),
               QStringLiteral("--cell"), QStringLiteral("proportional"), QStringLiteral("--preview"), preview}));
    const QImage sheet(preview);
    ASSERT_EQ(sheet.size(), QSize(7 * 2 + 1, 8)) << sheet.width() << "x" << sheet.height();
    // A's cell is 5 wide: the two columns after it in its place are transparent, W's are inked.
    EXPECT_EQ(qAlpha(sheet.pixel(5, 3)), 0);
    EXPECT_EQ(qAlpha(sheet.pixel(8, 3)), 255);
    EXPECT_EQ(qGray(sheet.pixel(0, 3)), 0); // A's left stroke
}

} // namespace

namespace {

// A job file mixes fonts and pictures: a font line converts as --font does on the command line, its
// relative paths taken from the job file's folder, and its labels take part in the label rule.
TEST_F(CliFonts, JobLinesTakeFonts) {
    write(QStringLiteral("chars.txt"), QByteArray("gA"));
    QImage white(2, 2, QImage::Format_RGB32);
    white.fill(Qt::white);
    write(QStringLiteral("white.png"), testsupport::encodedImage(white, "png"));
    const QString jobs = write(QStringLiteral("game.jobs"),
                               QByteArray("--font fixture.bdf --chars-from chars.txt --name F\nwhite.png --name P\n"));
    const QByteArray batch = text(args({QStringLiteral("--jobs"), jobs}));
    const QByteArray font = text(args({QStringLiteral("--font"), bdf, QStringLiteral("--chars"),
                                       QStringLiteral("65,103"), QStringLiteral("--name"), QStringLiteral("F")}));
    EXPECT_TRUE(batch.startsWith(font)) << batch.toStdString();
    EXPECT_TRUE(batch.mid(font.size()).startsWith("P:\r\n")) << batch.toStdString();

    const QString clash = write(QStringLiteral("clash.jobs"),
                                QByteArray("--font fixture.bdf --chars 65 --name F\nwhite.png --name F_codes\n"));
    const Outcome refused = runCli(args({QStringLiteral("--jobs"), clash}));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains("F_codes")) << refused.err.toStdString();
}

} // namespace

namespace {

// An outline font in TCP: the cell is FreeType's 8-bit coverage as grey 255 - coverage, at the
// baseline the font's ascent gives, read here with FreeType directly; in MMP its one-bit render.
TEST_F(CliFonts, OutlineGlyphsAreTheirCoverageInTcpAndTheirInkInMmp) {
    const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, dejavu.toLocal8Bit().constData(), 0, &face), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 12), 0);
    const int ascent = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
    const int descent = static_cast<int>((-face->size->metrics.descender + 32) >> 6);
    for (const bool tcp : {true, false}) {
        SCOPED_TRACE(tcp ? "tcp" : "mmp");
        // 'a' stays within the font's ascent and descent: the cell is exactly ascent + descent high.
        ASSERT_EQ(FT_Load_Char(face, 'a', FT_LOAD_RENDER | (tcp ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO)), 0);
        const FT_GlyphSlot slot = face->glyph;
        const int width = static_cast<int>((slot->advance.x + 32) >> 6);
        QImage cell(width, ascent + descent, QImage::Format_RGB32);
        cell.fill(Qt::white);
        for (unsigned y = 0; y < slot->bitmap.rows; ++y) {
            for (unsigned x = 0; x < slot->bitmap.width; ++x) {
                const unsigned char* row = slot->bitmap.buffer + static_cast<int>(y) * slot->bitmap.pitch;
                const int coverage = tcp ? row[x] : ((row[x / 8] >> (7 - x % 8)) & 1) * 255;
                const int cx = slot->bitmap_left + static_cast<int>(x);
                const int cy = ascent - slot->bitmap_top + static_cast<int>(y);
                if (cell.rect().contains(cx, cy)) {
                    cell.setPixel(cx, cy, qRgb(255 - coverage, 255 - coverage, 255 - coverage));
                }
            }
        }
        const QString mode = tcp ? QStringLiteral("tcp") : QStringLiteral("mmp");
        const QByteArray glyph =
            text(args({QStringLiteral("--font"), dejavu, QStringLiteral("--size"), QStringLiteral("12"),
                       QStringLiteral("--chars"), QStringLiteral("97"), QStringLiteral("--mode"), mode}));
        const QString picture = write(QStringLiteral("a.png"), testsupport::encodedImage(cell, "png"));
        const QByteArray expected =
            text(args({picture, QStringLiteral("--rect"), QStringLiteral("0,0,%1,%2").arg(width).arg(cell.height()),
                       QStringLiteral("--mode"), mode, QStringLiteral("--name"), QStringLiteral("Name_0")}));
        EXPECT_TRUE(glyph.startsWith(expected)) << glyph.toStdString() << "\n---\n" << expected.toStdString();
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

} // namespace
