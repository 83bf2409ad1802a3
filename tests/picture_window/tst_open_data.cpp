// "データを開く…": assembler data read back into the view as an image, so a block made for one
// target converts for the other; several blocks offer a choice; bad text changes nothing.
#include "data_messages.h"
#include "fixtures.h"
#include "image_pixels.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using fixtures::makeForm;
using trimconv::Form1;

namespace {

// 3 x 2, Ruputer, MMP: columns 0x01, 0x02, 0x03.
const QByteArray kSpr = "Spr:\r\n\t.byte\t0x02,0x01\r\n\t.byte\t0x01,0x02,0x03";
// 2 x 1, C-Bit, TCP: levels 3 and 2.
const QByteArray kDuo = "external\tDuo\t; Xsize = 2  Ysize = 1\r\nDuo_w\tequ\t 2\r\nDuo_h\tequ\t 1\r\nDuo:\r\n"
                        "\tdb\t001h,000h\r\n\r\n\tdb\t001h,001h";

// Fills the image row by row from the list, so greys(3, 2, {0, 255, 0, 255, 0, 0}) puts 0, 255, 0
// on row 0 and 255, 0, 0 on row 1. The list must hold at least width × height values, since the
// iterator is read once per pixel.
QImage greys(int width, int height, std::initializer_list<int> values) {
    QImage image(width, height, QImage::Format_Grayscale8);
    auto value = values.begin();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, ++value) {
            image.setPixel(x, y, qRgb(*value, *value, *value));
        }
    }
    return image;
}

// Returns an empty string when the file cannot be opened or is written short. Callers pass the
// result straight to openData, so a failed write shows up as a failed or odd open rather than
// here.
QString writeText(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        return {};
    }
    return file.fileName();
}

// What is left of a message once its quoted parts of the text, values written as the targets write
// them and the names the window itself shows (targets, colour modes) are taken out: Japanese only,
// so no ASCII letter may remain.
QString withoutQuotesAndNames(QString text) {
    // Built once and reused. Only upper-case hex digits are removed, so "0x10" goes but "0xff"
    // would leave "ff" and fail the check. On "0x100" the match takes "0x10" and leaves the digit
    // "0", which is not a letter.
    static const QRegularExpression quotedOrName(
        QStringLiteral("\"[^\"]*\"|0x[0-9A-F]{2}|0[0-9A-F]{2}h|MMP|TCP|Ruputer|C-Bit"));
    return text.remove(quotedOrName);
}

// True as soon as any Latin letter remains, whatever else the text holds.
bool hasAsciiLetter(const QString& text) {
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    return text.contains(letter);
}

// Cell (x, y) becomes picture point (x*4+2, y*4+2), the middle of a 4-unit cell: cell (3, 2) gives
// (14, 10) before viewPoint maps it into the widget. The move comes first so the widget sees the
// pointer there before the button changes.
void clickCell(Form1& form, int x, int y, bool press) {
    const QPoint at = fixtures::viewPoint(form, x * 4 + 2, y * 4 + 2);
    QTest::mouseMove(fixtures::Picture1(form), at);
    if (press) {
        QTest::mousePress(fixtures::Picture1(form), Qt::LeftButton, {}, at);
    } else {
        QTest::mouseRelease(fixtures::Picture1(form), Qt::LeftButton, {}, at);
    }
}

} // namespace

