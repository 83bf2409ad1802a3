// Fonts in the main window: the glyphs shown as a sheet of frames, converted as the command line
// converts the same font, previewed frame by frame, and refused with the window's words.
#include "cli_run.h"
#include "fixtures.h"
#include "font_dialog.h"
#include "font_sheet.h"
#include "frame_outlines.h"
#include "preview_window.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace trimconv;
using fixtures::makeForm;

// Registers FontChoice with Qt's meta-type system, which QTest::addColumn<FontChoice> and
// QFETCH(FontChoice, ...) need before a whole choice can be a data column.
Q_DECLARE_METATYPE(trimconv::FontChoice)

namespace {

// initTestCase fails the run if any of these installed font files is absent, so every row can open
// them without checking again.
const QString kFixedFont = QStringLiteral("/usr/share/fonts/X11/misc/6x13.pcf.gz");
const QString kJisFont = QStringLiteral("/usr/share/fonts/X11/misc/shnmk16.pcf.gz");
const QString kOutlineFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// Fields not passed here, such as missingBlank and charsText, keep the values of a
// default-constructed FontChoice; rows that need them set them on the returned copy.
FontChoice fontChoice(const QString& path, int size, const QString& chars, CellWidth cell = CellWidth::Fixed,
                      GlyphCodes codes = GlyphCodes::Unicode) {
    FontChoice choice;
    choice.path = path;
    choice.size = size;
    choice.chars = chars;
    choice.cell = cell;
    choice.codes = codes;
    return choice;
}

// What trimconv-cli writes for the same font and choices, run in this process; the typed
// characters go to it as a text file.
std::string commandLineText(const FontChoice& choice, bool tcp, bool cBit, const QString& textFile) {
    // The first entry stands where argv[0] would be. The window's choices map to flags one for
    // one: tcp picks "tcp" over "mmp", cBit picks "c-bit" over "ruputer", and the cell and code
    // choices pick their own words.
    QStringList args{QStringLiteral("trimconv-cli"),
                     QStringLiteral("--font"),
                     choice.path,
                     QStringLiteral("--name"),
                     QStringLiteral("font"),
                     QStringLiteral("--mode"),
                     tcp ? QStringLiteral("tcp") : QStringLiteral("mmp"),
                     QStringLiteral("--target"),
                     cBit ? QStringLiteral("c-bit") : QStringLiteral("ruputer"),
                     QStringLiteral("--cell"),
                     choice.cell == CellWidth::Proportional ? QStringLiteral("proportional") : QStringLiteral("fixed"),
                     QStringLiteral("--codes"),
                     choice.codes == GlyphCodes::ShiftJis ? QStringLiteral("shift-jis") : QStringLiteral("unicode")};
    // A size of 0 passes no --size at all, as in the bitmap-font rows that open the font at the
    // one size it has.
    if (choice.size > 0) {
        args << QStringLiteral("--size") << QString::number(choice.size);
    }
    if (!choice.chars.isEmpty()) {
        args << QStringLiteral("--chars") << choice.chars;
    }
    // textFile is only non-empty when the caller wrote choice.charsText to disk, so typed
    // characters reach the command line through --chars-from rather than --chars.
    if (!textFile.isEmpty()) {
        args << QStringLiteral("--chars-from") << textFile;
    }
    if (choice.missingBlank) {
        args << QStringLiteral("--missing") << QStringLiteral("blank");
    }
    // open_memstream grows a malloc'd buffer for the command line's output; text and size are only
    // settled once the stream is closed, so out must be closed before the string is built, and the
    // buffer freed after.
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    // Error output goes to an anonymous temporary file that is closed unread, so messages neither
    // clutter the test log nor mix into the compared text.
    std::FILE* err = std::tmpfile();
    const int status = runCli(args, out, err);
    std::fclose(out);
    std::fclose(err);
    // A non-zero status yields a fixed marker in place of partial output; it lacks "font_codes:",
    // so the caller's check on that label fails before the comparison.
    std::string result = status == 0 ? std::string(text, size) : std::string("(trimconv-cli failed)");
    std::free(text);
    return result;
}

// The grey a view pixel shows, or -1 for one that is not grey.
int greyAt(const QImage& view, int x, int y) {
    const QRgb pixel = view.pixel(x, y);
    return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) ? qRed(pixel) : -1;
}

