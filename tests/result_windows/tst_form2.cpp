/*
 * Qt Test suite that drives the result window Form2 the way the converter does and checks the
 * exact bytes it holds, shows, copies and saves. Before each test, init builds a fresh parent
 * widget owning a Form2 and a Form3, and swaps Form2's discard question and save-file chooser for
 * lambdas, so no modal dialog blocks and every question is counted in asked_. Each conversion runs
 * change() on a 2-by-1 selection of an all-black view, and each block it adds is followed by CR LF
 * CR LF. Tests then compare resultText(), the text box, the clipboard, the saved file, how closing
 * behaves and the resize rule; cleanup deletes all three widgets afterwards.
 */
#include "Form2.h"
#include "Form3.h"
#include "form2_resize.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <string>
#include <utility>

using namespace trimconv;
using namespace trimconv::testing;

// Registering std::string and Form2ResizeStep as metatypes lets them serve as QTest data columns
// read back with QFETCH.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(trimconv::Form2ResizeStep)

namespace {

// Every conversion reads this view, so the expected blocks below are what change() produces for a
// 2-by-1 box of black cells.
const SolidView black(0x000000);

// Two black cells side by side: the smallest block that still has a data line.
const std::string kNameBlock = "Name:\r\n\t.byte\t0x01,0x00\r\n\t.byte\t0x01,0x01";
// Expected block for name "Two" with Target 1: its Xsize 2 and Ysize 1, and the equates 2 and 1,
// match the 2-by-1 box that convert() always uses.
const std::string kCBitBlock = "external\tTwo\t; Xsize = 2  Ysize = 1\r\n"
                               "Two_w\tequ\t 2\r\n"
                               "Two_h\tequ\t 1\r\n"
                               "Two:\r\n"
                               "\tdb\t001h,001h";

} // namespace

namespace QTest {
// Lets QCOMPARE print a mismatched step, e.g. "SetWidth 6732 x 4000". The kind is used as an index
// into kinds, so this array must follow the order of Kind's enumerators.
template <> char* toString(const Form2ResizeStep& step) {
    static const char* const kinds[] = {"Nothing", "SetWidth", "SetHeight", "LayOutText"};
    // QTest frees the returned string with delete[], hence qstrdup rather than a pointer into a
    // temporary QByteArray.
    return qstrdup(QByteArray(kinds[static_cast<int>(step.kind)]) + ' ' + QByteArray::number(step.width) + " x " +
                   QByteArray::number(step.height));
}
} // namespace QTest

namespace {

// Returns the clipboard as UTF-8 so it compares byte for byte with the std::string expectations.
QByteArray clipboardBytes() {
    return QGuiApplication::clipboard()->text().toUtf8();
}

// On a failed open this gives a marker text rather than an empty array, so a missing file cannot
// pass as an empty save.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

} // namespace