// Every slot writes its files into the one temporary directory dir_, reusing names such as
// "hero.s" and overwriting earlier contents. The directory is removed when the test object goes.
class OpenDataTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    // Runs before every other slot, so no test tries to write into a directory that failed to be
    // created.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // "ファイル" stays a command of its own that opens the image dialog; the new commands sit in
    // menus beside it.
    void menuBarKeepsFileAsACommand() {
        // asked counts calls to the image-dialog service, so the test can tell the File command
        // opens that dialog.
        int asked = 0;
        Form1 form(fixtures::services([&asked](QWidget*) {
            ++asked;
            return QString();
        }));
        const QList<QAction*> bar = form.menuBar()->actions();
        // An exact count, so an added or removed top-level menu fails here.
        QCOMPARE(bar.size(), 4);
        QCOMPARE(bar[0], fixtures::mnuFile(form));
        // With no submenu, bar[0] is a plain command and triggering it acts at once.
        QVERIFY(bar[0]->menu() == nullptr);
        QCOMPARE(bar[1]->text(), QStringLiteral("データ"));
        QCOMPARE(bar[1]->menu()->actions(),
                 (QList<QAction*>{fixtures::mnuOpenData(form), fixtures::control<QAction>(form, "mnuOpenFont")}));
        QCOMPARE(fixtures::mnuOpenData(form)->text(), QStringLiteral("データを開く…"));
        QCOMPARE(fixtures::mnuOpenData(form)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+O")));
        QCOMPARE(bar[2]->text(), QStringLiteral("表示"));
        // The language menu comes last, set apart.
        const QList<QAction*> view = bar[2]->menu()->actions();
        // Six commands, one separator and the language menu, in that order.
        QCOMPARE(view.size(), 8);
        QCOMPARE(view.mid(0, 6),
                 (QList<QAction*>{fixtures::mnuPreview(form), fixtures::mnuSavePreview(form), fixtures::mnuAdjust(form),
                                  fixtures::control<QAction>(form, "mnuNextFrame"),
                                  fixtures::control<QAction>(form, "mnuPrevFrame"),
                                  fixtures::control<QMenu>(form, "mnuMask")->menuAction()}));
        QVERIFY(view[6]->isSeparator());
        QCOMPARE(view[7], fixtures::control<QMenu>(form, "mnuLanguage")->menuAction());
        QCOMPARE(view[7]->text(), QStringLiteral("言語 / Language"));
        QCOMPARE(fixtures::control<QAction>(form, "mnuNextFrame")->shortcut(), QKeySequence(Qt::Key_PageDown));
        QCOMPARE(fixtures::control<QAction>(form, "mnuPrevFrame")->shortcut(), QKeySequence(Qt::Key_PageUp));
        QCOMPARE(fixtures::mnuPreview(form)->text(), QStringLiteral("プレビュー"));
        QVERIFY(fixtures::mnuPreview(form)->isCheckable());
        QCOMPARE(fixtures::mnuPreview(form)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        QCOMPARE(bar[3]->text(), QStringLiteral("範囲"));
        const QList<QAction*> box = bar[3]->menu()->actions();
        QCOMPARE(box.size(), 4);
        QCOMPARE(box[0]->text(), QStringLiteral("すべて選択"));
        QCOMPARE(box[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
        QCOMPARE(box[1]->text(), QStringLiteral("範囲を指定…"));
        QCOMPARE(box[2]->text(), QStringLiteral("コマに分ける…"));
        QCOMPARE(box[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
        QCOMPARE(box[3]->text(), QStringLiteral("すべてのコマで変換"));
        QCOMPARE(box[3]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+G")));
        QCOMPARE(fixtures::mnuSavePreview(form)->text(), QStringLiteral("プレビューを保存…"));
        QCOMPARE(fixtures::mnuAdjust(form)->text(), QStringLiteral("調整を使う"));
        QVERIFY(fixtures::mnuAdjust(form)->isCheckable());

        // Constructing the form calls the dialog service once. Triggering File must add exactly
        // one more call.
        QCOMPARE(asked, 1); // at start
        fixtures::mnuFile(form)->trigger();
        QCOMPARE(asked, 2);
    }

    // Each row pairs a block's text with the greyscale image it should show, the label expected in
    // Text1 and whether the TCP option ends up checked.
    void showsTheBlockAsTheImage_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("tcp");
        // Column 0 holds 0x01, so only its row-0 pixel is set (black) and its row-1 pixel is
        // white. Column 2 holds 0x03, so both of its pixels are black.
        QTest::newRow("Ruputer MMP: set bits black, the rest white")
            << kSpr << greys(3, 2, {0, 255, 0, 255, 0, 0}) << "Spr" << false;
        QTest::newRow("C-Bit TCP: two planes make four greys") << kDuo << greys(2, 1, {0, 85}) << "Duo" << true;
    }

    void showsTheBlockAsTheImage() {
        QFETCH(QByteArray, text);
        QFETCH(QImage, picture);
        QFETCH(QString, label);
        QFETCH(bool, tcp);
        // chooseData hands the form the file just written. chooseLabel is set to null, since a
        // single block should open without asking which label.
        const QString path = writeText(dir_, QStringLiteral("block.s"), text);
        trimconv::Form1Services services = fixtures::services();
        services.chooseData = [path](QWidget*) { return path; };
        services.chooseLabel = nullptr;
        auto form = makeForm(services);
        fixtures::mnuOpenData(*form)->trigger();
        // Converting to Grayscale8 makes the comparison independent of the format the form keeps
        // its picture in.
        QCOMPARE(form->pictureClip().image.convertToFormat(QImage::Format_Grayscale8), picture);
        QCOMPARE(fixtures::Text1(*form)->text(), label);
        QCOMPARE(fixtures::Option2(*form)->isChecked(), tcp);
        // The colour mode follows the block read: 1 for TCP, 0 for MMP, matching the option
        // checked above.
        QCOMPARE(form->choices().ColorMode(), tcp ? 1 : 0);
        // Opening data leaves no selection behind.
        QCOMPARE(form->variables().sel.SelState, 0);
    }

    void convertsForTheOtherTarget() {
        auto form = makeForm();
        QVERIFY(form->openData(writeText(dir_, QStringLiteral("spr.s"), kSpr)));
        fixtures::Option4(*form)->click(); // C-Bit
        clickCell(*form, 0, 0, true);
        // Releasing at cell (3, 2), one past the bottom-right pixel of the 3 × 2 image, makes the
        // drag cover every pixel. The engine calls below likewise use EndX = 5 for a 5-wide
        // sprite.
        clickCell(*form, 3, 2, false);
        fixtures::Command3(*form)->click();
        // The conversion does not finish inside the click, so the result is read only after
        // waitForConversions reports that it has finished.
        QVERIFY(fixtures::waitForConversions(*form));
        QCOMPARE(QString::fromStdString(form->form2()->resultText()),
                 QStringLiteral("external\tSpr\t; Xsize = 3  Ysize = 2\r\nSpr_w\tequ\t 3\r\nSpr_h\tequ\t 2\r\n"
                                "Spr:\r\n\tdb\t001h,002h,003h\r\n\r\n"));
    }

    // A sprite written with its mask reads back with its outline, in the polarity the mask choice
    // names (opaque when none is chosen), and converts for the other target to the same two blocks
    // the engine writes from the sprite itself.
    void aMaskedSpriteSurvivesTheRoundTrip_data() {
        QTest::addColumn<int>("polarity");
        QTest::addColumn<QString>("chosenFirst");
        QTest::newRow("opaque, nothing chosen") << int(trimconv::MaskPolarity::Opaque) << "";
        QTest::newRow("transparent, as chosen") << int(trimconv::MaskPolarity::Transparent) << "mnuMaskTransparent";
    }
    void aMaskedSpriteSurvivesTheRoundTrip() {
        QFETCH(int, polarity);
        QFETCH(QString, chosenFirst);
        const auto mask = static_cast<trimconv::MaskPolarity>(polarity);
        // 5 x 3 in the four greys, its corners and centre transparent.
        QImage sprite(5, 3, QImage::Format_ARGB32);
        // (x + y) % 4 picks the grey, giving diagonal stripes. The centre (2, 1) gets greys[3] =
        // 255.
        const int greys[] = {0, 85, 170, 255};
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                const int g = greys[(x + y) % 4];
                // Transparent cells are the four corners (0,0), (4,0), (0,2) and (4,2), plus the
                // centre (2,1): five in all.
                const bool see = (x % 4 == 0 && y % 2 == 0) || (x == 2 && y == 1);
                sprite.setPixel(x, y, qRgba(g, g, g, see ? 0 : 255));
            }
        }
        // The sprite is drawn over white, so transparent cells show white. ImagePixels gets both
        // the composited image and the sprite with its alpha.
        QImage overWhite(sprite.size(), QImage::Format_RGB32);
        overWhite.fill(Qt::white);
        QPainter(&overWhite).drawImage(0, 0, sprite);
        // Runs the conversion engine directly on the whole 5 × 3 box in colour mode 1 with the
        // polarity under test. engineText(0) makes the text that is read back, and engineText(1)
        // the result expected after switching to C-Bit.
        const auto engineText = [&](std::int16_t target) {
            const trimconv::ImagePixels pixels(overWhite, sprite);
            trimconv::Selection box;
            box.StartX = 0;
            box.StartY = 0;
            box.EndX = 5;
            box.EndY = 3;
            box.SelState = 1;
            trimconv::ConversionSettings settings;
            settings.Target = target;
            settings.ColorMode = 1;
            settings.name = "Hero";
            settings.mask = mask;
            trimconv::KeptText text;
            trimconv::NoProgress quiet;
            trimconv::change(box, settings, pixels, quiet, text);
            return text.text;
        };
        const std::string ruputer = engineText(0);
        // Without a mask block in the written text, the round trip would not exercise mask reading
        // at all.
        QVERIFY(ruputer.find("Hero_mask:") != std::string::npos);

        auto form = makeForm();
        // An empty name leaves the form's initial mask choice, which the first data row expects to
        // read back as opaque.
        if (!chosenFirst.isEmpty()) {
            fixtures::control<QAction>(*form, chosenFirst.toLatin1().constData())->trigger();
        }
        QVERIFY(form->openData(writeText(dir_, QStringLiteral("hero.s"), QByteArray::fromStdString(ruputer))));
        QCOMPARE(form->choices().mask(), mask);
        // Corner (0, 0) must come back see-through and (1, 0) covering. The transparent centre (2,
        // 1) must show white in the image.
        QCOMPARE(qAlpha(form->pictureClip().alpha.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(form->pictureClip().alpha.pixel(1, 0)), 255);
        QCOMPARE(form->pictureClip().image.pixel(2, 1), qRgb(255, 255, 255));
        fixtures::Option4(*form)->click(); // C-Bit
        fixtures::control<QAction>(*form, "mnuSelectAll")->trigger();
        fixtures::Command3(*form)->click();
        QVERIFY(fixtures::waitForConversions(*form));
        // Converting the read-back sprite for C-Bit must give exactly the text the engine writes
        // from the original sprite.
        QCOMPARE(form->form2()->resultText(), engineText(1));
    }

    // The text does not say its mask's polarity, but its data does: マスク is set to the polarity under
    // which no drawn cell is hidden, with a note when that is not the one set; where neither fits, the
    // one set stays, with a note. Nothing drawn vanishes unseen.
    void aMaskIsReadInThePolarityItWasWrittenIn_data() {
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("set");
        // A black backdrop fills the transparent cells with black, so every cell is drawn and
        // either polarity hides some of them.
        QTest::addColumn<bool>("blackBehind"); // transparent pixels converted black: neither fits
        QTest::addColumn<int>("readAs");
        QTest::addColumn<QString>("note"); // the start of the note; empty for none
        const int opaque = int(trimconv::MaskPolarity::Opaque);
        const int transparent = int(trimconv::MaskPolarity::Transparent);
        QTest::newRow("opaque read with transparent set") << opaque << "mnuMaskTransparent" << false << opaque
                                                          << "このデータのマスクは「不透明を 1」で書かれています";
        QTest::newRow("opaque read with opaque set") << opaque << "mnuMaskOpaque" << false << opaque << "";
        QTest::newRow("transparent read with opaque set") << transparent << "mnuMaskOpaque" << false << transparent
                                                          << "このデータのマスクは「透明を 1」で書かれています";
        QTest::newRow("transparent read with none set")
            << transparent << "" << false << transparent << "このデータのマスクは「透明を 1」で書かれています";
        // The 8 transparent cells are hidden when opaque is 1, and the 7 opaque ones when
        // transparent is 1. Since both hide cells, the polarity already set stays.
        QTest::newRow("neither fits: transparent set stays")
            << opaque << "mnuMaskTransparent" << true << transparent
            << "このデータのマスクはどちらで読んでも描いたセルが隠れます（「不透明を 1」で 8 個、「透明を 1」で 7 個）";
    }
    void aMaskIsReadInThePolarityItWasWrittenIn() {
        QFETCH(int, written);
        QFETCH(QString, set);
        QFETCH(bool, blackBehind);
        QFETCH(int, readAs);
        QFETCH(QString, note);
        // 5 x 3 black, its corners and centre transparent: 7 opaque cells, 8 transparent ones.
        QImage sprite(5, 3, QImage::Format_ARGB32);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                // Transparent cells are the four corners, (0,1), (4,1), (2,0) and (2,1), making
                // the eight see-through cells.
                const bool see =
                    (x % 4 == 0 && y % 2 == 0) || (x == 2 && y == 1) || (y == 1 && x % 4 == 0) || (x == 2 && y == 0);
                sprite.setPixel(x, y, qRgba(0, 0, 0, see ? 0 : 255));
            }
        }
        QImage shown(sprite.size(), QImage::Format_RGB32);
        // Transparent cells are composited onto this colour, which is what the engine sees as
        // their drawn value.
        shown.fill(blackBehind ? Qt::black : Qt::white);
        QPainter(&shown).drawImage(0, 0, sprite);
        const trimconv::ImagePixels pixels(shown, sprite);
        trimconv::Selection box;
        box.StartX = 0;
        box.StartY = 0;
        box.EndX = 5;
        box.EndY = 3;
        box.SelState = 1;
        trimconv::ConversionSettings settings;
        settings.name = "Hero";
        settings.mask = static_cast<trimconv::MaskPolarity>(written);
        if (blackBehind) {
            settings.preparation.transparent = trimconv::Backdrop::Black;
        }
        trimconv::KeptText text;
        trimconv::NoProgress quiet;
        trimconv::change(box, settings, pixels, quiet, text);

        auto form = makeForm();
        if (!set.isEmpty()) {
            fixtures::control<QAction>(*form, set.toLatin1().constData())->trigger();
        }
        // The engine's text is written and opened through the form, just as a file from disk would
        // be.
        QVERIFY(form->openData(writeText(dir_, QStringLiteral("hero.s"), QByteArray::fromStdString(text.text))));
        QCOMPARE(form->choices().mask(), static_cast<trimconv::MaskPolarity>(readAs));
        // The note is found by object name. It must exist exactly when the row names a note.
        auto* box1 = form->findChild<QMessageBox*>(QStringLiteral("maskPolarity"));
        QCOMPARE(box1 != nullptr, !note.isEmpty());
        if (box1 != nullptr) {
            // Only the start is compared, so counts or advice may follow it.
            QVERIFY2(box1->text().startsWith(note), qPrintable(box1->text()));
        }
        // The sprite keeps its outline when read as written: its opaque cells cover, the others not.
        if (!blackBehind) {
            // Skipped with a black backdrop, where the polarity kept does not match the written
            // one.
            QCOMPARE(qAlpha(form->pictureClip().alpha.pixel(1, 0)), 255);
            QCOMPARE(qAlpha(form->pictureClip().alpha.pixel(0, 0)), 0);
        }
    }

    void severalBlocksOfferAChoice() {
        const QString path = writeText(dir_, QStringLiteral("two.asm"), kSpr + "\r\n\r\n" + kDuo + "\r\n\r\n");
        QStringList offered;
        // The chooser's answer is an index into the offered labels: 1 picks Duo, and -1 below
        // cancels.
        int answer = 1;
        trimconv::Form1Services services = fixtures::services();
        services.chooseData = [path](QWidget*) { return path; };
        services.chooseLabel = [&](QWidget*, const QStringList& labels) {
            offered = labels;
            return answer;
        };
        auto form = makeForm(services);
        fixtures::mnuOpenData(*form)->trigger();
        QCOMPARE(offered, QStringList({QStringLiteral("Spr（1 行目）"), QStringLiteral("Duo（5 行目）")}));
        QCOMPARE(form->pictureClip().image.convertToFormat(QImage::Format_Grayscale8), greys(2, 1, {0, 85}));
        QCOMPARE(fixtures::Text1(*form)->text(), QStringLiteral("Duo"));

        // Cancelling the choice leaves everything as it was.
        answer = -1;
        // A QImage's cacheKey changes when the image is modified or replaced, so an equal key
        // proves the picture was left alone.
        const qint64 before = form->pictureClip().image.cacheKey();
        fixtures::mnuOpenData(*form)->trigger();
        QCOMPARE(form->pictureClip().image.cacheKey(), before);
        QCOMPARE(fixtures::Text1(*form)->text(), QStringLiteral("Duo"));
    }

    // "where" is the line prefix the error message must start with.
    void badDataIsReportedAndChangesNothing_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("where");
        QTest::newRow("a value that is not hexadecimal names its line")
            << QByteArray("Spr:\r\n\t.byte\t0x02,0x01\r\n\t.byte\t0x01,0xG2,0x03") << "3 行目：";
        QTest::newRow("too few values for the size names the last data line")
            << QByteArray("Spr:\r\n\t.byte\t0x02,0x01\r\n\t.byte\t0x01,0x02") << "3 行目：";
        QTest::newRow("text that is not data at all") << QByteArray("hello\r\n") << "1 行目：";
        QTest::newRow("an empty file") << QByteArray() << "1 行目：";
        QTest::newRow("a value out of range")
            << QByteArray("Spr:\r\n\t.byte\t0x02,0x01\r\n\t.byte\t0x01,0x100,0x03") << "3 行目：";
        QTest::newRow("a C-Bit height of zero")
            << QByteArray("external\tN\t; Xsize = 2  Ysize = 0\r\nN_w\tequ\t 2\r\nN_h\tequ\t 0\r\nN:\r\n")
            << "3 行目：";
        QTest::newRow("a Ruputer line in a C-Bit block")
            << QByteArray("external\tN\t; Xsize = 2  Ysize = 1\r\nN_w\tequ\t 2\r\nN_h\tequ\t 1\r\nN:\r\n"
                          "\t.byte\t0x01,0x02\r\n")
            << "5 行目：";
        QTest::newRow("a Ruputer size wrapped past 256")
            << QByteArray("W:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x01,0x01,0x01\r\n") << "2 行目：";
    }

    void badDataIsReportedAndChangesNothing() {
        QFETCH(QByteArray, text);
        QFETCH(QString, where);
        auto form = makeForm();
        // A good block is opened first, so there is a picture and label for the failed open to
        // leave untouched.
        QVERIFY(form->openData(writeText(dir_, QStringLiteral("good.s"), kSpr)));
        const qint64 before = form->pictureClip().image.cacheKey();
        QVERIFY(!form->openData(writeText(dir_, QStringLiteral("bad.s"), text)));
        auto* box = form->findChild<QMessageBox*>(QStringLiteral("dataError"));
        QVERIFY(box != nullptr);
        // The reason follows the path after an empty line; it names the line and speaks Japanese.
        const QString reason = box->text().section(QStringLiteral("\n\n"), -1);
        QVERIFY2(reason.startsWith(where), qPrintable(box->text()));
        // After quoted text, hex values and target or mode names are stripped, any remaining Latin
        // letter means part of the reason is not in Japanese.
        QVERIFY2(!hasAsciiLetter(withoutQuotesAndNames(reason)), qPrintable(reason));
        QCOMPARE(form->pictureClip().image.cacheKey(), before);
        QCOMPARE(fixtures::Text1(*form)->text(), QStringLiteral("Spr"));
    }

    void missingFileIsReported() {
        auto form = makeForm();
        // Nothing was opened before, so the picture must still be null after the failure.
        QVERIFY(!form->openData(dir_.filePath(QStringLiteral("absent.s"))));
        QVERIFY(form->findChild<QMessageBox*>(QStringLiteral("dataError")) != nullptr);
        QVERIFY(form->pictureClip().image.isNull());
    }
};

// QTEST_MAIN provides main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(OpenDataTest)
#include "tst_open_data.moc"