// Looks the error box up by object name among the form's children; the result is null when no box
// with that name exists.
QMessageBox* fontError(const Form1& form) {
    return form.findChild<QMessageBox*>(QStringLiteral("fontError"));
}

} // namespace

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        for (const QString& font : {kFixedFont, kJisFont, kOutlineFont}) {
            if (!QFile::exists(font)) {
                QFAIL(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps.sh)").arg(font)));
            }
        }
        // dir_ holds the typed-characters file and the not-a-font file, so it must exist before
        // any data function or test writes to it.
        QVERIFY(dir_.isValid());
    }

    void convertWritesWhatTheCommandLineWrites_data() {
        QTest::addColumn<FontChoice>("choice");
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<bool>("cBit");
        QTest::addColumn<int>("scroll");      // cells the view is scrolled across before converting
        QTest::addColumn<bool>("switchMode"); // opened in the other colour mode, then switched
        // The row's name calls U+3042 the missing glyph; with missingBlank set the conversion
        // keeps a blank cell instead of refusing, and commandLineText passes --missing blank so
        // both sides treat it alike.
        FontChoice blank = fontChoice(kOutlineFont, 12, QStringLiteral("65-70,U+3042"), CellWidth::Proportional);
        blank.missingBlank = true;
        // A JIS X 0208 font has the full-width digits, not ASCII's.
        FontChoice typed =
            fontChoice(kJisFont, 0, QStringLiteral("U+FF10-U+FF19"), CellWidth::Proportional, GlyphCodes::ShiftJis);
        // The newline and the repeated 漢 go into the text file as typed, so the window and the
        // command line both read the same text, repeat and line break included.
        typed.charsText = QStringLiteral("かなカナ漢字\n漢");
        // Columns are choice, tcp, cBit, scroll, switchMode; tcp picks the TCP mode over MMP and
        // cBit picks the c-bit target over ruputer.
        QTest::newRow("a bitmap font in fixed cells, MMP")
            << fontChoice(kFixedFont, 0, QStringLiteral("32-126")) << false << false << 0 << false;
        QTest::newRow("a JIS font with typed kana and kanji, Shift_JIS codes, scrolled")
            << typed << true << true << 40 << false;
        QTest::newRow("an outline font's coverage in proportional cells, a missing glyph blank")
            << blank << true << false << 0 << false;
        // switchMode with tcp true opens in MMP and clicks TCP afterwards, so the sheet must be
        // drawn again in the new mode before converting.
        QTest::newRow("an outline font drawn again in coverage when TCP is chosen after opening")
            << fontChoice(kOutlineFont, 20, QStringLiteral("33-90")) << true << true << 30 << true;
        QTest::newRow("an outline font drawn again in one-bit ink when MMP is chosen after opening")
            << fontChoice(kOutlineFont, 15, QStringLiteral("97-122"), CellWidth::Proportional) << false << false << 0
            << true;
    }

    void convertWritesWhatTheCommandLineWrites() {
        QFETCH(FontChoice, choice);
        QFETCH(bool, tcp);
        QFETCH(bool, cBit);
        QFETCH(int, scroll);
        QFETCH(bool, switchMode);
        QString textFile;
        // The window gets the characters through choice.charsText, and the command line through
        // this file, written in UTF-8.
        if (!choice.charsText.isEmpty()) {
            textFile = dir_.filePath(QStringLiteral("typed.txt"));
            QFile file(textFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(choice.charsText.toUtf8());
        }
        auto form = makeForm();
        // The name "font" matches the --name given to the command line, so the labels in both
        // outputs agree.
        fixtures::Text1(*form)->setText(QStringLiteral("font"));
        // With switchMode the window opens in the other mode: tcp true and switchMode true opens
        // with Option1 (grey false), then the click on Option2 below turns grey() true, as the two
        // QCOMPAREs check.
        const bool openedGrey = switchMode ? !tcp : tcp;
        (openedGrey ? fixtures::Option2(*form) : fixtures::Option1(*form))->click();
        (cBit ? fixtures::Option4(*form) : fixtures::Option3(*form))->click();
        QVERIFY(fixtures::openFont(*form, choice));
        QCOMPARE(form->document().font()->grey(), openedGrey);
        if (switchMode) {
            (tcp ? fixtures::Option2(*form) : fixtures::Option1(*form))->click();
            QCOMPARE(form->document().font()->grey(), tcp);
        }
        // Scrolling moves only the view; the expected text comes from the command line, which
        // knows no scroll, so an equal result shows scrolling left the conversion alone.
        if (scroll > 0) {
            QVERIFY(fixtures::HScroll1(*form)->isVisible());
            fixtures::HScroll1(*form)->setValue(scroll);
        }
        fixtures::Command3(*form)->click();
        QVERIFY(fixtures::waitForConversions(*form));
        const std::string expected = commandLineText(choice, tcp, cBit, textFile);
        // Guards against the failure marker or an empty run standing in for the expected text.
        QVERIFY(expected.find("font_codes:") != std::string::npos);
        QCOMPARE(form->form2()->resultText(), expected);
    }

    // The view shows the sheet's greys, the gaps between cells light grey, each glyph cell outlined
    // where it lies, scrolled too, and the read-out counts the glyphs.
    void theViewShowsTheSheetWithEachCellOutlined() {
        auto form = makeForm();
        QVERIFY(
            fixtures::openFont(*form, fontChoice(kOutlineFont, 16, QStringLiteral("65-90"), CellWidth::Proportional)));
        const FontSheet& font = *form->document().font();
        const GlyphSheet& sheet = font.sheet();
        // Characters 65-90 are 26 code points, one cell each.
        QCOMPARE(sheet.cells.size(), std::size_t{26});
        for (const int scroll : {0, 9}) {
            fixtures::HScroll1(*form)->setValue(scroll);
            const QImage& view = fixtures::Picture1(*form)->backing();
            int inked = 0;
            // The loop treats the scroll value as a sheet-pixel offset and each sheet pixel as a
            // 4×4 block, sampling its centre: at scroll 9, sheet x 12 gives viewX (12 − 9) × 4 + 2
            // = 14, clear of the block edges where outlines lie.
            for (int y = 0; y < sheet.height; ++y) {
                for (int x = scroll; x < sheet.width; ++x) {
                    const int viewX = (x - scroll) * 4 + 2;
                    // The sheet can be wider or taller than the view, so pixels that fall past its
                    // edge are skipped rather than read out of range.
                    if (viewX >= view.width() || y * 4 + 2 >= view.height()) {
                        continue;
                    }
                    const int shown = greyAt(view, viewX, y * 4 + 2);
                    QCOMPARE(shown, static_cast<int>(sheet.grey(x, y)));
                    // Counting dark pixels and requiring more than 100 keeps the grey comparison
                    // from passing on a sheet that drew nothing.
                    inked += shown < 128 ? 1 : 0;
                }
            }
            QVERIFY(inked > 100);
            QList<QRect> expected;
            // Expected outlines are the cells scaled by 4 and shifted left by scroll × 4, kept
            // only if they touch the view, in the sheet's cell order: a cell at x 10, width 8,
            // scroll 9 becomes QRect(4, y × 4, 32, height × 4).
            for (const CellBox& cell : sheet.cells) {
                const QRect outline(static_cast<int>(cell.x - scroll) * 4, static_cast<int>(cell.y) * 4,
                                    static_cast<int>(cell.width) * 4, static_cast<int>(cell.height) * 4);
                if (outline.intersects(view.rect())) {
                    expected << outline;
                }
            }
            QCOMPARE(fixtures::Picture1(*form)->frameOutlines(), expected);
        }
        // The gap right of the first cell, and the row of gap under the first row of cells.
        const CellBox& first = sheet.cells.front();
        fixtures::HScroll1(*form)->setValue(0);
        const QImage& view = fixtures::Picture1(*form)->backing();
        // x = first.x + first.width is the first sheet pixel after the first cell, and view row 2
        // lies in sheet row 0; both this pixel and the row below the first cell's height must show
        // the gap grey.
        QCOMPARE(greyAt(view, static_cast<int>(first.x + first.width) * 4 + 2, 2), static_cast<int>(kSheetGapGrey));
        QCOMPARE(greyAt(view, 2, static_cast<int>(first.height) * 4 + 2), static_cast<int>(kSheetGapGrey));
        // Drawn, not only listed: the outline's pixels on screen are the outline colour.
        const QImage shown = fixtures::Picture1(*form)->grab().toImage();
        const QPoint client = fixtures::Picture1(*form)->clientOrigin();
        const QRect second = fixtures::Picture1(*form)->frameOutlines().at(1);
        QCOMPARE(shown.pixel(client + QPoint(second.left(), second.top() + 5)), qRgb(0, 160, 255));
        // The read-out counts the glyphs and gives the layout's height.
        QCOMPARE(fixtures::control<QLabel>(*form, "boxReadOut")->text(),
                 QStringLiteral("グリフ 26 個（高さ %1）").arg(font.layout().height));
    }

    // A box drawn over the sheet converts as a box over any picture; without one, or with the empty
    // box a click leaves (its mark drawn into the view), the glyphs convert.
    void aBoxOverTheSheetConvertsAsABox() {
        auto form = makeForm();
        fixtures::Text1(*form)->setText(QStringLiteral("font"));
        const FontChoice choice = fontChoice(kFixedFont, 0, QStringLiteral("65-67"));
        QVERIFY(fixtures::openFont(*form, choice));
        // For the fixed-cell font the read-out gives the one cell size instead of a height.
        QCOMPARE(fixtures::control<QLabel>(*form, "boxReadOut")->text(), QStringLiteral("グリフ 3 個（6 × 13）"));
        // Each click lands one pixel into the 4×4 block of sheet pixel (2, 4) and then (9, 6); as
        // the comment above says, a click leaves an empty box, so the first conversion must still
        // equal the plain glyph output.
        for (const QPoint cell : {QPoint(2, 4), QPoint(9, 6)}) {
            QTest::mouseClick(fixtures::Picture1(*form), Qt::LeftButton, Qt::NoModifier,
                              fixtures::viewPoint(*form, cell.x() * 4 + 1, cell.y() * 4 + 1));
        }
        fixtures::Command3(*form)->click();
        QVERIFY(fixtures::waitForConversions(*form));
        const std::string glyphs = commandLineText(choice, false, false, QString());
        QCOMPARE(form->form2()->resultText(), glyphs);
        // Selecting everything draws a box over the whole sheet; the result text keeps the earlier
        // output, so substr(glyphs.size()) takes only what the second conversion appended.
        fixtures::control<QAction>(*form, "mnuSelectAll")->trigger();
        fixtures::Command3(*form)->click();
        QVERIFY(fixtures::waitForConversions(*form));
        const std::string text = form->form2()->resultText().substr(glyphs.size());
        QVERIFY2(text.find("font:") != std::string::npos, text.c_str());
        // A box converts as one picture: its name label appears, but not the per-glyph "font_0:"
        // label or the code table.
        QVERIFY(text.find("font_0:") == std::string::npos);
        QVERIFY(text.find("font_codes:") == std::string::npos);
    }

    // The preview plays the glyphs, each as its own conversion sees it and where it lies.
    void thePreviewPlaysTheGlyphs() {
        auto form = makeForm();
        // Preview is switched on before opening, so the preview window receives the glyph frames
        // as soon as the font is in.
        fixtures::mnuPreview(*form)->setChecked(true);
        QVERIFY(fixtures::openFont(*form,
                                   fontChoice(kOutlineFont, 14, QStringLiteral("105-109"), CellWidth::Proportional)));
        const std::vector<CellBox>& cells = form->document().font()->cells();
        PreviewWindow* preview = form->previewWindow();
        // Characters 105-109 are five code points, so five frames; QTRY_COMPARE waits because
        // frames arrive after the open.
        QTRY_COMPARE(preview->frames().size(), qsizetype{5});
        // Playback is stopped so the current frame holds still; stepping by minus the current
        // index returns to frame 0 (at frame 3, stepFrame(-3)).
        preview->setPlaying(false);
        preview->stepFrame(-preview->currentFrame());
        const auto* line = preview->findChild<QLabel*>(QStringLiteral("previewSize"));
        for (int k = 0; k < 5; ++k) {
            const CellBox& cell = cells[static_cast<std::size_t>(k)];
            QCOMPARE(preview->frames().at(k).size(),
                     QSize(static_cast<int>(cell.width), static_cast<int>(cell.height)));
            QCOMPARE(preview->currentFrame(), k);
            const QString place =
                QStringLiteral("X %1, Y %2, %3 × %4 ピクセル").arg(cell.x).arg(cell.y).arg(cell.width).arg(cell.height);
            // Line breaks are removed before the prefix check, so the place text is found wherever
            // the label wraps it.
            QVERIFY2(line->text().remove(QLatin1Char('\n')).startsWith(place), qPrintable(line->text()));
            preview->stepFrame(1);
        }
        // 'i' and 'm' differ in width: the frames are the glyphs' own cells.
        QVERIFY(cells[0].width < cells[4].width);

        // The sample line sets typed text in the device's glyphs at their table widths; a
        // character not chosen is left out.
        auto* sampleText = preview->findChild<QLineEdit*>(QStringLiteral("previewSampleText"));
        QVERIFY(sampleText != nullptr && sampleText->isVisibleTo(preview));
        // 'm' (109) is cell 4, 'i' (105) cell 0 and 'k' (107) cell 2; '?' (63) was not chosen, so
        // it is left out and the sample's width is the sum of three cell widths.
        sampleText->setText(QStringLiteral("mi?k"));
        const std::vector<int> glyphs{4, 0, 2};
        const auto width = static_cast<int>(cells[4].width + cells[0].width + cells[2].width);
        QTRY_COMPARE(preview->sample().width(), width);
        int x = 0;
        for (const int k : glyphs) {
            // Each frame is converted to ARGB32 so it shares a pixel format with the sample for
            // the image comparison, then matched at its running x offset.
            const QImage frame = preview->frames().at(k).convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(preview->sample().copy(x, 0, frame.width(), frame.height()), frame);
            x += frame.width();
        }
        const auto* shown = preview->findChild<QLabel*>(QStringLiteral("previewSample"));
        // The shown pixmap is the sample scaled by a whole factor: with a width of 20 it may be
        // 20, 40 or 60 pixels wide, never 30.
        QVERIFY(shown->pixmap().width() >= width);
        QCOMPARE(shown->pixmap().width() % width, 0);
        // A picture that is not a font's has no sample line.
        form->installImage(fixtures::stripedPicture());
        QTRY_VERIFY(!sampleText->isVisibleTo(preview));
    }

    void aFontThatDoesNotOpenSaysWhyAndChangesNothing_data() {
        QTest::addColumn<FontChoice>("choice");
        QTest::addColumn<QString>("reason");
        // The file has a font's extension but text contents; it lives in dir_, which outlasts the
        // data function so the test can still open it.
        const QString notAFont = dir_.filePath(QStringLiteral("not-a-font.ttf"));
        QFile file(notAFont);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is text, not a font\n");
        file.close();
        QTest::newRow("a file that is not a font")
            << fontChoice(notAFont, 0, QStringLiteral("65")) << QStringLiteral("フォントではありません");
        QTest::newRow("an outline font without a size")
            << fontChoice(kOutlineFont, 0, QStringLiteral("65")) << QStringLiteral("アウトラインフォントです");
        QTest::newRow("a bitmap font without the size asked for")
            << fontChoice(kFixedFont, 20, QStringLiteral("65"))
            << QStringLiteral("フォントに 20 ピクセルの大きさはありません。あるのは 13 です");
        QTest::newRow("a glyph the font lacks, refused")
            << fontChoice(kFixedFont, 0, QStringLiteral("65,U+3042,U+3044"))
            << QStringLiteral("フォントに U+3042 ほか 1 文字 のグリフがありません");
        QTest::newRow("a character Shift_JIS has no code for")
            << fontChoice(kFixedFont, 0, QStringLiteral("65,U+00E9"), CellWidth::Fixed, GlyphCodes::ShiftJis)
            << QStringLiteral("Shift_JIS に U+00E9 のコードがありません");
        QTest::newRow("a range that runs backward") << fontChoice(kFixedFont, 0, QStringLiteral("65,90-80"))
                                                    << QStringLiteral("文字：範囲「90-80」は終わりが始まりより前です");
        // Refused before the glyphs are laid out, which would render 63,488 glyphs of 1024 pixels.
        QTest::newRow("a sheet past the largest picture")
            << fontChoice(kOutlineFont, 1024, QStringLiteral("0-0xFFFF"), CellWidth::Fixed, GlyphCodes::Unicode)
            << QStringLiteral("グリフを並べると 16399 × 4067199 ピクセルになります。並べられるのは 16384 × 16384 "
                              "ピクセルまでです");
        // An empty character list leaves nothing to convert.
        QTest::newRow("no characters at all")
            << fontChoice(kFixedFont, 0, QString()) << QStringLiteral("変換する文字がありません");
    }

    void aFontThatDoesNotOpenSaysWhyAndChangesNothing() {
        QFETCH(FontChoice, choice);
        QFETCH(QString, reason);
        auto form = makeForm();
        // A good font of six glyphs (65-70) is opened first; each refused open must leave that
        // picture's cache key and its six cells unchanged.
        QVERIFY(fixtures::openFont(*form, fontChoice(kFixedFont, 0, QStringLiteral("65-70"))));
        const qint64 before = form->pictureClip().image.cacheKey();
        QVERIFY(!fixtures::openFont(*form, choice));
        QMessageBox* box = fontError(*form);
        QVERIFY(box != nullptr);
        // section(..., -1) takes the text after the last blank line, which must start with "理由："
        // followed by the row's reason.
        QVERIFY2(box->text().section(QStringLiteral("\n\n"), -1).startsWith(QStringLiteral("理由：") + reason),
                 qPrintable(box->text()));
        QCOMPARE(form->pictureClip().image.cacheKey(), before);
        QCOMPARE(form->document().font()->cells().size(), std::size_t{6});
    }

    // The glyphs are laid out off the window's thread, as an image is decoded: the window shows what
    // it showed until they are in, takes no other picture meanwhile, and the sheet comes in drawn for
    // the conversion chosen by then; given up on, it changes nothing.
    void aFontOpensOffTheWindowsThread() {
        auto form = makeForm();
        QVERIFY(fixtures::openFont(*form, fontChoice(kFixedFont, 0, QStringLiteral("65-70"))));
        const qint64 before = form->pictureClip().image.cacheKey();
        // fontOpenEnded carries whether the open succeeded as its first argument, read below
        // through constFirst().constFirst().
        QSignalSpy ended(form.get(), &Form1::fontOpenEnded);
        FontChoice kanji = fontChoice(kJisFont, 0, QStringLiteral("0x4E00-0x4E3F"));
        kanji.missingBlank = true; // JIS X 0208 has some of them
        // Here openFont returns true once the layout has started, not when it ends; while
        // loading() is true the shown picture keeps its old cache key.
        QVERIFY(form->openFont(kanji));
        QVERIFY(form->loading());
        QCOMPARE(form->pictureClip().image.cacheKey(), before);
        // While a font is being laid out, another font and an image are both refused.
        QVERIFY(!form->openFont(fontChoice(kFixedFont, 0, QStringLiteral("65"))));
        QVERIFY(!fixtures::openImage(*form, QStringLiteral("/nonexistent.png")));
        fixtures::Option2(*form)->click(); // TCP while the glyphs are laid out
        QVERIFY(ended.wait(60000));
        QVERIFY(ended.constFirst().constFirst().toBool());
        // 0x4E00 to 0x4E3F inclusive is 64 code points; with missingBlank each keeps a cell, and
        // grey() is true because TCP was clicked during the layout.
        QCOMPARE(form->document().font()->cells().size(), std::size_t{64});
        QVERIFY(form->document().font()->grey());

        const qint64 shown = form->pictureClip().image.cacheKey();
        ended.clear();
        QVERIFY(form->openFont(fontChoice(kFixedFont, 0, QStringLiteral("48-57"))));
        auto* progress = form->findChild<QProgressDialog*>(QStringLiteral("loadProgress"));
        QVERIFY(progress != nullptr);
        // The progress dialog's button gives up on the open; fontOpenEnded must come once, with
        // false, by the time click() returns, and loading() must be false.
        progress->findChild<QPushButton*>()->click();
        QCOMPARE(ended.count(), 1);
        QVERIFY(!ended.constFirst().constFirst().toBool());
        QVERIFY(!form->loading());
        QTest::qWait(200); // what the worker still finishes is dropped
        QCOMPARE(form->pictureClip().image.cacheKey(), shown);
        QCOMPARE(form->document().font()->cells().size(), std::size_t{64});
        // Opening the same choice again afterwards succeeds, so giving up leaves nothing blocking
        // the next open.
        QVERIFY(fixtures::openFont(*form, fontChoice(kFixedFont, 0, QStringLiteral("48-57"))));
        QCOMPARE(form->document().font()->cells().size(), std::size_t{10});
    }

    // "フォントを開く…" asks with the choices last made, and a cancel changes nothing.
    void theMenuAsksWithTheLastChoices() {
        std::vector<FontChoice> asked;
        std::optional<FontChoice> answer = fontChoice(kFixedFont, 13, QStringLiteral("48-57"), CellWidth::Proportional);
        Form1Services services = fixtures::services();
        // The chooseFont service stands between the menu and the dialog: it records the choice the
        // dialog is started with and returns answer, where an empty optional means a cancel.
        services.chooseFont = [&](QWidget*, const FontChoice& start) {
            asked.push_back(start);
            return answer;
        };
        auto form = makeForm(std::move(services));
        auto* open = fixtures::control<QAction>(*form, "mnuOpenFont");
        QCOMPARE(open->text(), QStringLiteral("フォントを開く…"));
        QSignalSpy opened(form.get(), &Form1::fontOpenEnded);
        open->trigger();
        // The menu's open runs off the window's thread, so the spy waits for it to end before
        // counting cells.
        QVERIFY(opened.wait(60000));
        QCOMPARE(form->document().font()->cells().size(), std::size_t{10});
        answer.reset();
        open->trigger();
        // A cancelled choice starts no load and keeps the previous ten glyphs.
        QVERIFY(!form->loading());
        QCOMPARE(asked.size(), std::size_t{2});
        // The first ask starts from no path and characters 32-126; the second repeats what was
        // answered before, size and cell width included.
        QCOMPARE(asked[0].path, QString());
        QCOMPARE(asked[0].chars, QStringLiteral("32-126"));
        QCOMPARE(asked[1].path, kFixedFont);
        QCOMPARE(asked[1].size, 13);
        QCOMPARE(asked[1].chars, QStringLiteral("48-57"));
        QCOMPARE(asked[1].cell, CellWidth::Proportional);
        QCOMPARE(form->document().font()->cells().size(), std::size_t{10});
    }

    // The dialog lists a bitmap font's sizes, offers any size for an outline font, and keeps OK
    // back while the font or the characters are wrong.
    void theDialogOffersTheFontsSizes() {
        FontChoice start = fontChoice(kFixedFont, 0, QStringLiteral("32-126"));
        FontDialog dialog(nullptr, start);
        QVERIFY(!dialog.sizeList->isHidden());
        QVERIFY(dialog.sizeBox->isHidden());
        // The bitmap font offers one size, 13, and the choice takes it; 32-126 counts 126 − 32 + 1
        // = 95 characters.
        QCOMPARE(dialog.sizeList->count(), 1);
        QCOMPARE(dialog.sizeList->currentData().toInt(), 13);
        QCOMPARE(dialog.result->text(), QStringLiteral("文字 95 個"));
        QVERIFY(dialog.ok->isEnabled());
        QCOMPARE(dialog.choice().size, 13);

        // An unreadable entry such as "x" disables OK and the message names it.
        dialog.charsList->setText(QStringLiteral("65,x"));
        QVERIFY(!dialog.ok->isEnabled());
        QVERIFY2(dialog.result->text().startsWith(QStringLiteral("文字：「x」を読めません")),
                 qPrintable(dialog.result->text()));
        dialog.charsList->clear();
        // With the list cleared the typed text supplies the characters, one per character: three
        // for "あいう".
        dialog.charsText->setPlainText(QStringLiteral("あいう"));
        QCOMPARE(dialog.result->text(), QStringLiteral("文字 3 個"));
        QVERIFY(dialog.ok->isEnabled());

        // An installed font chosen by family and style names its file.
        const int listed = dialog.installed->findText(QStringLiteral("DejaVu Sans Book"));
        QVERIFY(listed > 0);
        QCOMPARE(dialog.installed->itemData(listed).toString(), kOutlineFont);
        // Emitting activated acts as a user picking that entry; the dialog fills the path from the
        // entry's data and switches from the size list to the free size box for an outline font.
        emit dialog.installed->activated(listed);
        QCOMPARE(dialog.fontPath->text(), kOutlineFont);
        QVERIFY(dialog.fontInfo->text().startsWith(QStringLiteral("DejaVu Sans Book")));
        QVERIFY(dialog.sizeList->isHidden());
        QVERIFY(!dialog.sizeBox->isHidden());
        dialog.sizeBox->setValue(24);
        // Index 1 of the cell, codes and missing boxes gives Proportional, ShiftJis and
        // missingBlank, as the checks below show.
        dialog.cell->setCurrentIndex(1);
        dialog.codes->setCurrentIndex(1);
        dialog.missing->setCurrentIndex(1);
        const FontChoice chosen = dialog.choice();
        QCOMPARE(chosen.path, kOutlineFont);
        QCOMPARE(chosen.size, 24);
        QCOMPARE(chosen.charsText, QStringLiteral("あいう"));
        QCOMPARE(chosen.cell, CellWidth::Proportional);
        QCOMPARE(chosen.codes, GlyphCodes::ShiftJis);
        QVERIFY(chosen.missingBlank);

        // A path to a file that does not exist disables OK, resets the installed list to its first
        // entry and says the file is missing.
        dialog.fontPath->setText(dir_.filePath(QStringLiteral("absent.ttf")));
        QVERIFY(!dialog.ok->isEnabled());
        QCOMPARE(dialog.installed->currentIndex(), 0);
        QCOMPARE(dialog.fontInfo->text(), QStringLiteral("ファイルがありません"));
    }

private:
    // Lives as long as the test object, so files written in _data functions still exist when their
    // test functions run.
    QTemporaryDir dir_;
};

// QTEST_MAIN supplies main and the application object; the .moc include is needed because
// FontsTest declares Q_OBJECT in this .cpp file.
QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"