// One instance serves every test; the fields below are reset by init for each test function and
// each data row.
class Form2Test : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and data row. The forms are children of main_, so the back button has
    // a main window to show.
    void init() {
        main_ = new QWidget;
        main_->resize(300, 200);
        form2_ = new Form2(main_);
        form3_ = new Form3(main_);
        asked_ = 0;
        answer_ = QMessageBox::Discard;
        // Replaces the modal save-or-discard question: it only counts the call and returns
        // whatever answer_ holds at that moment, Discard unless a test changes it.
        form2_->setDiscardQuestion([this](QWidget*) {
            ++asked_;
            return answer_;
        });
        savePath_ = saveDir_.filePath(QStringLiteral("saved.asm"));
        // Removing any file left by an earlier test lets the existence check in
        // closingAsksBeforeLosingText start from "not saved".
        QFile::remove(savePath_);
        form2_->setSaveChooser([this](QWidget*) { return savePath_; });
    }
    // Children are deleted before their parent; deleting them first detaches them from main_, so
    // deleting main_ does not delete them a second time.
    void cleanup() {
        delete form3_;
        delete form2_;
        delete main_;
    }

    // After one conversion, Form2 is shown and Form3 is not.
    void conversionsAccumulateWithBlankLines() {
        convert(settings("Name"));
        QVERIFY(form2_->isVisible());
        QVERIFY(!form3_->isVisible());
        convert(settings("Two", 1));
        QCOMPARE(form2_->resultText(), kNameBlock + "\r\n\r\n" + kCBitBlock + "\r\n\r\n");
        // The box shows lines, not CR characters.
        QVERIFY(!form2_->Text1->toPlainText().contains(QLatin1Char('\r')));
        // Line breaks shown: 2 inside kNameBlock, 2 after it, 4 inside kCBitBlock and 2 after it,
        // 10 in all.
        QCOMPARE(form2_->Text1->toPlainText().count(QLatin1Char('\n')), 2 + 2 + 4 + 2);
    }

    // Thousands of lines do not make thousands of the box's blocks (each costs Qt dearly), yet each
    // is drawn as a line of its own, copies as a line, and an edited text reads back line by line.
    void manyLinesShowAsLinesInFewBlocks() {
        std::string text;
        QStringList lines;
        for (int i = 0; i < 100; ++i) {
            lines << QStringLiteral("L%1").arg(i);
            text += "L" + std::to_string(i) + (i == 40 ? "\r" : i == 41 ? "\n" : "\r\n");
        }
        form2_->setResultText(text);
        QCOMPARE(form2_->resultText(), text);
        QCOMPARE(form2_->Text1->toPlainText(), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        // 100 lines must fit into at most 4 blocks; the block count is printed if this fails.
        QVERIFY2(form2_->Text1->document()->blockCount() <= 4,
                 qPrintable(QString::number(form2_->Text1->document()->blockCount())));
        form2_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form2_));
        // The last blocks, in sight, are laid out as the lines they hold: 32, then the last four and
        // the empty line after them.
        const QTextDocument* document = form2_->Text1->document();
        // Layout happens only after the window is exposed, hence QTRY.
        QTRY_COMPARE(document->lastBlock().layout()->lineCount(), 5);
        QCOMPARE(document->findBlockByNumber(document->blockCount() - 2).layout()->lineCount(), 32);
        QCOMPARE(document->lastBlock().layout()->lineAt(1).textLength(), 4); // "L97" and its separator
        // Typing once at the end makes the text count as edited: from then on every line break
        // reads back as CR LF, the lone CR and LF included, and the typed "x" follows the last CR
        // LF.
        form2_->Text1->moveCursor(QTextCursor::End);
        QTest::keyClick(form2_->Text1, Qt::Key_X);
        std::string edited;
        for (const QString& line : lines) {
            edited += line.toStdString() + "\r\n";
        }
        QCOMPARE(form2_->resultText(), edited + "x");
    }

    // Command3 clears the text but leaves the window open, and the next conversion starts from
    // empty.
    void clearThenConvertLeavesOnlyTheNewBlock() {
        convert(settings("Name"));
        QTest::mouseClick(form2_->Command3, Qt::LeftButton);
        QCOMPARE(form2_->resultText(), std::string());
        QVERIFY(form2_->Text1->toPlainText().isEmpty());
        QVERIFY(form2_->isVisible());
        convert(settings("Two", 1));
        QCOMPARE(form2_->resultText(), kCBitBlock + "\r\n\r\n");
    }

    // "クリア" is taken back by the box's undo, however it is asked for, to the exact bytes.
    void undoAfterClearBringsTheTextBack_data() {
        // Each row names one route to undo; the test function branches on this string.
        QTest::addColumn<QString>("how");
        QTest::addRow("Ctrl+Z with the focus on the button") << "window key";
        QTest::addRow("Ctrl+Z in the text box") << "box key";
        QTest::addRow("context menu entry") << "menu";
    }
    void undoAfterClearBringsTheTextBack() {
        QFETCH(QString, how);
        const std::string twoBlocks = kNameBlock + "\r\n\r\n" + kCBitBlock + "\r\n\r\n";
        convert(settings("Name"));
        convert(settings("Two", 1));
        // The window must be active for the key clicks and the window-level Ctrl+Z to be
        // delivered.
        QVERIFY(QTest::qWaitForWindowActive(form2_));
        QTest::mouseClick(form2_->Command3, Qt::LeftButton);
        QVERIFY(form2_->Text1->toPlainText().isEmpty());
        QCOMPARE(form2_->resultText(), std::string());
        if (how == "window key") {
            // Ctrl+Z with the focus on the button tests the window's own shortcut rather than the
            // text box's.
            form2_->Command3->setFocus();
            QTest::keyClick(form2_->Command3, Qt::Key_Z, Qt::ControlModifier);
        } else if (how == "box key") {
            form2_->Text1->setFocus();
            QTest::keyClick(form2_->Text1, Qt::Key_Z, Qt::ControlModifier);
        } else {
            // The caller owns the menu and deletes it; its undo action is looked up by the object
            // name "edit-undo".
            QMenu* menu = form2_->createTextMenu();
            QAction* undo = menu->findChild<QAction*>(QStringLiteral("edit-undo"));
            QVERIFY(undo != nullptr);
            QVERIFY(undo->isEnabled());
            undo->trigger();
            delete menu;
        }
        QCOMPARE(form2_->resultText(), twoBlocks);
        // The restored text is what it was before: not yet kept, so closing asks.
        QVERIFY(!form2_->textKept());
    }

    // The text's menu names the keys of its undo and redo alike, although the window holds Ctrl+Z.
    void theTextMenuNamesTheUndoKey() {
        // Each entry's text must end with a tab and the platform's native name for that standard
        // key.
        QMenu* menu = form2_->createTextMenu();
        for (const auto& [name, key] :
             {std::pair{"edit-undo", QKeySequence::Undo}, std::pair{"edit-redo", QKeySequence::Redo}}) {
            auto* action = menu->findChild<QAction*>(QString::fromLatin1(name));
            QVERIFY(action != nullptr);
            QVERIFY2(action->text().endsWith(QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText)),
                     qPrintable(action->text()));
        }
        delete menu;
    }

    // The next conversion replaces the text and its history: nothing cleared comes back after it.
    void undoIsGoneAfterTheNextConversion() {
        convert(settings("Name"));
        QVERIFY(QTest::qWaitForWindowActive(form2_));
        QTest::mouseClick(form2_->Command3, Qt::LeftButton);
        convert(settings("Two", 1));
        // The conversion must have dropped the undo history; then neither the window's nor the
        // box's Ctrl+Z may bring back the cleared block.
        QVERIFY(!form2_->Text1->document()->isUndoAvailable());
        QTest::keyClick(form2_->Command3, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(form2_->Text1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form2_->resultText(), kCBitBlock + "\r\n\r\n");
    }

    // Closing with unsaved text asks once; answer_ is still Discard, so the window closes and
    // empties, and the next conversion reopens it holding only the new block.
    void closingDiscardsTheText() {
        convert(settings("Name"));
        QVERIFY(form2_->close());
        QCOMPARE(asked_, 1);
        QVERIFY(!form2_->isVisible());
        QCOMPARE(form2_->resultText(), std::string());
        convert(settings("Two", 1));
        QVERIFY(form2_->isVisible());
        QCOMPARE(form2_->resultText(), kCBitBlock + "\r\n\r\n");
    }

    // Return in the box is read back as CR LF, and a later conversion is appended after the user's
    // own line.
    void userEditsAreKept() {
        convert(settings("Name"));
        // Type a comment line at the top.
        form2_->Text1->moveCursor(QTextCursor::Start);
        QTest::keyClicks(form2_->Text1, "; mine");
        QTest::keyClick(form2_->Text1, Qt::Key_Return);
        const std::string edited = "; mine\r\n" + kNameBlock + "\r\n\r\n";
        QCOMPARE(form2_->resultText(), edited);
        convert(settings("Two", 1));
        QCOMPARE(form2_->resultText(), edited + kCBitBlock + "\r\n\r\n");
    }

    // A label may hold line breaks of any kind; the text box shows each as a line break, but
    // until the user edits the box the blocks come back byte for byte.
    void labelLineBreaksComeBackExactly_data() {
        QTest::addColumn<std::string>("name");
        // Each row puts a different separator in the label; the last two are UTF-8 for U+2029 and
        // U+00A0.
        QTest::addRow("lone CR") << std::string("a\rb");
        QTest::addRow("lone LF") << std::string("a\nb");
        QTest::addRow("LF CR") << std::string("a\n\rb");
        QTest::addRow("trailing CR") << std::string("ab\r");
        QTest::addRow("paragraph separator") << std::string("a\u2029b");
        QTest::addRow("no-break space") << std::string("a\u00a0b");
    }
    void labelLineBreaksComeBackExactly() {
        QFETCH(std::string, name);
        // The odd label's block comes first, followed by an ordinary one, and both must match byte
        // for byte in resultText and in what Command1 copies.
        convert(settings(name));
        convert(settings("Name"));
        const std::string expected =
            name + ":\r\n\t.byte\t0x01,0x00\r\n\t.byte\t0x01,0x01\r\n\r\n" + kNameBlock + "\r\n\r\n";
        QCOMPARE(form2_->resultText(), expected);
        QTest::mouseClick(form2_->Command1, Qt::LeftButton);
        QCOMPARE(clipboardBytes(), QByteArray::fromStdString(expected));
    }

    // After any edit, every line break in the box reads back as CR LF: the label's lone CR becomes
    // "\r\n" here, and the typed text starts after the existing trailing CR LF CR LF.
    void editedBoxGivesLineBreaksAsCrLf() {
        convert(settings("a\rb"));
        form2_->Text1->moveCursor(QTextCursor::End);
        QTest::keyClicks(form2_->Text1, "x");
        // The line separator from Shift+Return comes out as CR LF, while the no-break space typed
        // next stays as it is.
        QTest::keyClick(form2_->Text1, Qt::Key_Return, Qt::ShiftModifier); // a line separator
        QTest::keyClicks(form2_->Text1, "y\xc2\xa0z");
        QCOMPARE(form2_->resultText(),
                 std::string("a\r\nb:\r\n\t.byte\t0x01,0x00\r\n\t.byte\t0x01,0x01\r\n\r\nx\r\ny\u00a0z"));
    }

    void clipboardGetsTheWholeText_data() {
        QTest::addColumn<bool>("converted");
        QTest::addColumn<QByteArray>("expected");
        // Copying from an empty box must still replace the stale clipboard, leaving it empty.
        QTest::addRow("empty box") << false << QByteArray();
        QTest::addRow("two blocks") << true
                                    << QByteArray::fromStdString(kNameBlock + "\r\n\r\n" + kCBitBlock + "\r\n\r\n");
    }
    void clipboardGetsTheWholeText() {
        QFETCH(bool, converted);
        QFETCH(QByteArray, expected);
        QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
        if (converted) {
            convert(settings("Name"));
            convert(settings("Two", 1));
        }
        QTest::mouseClick(form2_->Command1, Qt::LeftButton);
        QCOMPARE(clipboardBytes(), expected);
    }

    // Saved bytes are the clipboard's: CR LF, UTF-8, a label's odd line breaks kept as they came.
    void saveWritesWhatTheClipboardGets_data() {
        QTest::addColumn<std::string>("name");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("how");
        QTest::addRow("two blocks, Ctrl+S") << std::string("Name") << false << "Ctrl+S";
        QTest::addRow("label with a lone CR, context menu") << std::string("a\rb") << false << "menu";
        QTest::addRow("edited box, context menu") << std::string("Name") << true << "menu";
        // A multibyte UTF-8 label checks that saving writes the UTF-8 bytes unchanged.
        QTest::addRow("Japanese label, Ctrl+S") << std::string("\xe7\x94\xbb\xe5\x83\x8f") << true << "Ctrl+S";
    }
    void saveWritesWhatTheClipboardGets() {
        QFETCH(std::string, name);
        QFETCH(bool, edit);
        QFETCH(QString, how);
        // An older, longer file is replaced as a whole.
        {
            QFile old(savePath_);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(5000, 'x'));
        }
        convert(settings(name));
        convert(settings("Two", 1));
        if (edit) {
            form2_->Text1->moveCursor(QTextCursor::End);
            QTest::keyClicks(form2_->Text1, "; end");
            QTest::keyClick(form2_->Text1, Qt::Key_Return);
        }
        QVERIFY(QTest::qWaitForWindowActive(form2_));
        if (how == "Ctrl+S") {
            QTest::keyClick(form2_->Text1, Qt::Key_S, Qt::ControlModifier);
        } else {
            QAction* chosen = nullptr;
            // The zero-delay timer runs once the menu opened by the emit below is up; it finds the
            // "保存…" entry, closes the menu and triggers the entry, recording it so QTRY_VERIFY can
            // wait for it.
            QTimer::singleShot(0, [&chosen] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (menu == nullptr) {
                    return;
                }
                for (QAction* action : menu->actions()) {
                    if (action->text() == QStringLiteral("保存…")) {
                        chosen = action;
                    }
                }
                menu->close();
                if (chosen != nullptr) {
                    chosen->trigger();
                }
            });
            emit form2_->Text1->customContextMenuRequested(QPoint(10, 10));
            QTRY_VERIFY(chosen != nullptr);
        }
        // Waits until the window reports the text as kept before reading the file.
        QTRY_VERIFY(form2_->textKept());
        const QByteArray saved = fileBytes(savePath_);
        QCOMPARE(saved, QByteArray::fromStdString(form2_->resultText()));
        QTest::mouseClick(form2_->Command1, Qt::LeftButton);
        QCOMPARE(saved, clipboardBytes());
        // The second block must follow the first after the blank-line separator.
        QVERIFY(saved.contains("\r\n\r\nexternal\tTwo"));
        // Once every CR LF is removed no LF may be left, so every LF in the file is part of a CR
        // LF.
        QVERIFY(!QByteArray(saved).replace("\r\n", "").contains('\n'));
        // Nothing is lost now: closing does not ask.
        QVERIFY(form2_->close());
        QCOMPARE(asked_, 0);
    }

    void failedSaveSaysSoAndKeepsTheText() {
        convert(settings("Name"));
        // The chooser lambda reads savePath_ at call time, so a folder that does not exist makes
        // this save fail.
        savePath_ = saveDir_.filePath(QStringLiteral("no-such-folder/saved.asm"));
        QVERIFY(!form2_->saveText());
        // The error box is found by its object name "saveError".
        auto* error = form2_->findChild<QMessageBox*>(QStringLiteral("saveError"));
        QVERIFY(error != nullptr);
        // Worded as the other windows word their errors, with the full-width colon.
        QVERIFY2(
            error->text().startsWith(QStringLiteral("保存できませんでした：\n") + QDir::toNativeSeparators(savePath_)),
            qPrintable(error->text()));
        QVERIFY2(error->text().contains(QStringLiteral("\n\n理由：")), qPrintable(error->text()));
        error->close();
        QVERIFY(!QFile::exists(savePath_));
        QVERIFY(!form2_->textKept());
        // Choosing "保存" in the question with a save that fails keeps the window and its text.
        answer_ = QMessageBox::Save;
        // With answer Save and a failing save, close() is refused: the question was asked once and
        // the text stays.
        QVERIFY(!form2_->close());
        QCOMPARE(asked_, 1);
        QVERIFY(form2_->isVisible());
        QCOMPARE(form2_->resultText(), kNameBlock + "\r\n\r\n");
    }

    // Closing asks only when text would be lost; the answer decides what happens.
    void closingAsksBeforeLosingText_data() {
        // before is read by prefix and suffix in the test below, e.g. "copied, converted" means
        // copy and then convert again.
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saves");
        const int save = QMessageBox::Save;
        const int discard = QMessageBox::Discard;
        const int cancel = QMessageBox::Cancel;
        // A row asks only when text would be lost, and closes is false only when it asks and the
        // answer is Cancel.
        QTest::addRow("nothing converted") << "nothing" << cancel << false << true << false;
        QTest::addRow("converted, discard") << "converted" << discard << true << true << false;
        QTest::addRow("converted, cancel keeps it") << "converted" << cancel << true << false << false;
        QTest::addRow("converted, save then close") << "converted" << save << true << true << true;
        QTest::addRow("copied") << "copied" << cancel << false << true << false;
        QTest::addRow("saved") << "saved" << cancel << false << true << true;
        QTest::addRow("cleared") << "cleared" << cancel << false << true << false;
        QTest::addRow("converted again after copying") << "copied, converted" << cancel << true << false << false;
        QTest::addRow("typed into after saving") << "saved, typed" << cancel << true << false << true;
    }
    void closingAsksBeforeLosingText() {
        QFETCH(QString, before);
        QFETCH(int, answer);
        QFETCH(bool, asks);
        QFETCH(bool, closes);
        QFETCH(bool, saves);
        answer_ = static_cast<QMessageBox::StandardButton>(answer);
        // Shows the window even when nothing is converted, so the "nothing" row still has a window
        // to close.
        form2_->showResult();
        if (before != "nothing") {
            convert(settings("Name"));
        }
        if (before.startsWith("copied")) {
            QTest::mouseClick(form2_->Command1, Qt::LeftButton);
        }
        if (before.startsWith("saved")) {
            QVERIFY(form2_->saveText());
        }
        if (before == "cleared") {
            QTest::mouseClick(form2_->Command3, Qt::LeftButton);
        }
        // Of the rows ending in "converted" this picks only "copied, converted"; plain "converted"
        // was handled by the first conversion.
        if (before.endsWith("converted") && before != "converted") {
            convert(settings("Two", 1));
        }
        if (before.endsWith("typed")) {
            // No click moves the focus first, so these keys go straight to Text1.
            QTest::keyClicks(form2_->Text1, "x");
        }
        const std::string text = form2_->resultText();
        QCOMPARE(form2_->close(), closes);
        QCOMPARE(asked_, asks ? 1 : 0);
        QCOMPARE(form2_->isVisible(), !closes);
        // A window that closed has emptied its text; one that stayed open keeps exactly what it
        // had.
        QCOMPARE(form2_->resultText(), closes ? std::string() : text);
        QCOMPARE(QFile::exists(savePath_), saves);
    }

    // askBeforeDiscarding is called directly here, so the real modal box is shown; the zero-delay
    // timer reads the active modal box, records its text and buttons, and clicks Cancel to end it.
    void theQuestionSpeaksJapanese() {
        QString shown;
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            shown = box->text();
            for (QAbstractButton* button : box->buttons()) {
                buttons << button->text();
            }
            box->button(QMessageBox::Cancel)->click();
        });
        QCOMPARE(Form2::askBeforeDiscarding(form2_), QMessageBox::Cancel);
        QVERIFY2(shown.contains(QStringLiteral("保存しますか")), qPrintable(shown));
        // Both lists are sorted, so the buttons may appear in any order.
        buttons.sort();
        QStringList expected{QStringLiteral("保存"), QStringLiteral("破棄"), QStringLiteral("キャンセル")};
        expected.sort();
        QCOMPARE(buttons, expected);
    }

    // Command2 restores the minimized main window while Form2 stays open with its text.
    void backShowsTheMainWindowAndStaysOpen() {
        convert(settings("Name"));
        main_->showMinimized();
        QTest::mouseClick(form2_->Command2, Qt::LeftButton);
        QVERIFY(main_->isVisible());
        QVERIFY(!main_->isMinimized());
        QVERIFY(form2_->isVisible());
        QCOMPARE(form2_->resultText(), kNameBlock + "\r\n\r\n");
    }

    void resizeRule_data() {
        using Kind = Form2ResizeStep::Kind;
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<int>("Width");
        QTest::addColumn<int>("Height");
        QTest::addColumn<Form2ResizeStep>("step");
        // Worked numbers: 8000 x 4000 lays the text out at 6800 x 3590, so 1200 twips come off the
        // width and 410 off the height; the minimum window is 6732 x 3300, and the width is
        // checked first.
        QTest::addRow("a large window lays the text out with the margins taken off")
            << false << 8000 << 4000 << Form2ResizeStep{Kind::LayOutText, 6800, 3590};
        QTest::addRow("the smallest allowed window still lays the text out")
            << false << 6732 << 3300 << Form2ResizeStep{Kind::LayOutText, 5532, 2890};
        QTest::addRow("one twip too narrow grows the width")
            << false << 6731 << 4000 << Form2ResizeStep{Kind::SetWidth, 6732, 4000};
        QTest::addRow("one twip too low grows the height")
            << false << 8000 << 3299 << Form2ResizeStep{Kind::SetHeight, 8000, 3300};
        QTest::addRow("too narrow and too low grows the width first")
            << false << 3000 << 1500 << Form2ResizeStep{Kind::SetWidth, 6732, 1500};
        QTest::addRow("wide enough but too low then grows the height")
            << false << 6732 << 1500 << Form2ResizeStep{Kind::SetHeight, 6732, 3300};
        QTest::addRow("a minimized window is left alone")
            << true << 2000 << 400 << Form2ResizeStep{Kind::Nothing, 0, 0};
    }
    // form2ResizeStep is a pure function of the minimized flag and the outer size in twips, so
    // each rule is tested without a window.
    void resizeRule() {
        QFETCH(bool, minimized);
        QFETCH(int, Width);
        QFETCH(int, Height);
        QFETCH(Form2ResizeStep, step);
        QCOMPARE(form2ResizeStep(minimized, Width, Height), step);
    }

    // The window itself: outer sizes in pixels (15 twips each), text box following.
    void windowKeepsItsMinimumAndLaysOutText_data() {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QSize>("text");
        // 6732 twips is 448.8 pixels: the window must reach 449, or it would be resized for ever.
        QTest::addRow("too narrow a window grows to the minimum width")
            << QSize(300, 300) << QSize(449, 300) << QSize(369, 273);
        QTest::addRow("too low a window grows to the minimum height")
            << QSize(600, 100) << QSize(600, 220) << QSize(520, 193);
        QTest::addRow("too small both ways grows both ways") << QSize(100, 50) << QSize(449, 220) << QSize(369, 193);
        QTest::addRow("a large enough window keeps its size") << QSize(534, 267) << QSize(534, 267) << QSize(454, 240);
    }
    void windowKeepsItsMinimumAndLaysOutText() {
        QFETCH(QSize, requested);
        QFETCH(QSize, outer);
        QFETCH(QSize, text);
        form2_->showResult();
        QVERIFY(QTest::qWaitForWindowExposed(form2_));
        // resize() sets the client area, so the frame's extra size is subtracted to make the outer
        // frame the requested size.
        form2_->resize(requested - (form2_->frameGeometry().size() - form2_->size()));
        QTRY_COMPARE(form2_->frameGeometry().size(), outer);
        QTRY_COMPARE(form2_->Text1->size(), text);
    }

    // While the window is minimized, resizing it must not touch the text box.
    void minimizedWindowLeavesTextBoxAlone() {
        form2_->showResult();
        QVERIFY(QTest::qWaitForWindowExposed(form2_));
        const QSize before = form2_->Text1->size();
        form2_->setWindowState(Qt::WindowMinimized);
        QVERIFY(form2_->isMinimized());
        form2_->resize(200, 100);
        QTRY_COMPARE(form2_->size(), QSize(200, 100));
        QCOMPARE(form2_->Text1->size(), before);
    }

    // Form2 offers minimize but not maximize; Form3 offers neither.
    void noMaximizeButton() {
        QVERIFY(!form2_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(form2_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!form3_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!form3_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    }

private:
    // Every conversion uses the same 2-by-1 box and black view, so only the settings decide which
    // expected block results; the text goes into form2_.
    void convert(const ConversionSettings& s) {
        Selection sel = box(2, 1);
        change(sel, s, black, *form3_, *form2_);
    }

    // Kept for the whole test object; each test's savePath_ lies inside it.
    QTemporaryDir saveDir_;
    QString savePath_;
    // Number of times the discard question was shown in the current test.
    int asked_ = 0;
    QMessageBox::StandardButton answer_ = QMessageBox::Discard;
    QWidget* main_ = nullptr;
    Form2* form2_ = nullptr;
    Form3* form3_ = nullptr;
};

// QTEST_MAIN creates the application that the widgets and the clipboard need; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(Form2Test)
#include "tst_form2.moc"
