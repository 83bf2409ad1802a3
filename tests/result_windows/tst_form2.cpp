#include "Form2.h"
#include "Form3.h"
#include "form2_resize.h"
#include "test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include <string>

using namespace trimconv;
using namespace trimconv::testing;

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(trimconv::Form2ResizeStep)

namespace {

const SolidView black(0x000000);

// Two black cells side by side: the smallest block that still has a data line.
const std::string kNameBlock = "Name:\r\n\t.byte\t0x01,0x00\r\n\t.byte\t0x01,0x01";
const std::string kCBitBlock = "external\tTwo\t; Xsize = 2  Ysize = 1\r\n"
                               "Two_w\tequ\t 2\r\n"
                               "Two_h\tequ\t 1\r\n"
                               "Two:\r\n"
                               "\tdb\t001h,001h";

} // namespace

namespace QTest {
template <> char* toString(const Form2ResizeStep& step) {
    static const char* const kinds[] = {"Nothing", "SetWidth", "SetHeight", "LayOutText"};
    return qstrdup(QByteArray(kinds[static_cast<int>(step.kind)]) + ' ' + QByteArray::number(step.width) + " x " +
                   QByteArray::number(step.height));
}
} // namespace QTest

namespace {

QByteArray clipboardBytes() {
    return QGuiApplication::clipboard()->text().toUtf8();
}

} // namespace

class Form2Test : public QObject {
    Q_OBJECT

private slots:
    void init() {
        main_ = new QWidget;
        main_->resize(300, 200);
        form2_ = new Form2(main_);
        form3_ = new Form3(main_);
    }
    void cleanup() {
        delete form3_;
        delete form2_;
        delete main_;
    }

    void conversionsAccumulateWithBlankLines() {
        convert(settings("Name"));
        QVERIFY(form2_->isVisible());
        QVERIFY(!form3_->isVisible());
        convert(settings("Two", 1));
        QCOMPARE(form2_->resultText(), kNameBlock + "\r\n\r\n" + kCBitBlock + "\r\n\r\n");
        // The box shows lines, not CR characters.
        QVERIFY(!form2_->Text1->toPlainText().contains(QLatin1Char('\r')));
        QCOMPARE(form2_->Text1->toPlainText().count(QLatin1Char('\n')), 2 + 2 + 4 + 2);
    }

    void clearThenConvertLeavesOnlyTheNewBlock() {
        convert(settings("Name"));
        QTest::mouseClick(form2_->Command3, Qt::LeftButton);
        QCOMPARE(form2_->resultText(), std::string());
        QVERIFY(form2_->Text1->toPlainText().isEmpty());
        QVERIFY(form2_->isVisible());
        convert(settings("Two", 1));
        QCOMPARE(form2_->resultText(), kCBitBlock + "\r\n\r\n");
    }

    void closingDiscardsTheText() {
        convert(settings("Name"));
        QVERIFY(form2_->close());
        QVERIFY(!form2_->isVisible());
        QCOMPARE(form2_->resultText(), std::string());
        convert(settings("Two", 1));
        QVERIFY(form2_->isVisible());
        QCOMPARE(form2_->resultText(), kCBitBlock + "\r\n\r\n");
    }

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
        QTest::addRow("lone CR") << std::string("a\rb");
        QTest::addRow("lone LF") << std::string("a\nb");
        QTest::addRow("LF CR") << std::string("a\n\rb");
        QTest::addRow("trailing CR") << std::string("ab\r");
        QTest::addRow("paragraph separator") << std::string("a\u2029b");
        QTest::addRow("no-break space") << std::string("a\u00a0b");
    }
    void labelLineBreaksComeBackExactly() {
        QFETCH(std::string, name);
        convert(settings(name));
        convert(settings("Name"));
        const std::string expected =
            name + ":\r\n\t.byte\t0x01,0x00\r\n\t.byte\t0x01,0x01\r\n\r\n" + kNameBlock + "\r\n\r\n";
        QCOMPARE(form2_->resultText(), expected);
        QTest::mouseClick(form2_->Command1, Qt::LeftButton);
        QCOMPARE(clipboardBytes(), QByteArray::fromStdString(expected));
    }

    void editedBoxGivesLineBreaksAsCrLf() {
        convert(settings("a\rb"));
        form2_->Text1->moveCursor(QTextCursor::End);
        QTest::keyClicks(form2_->Text1, "x");
        QTest::keyClick(form2_->Text1, Qt::Key_Return, Qt::ShiftModifier); // a line separator
        QTest::keyClicks(form2_->Text1, "y\xc2\xa0z");
        QCOMPARE(form2_->resultText(),
                 std::string("a\r\nb:\r\n\t.byte\t0x01,0x00\r\n\t.byte\t0x01,0x01\r\n\r\nx\r\ny\u00a0z"));
    }

    void clipboardGetsTheWholeText_data() {
        QTest::addColumn<bool>("converted");
        QTest::addColumn<QByteArray>("expected");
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
        form2_->resize(requested - (form2_->frameGeometry().size() - form2_->size()));
        QTRY_COMPARE(form2_->frameGeometry().size(), outer);
        QTRY_COMPARE(form2_->Text1->size(), text);
    }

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

    void noMaximizeButton() {
        QVERIFY(!form2_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(form2_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!form3_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!form3_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    }

private:
    void convert(const ConversionSettings& s) {
        Selection sel = box(2, 1);
        change(sel, s, black, *form3_, *form2_);
    }

    QWidget* main_ = nullptr;
    Form2* form2_ = nullptr;
    Form3* form3_ = nullptr;
};

QTEST_MAIN(Form2Test)
#include "tst_form2.moc"
