// The windows in each language: what an English desktop shows, that the longer English captions
// still fit their controls (the test runs at scale 1 and 2), and that every control explains itself
// in a tooltip in both languages.

#include "../picture_window/fixtures.h"

#include "Form3.h"
#include "adjustment_panel.h"
#include "box_dialog.h"
#include "font_dialog.h"
#include "frames_dialog.h"
#include "mask_panel.h"
#include "preview_window.h"
#include "window_language.h"
#include "window_layout.h"
#include "window_settings.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolTip>

#include <vector>

using trimconv::WindowLanguage;

Q_DECLARE_METATYPE(trimconv::WindowLanguage)

namespace {

bool japanese(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("[\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    return pattern.match(text).hasMatch();
}

// The language menu reads the same in both languages, so it can be found from either.
bool inTheLanguageMenu(const QObject* object) {
    return object->objectName().startsWith(QLatin1String("mnuLanguage"));
}

// Every window a user meets, built after the language is installed, as the program does.
struct Windows {
    std::unique_ptr<trimconv::Form1> form;
    std::unique_ptr<trimconv::BoxDialog> box;
    std::unique_ptr<trimconv::FramesDialog> frames;
    std::unique_ptr<trimconv::FontDialog> font;

    explicit Windows(WindowLanguage language) {
        trimconv::installWindowLanguage(language);
        form = fixtures::makeForm();
        box = std::make_unique<trimconv::BoxDialog>(form.get(), QRect(), QSize(64, 48));
        frames = std::make_unique<trimconv::FramesDialog>(form.get(), trimconv::FrameGrid{}, QRect(0, 0, 64, 48),
                                                          QSize(64, 48));
        font = std::make_unique<trimconv::FontDialog>(form.get(), trimconv::FontChoice{});
    }
    ~Windows() { trimconv::installWindowLanguage(WindowLanguage::Japanese); }
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    [[nodiscard]] std::vector<QWidget*> tops() const {
        return {form.get(), form->form2(), form->form3(), form->previewWindow(), box.get(), frames.get(), font.get()};
    }
};

// A control the user works or reads: it needs a tooltip. The parts Qt builds inside a control
// (a spin box's text field, a text box's scroll bars) go with their control.
bool isControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QAbstractSlider*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr || qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<const QProgressBar*>(widget) != nullptr ||
           qobject_cast<const trimconv::PictureView*>(widget) != nullptr ||
           widget->objectName() == QLatin1String("previewPicture") ||
           (qobject_cast<const QGroupBox*>(widget) != nullptr && static_cast<const QGroupBox*>(widget)->isCheckable());
}

bool partOfAnotherControl(const QWidget* widget, const QWidget* top) {
    if (widget->objectName().startsWith(QLatin1String("qt_"))) {
        return true;
    }
    for (const QWidget* up = widget->parentWidget(); up != nullptr && up != top; up = up->parentWidget()) {
        if (isControl(up) || up->objectName().startsWith(QLatin1String("qt_"))) {
            return true;
        }
    }
    return false;
}

QString describe(const QObject* object) {
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(object->metaObject()->className()), object->objectName());
}

// Each text the window shows of a widget or action: captions, titles, tooltips.
QStringList textsOf(const QObject* object) {
    QStringList texts;
    if (const auto* widget = qobject_cast<const QWidget*>(object)) {
        texts << widget->toolTip();
        if (widget->isWindow()) {
            texts << widget->windowTitle();
        }
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(object)) {
        texts << button->text();
    } else if (const auto* label = qobject_cast<const QLabel*>(object)) {
        texts << label->text();
    } else if (const auto* group = qobject_cast<const QGroupBox*>(object)) {
        texts << group->title();
    } else if (const auto* menu = qobject_cast<const QMenu*>(object)) {
        texts << menu->title();
    } else if (const auto* action = qobject_cast<const QAction*>(object)) {
        texts << action->text() << action->toolTip();
    }
    return texts;
}

void addLanguages() {
    QTest::addColumn<WindowLanguage>("language");
    QTest::newRow("Japanese") << WindowLanguage::Japanese;
    QTest::newRow("English") << WindowLanguage::English;
}

// The width a push button's caption needs against the room inside its bevel.
bool captionFits(const QPushButton* button) {
    const int need = button->fontMetrics().horizontalAdvance(button->text());
    const int room = button->contentsRect().width() - 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin) / 2;
    return need <= room;
}

// The box around the dark pixels of `image` inside `area` (in the image's own pixels): where text
// was drawn.
QRect inkBox(const QImage& image, const QRect& area) {
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

// Where a result-window button's caption is drawn, against where the same caption drawn in the
// button's own font falls: the same box unless the button shrank it.
struct CaptionInk {
    QRect drawn;
    QRect atButtonFont;
};

CaptionInk captionInk(QPushButton* button) {
    const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shown.devicePixelRatio();
    // The caption's room inside the bevel, less a pixel so the bevel's own lines stay out.
    const QRect area = button->rect().adjusted(2, 2, -2, -2);
    const QRect inside =
        QRectF(QPointF(area.topLeft() + QPoint(1, 1)) * ratio, QSizeF(area.size() - QSize(2, 2)) * ratio).toRect();

    QImage expected(shown.size(), QImage::Format_RGB32);
    expected.setDevicePixelRatio(ratio);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    painter.setFont(button->font());
    painter.setPen(Qt::black);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, button->text());
    painter.end();
    return {inkBox(shown, inside), inkBox(expected, inside)};
}

} // namespace

class EnglishWindows : public QObject {
    Q_OBJECT

private slots:
    // The faces the program's windows are sized in: the longer English captions must fit in them.
    void initTestCase() { trimconv::useGothicFacesEverywhere(); }

    void theTranslationLoadsFromTheProgramItself() {
        QVERIFY(trimconv::installWindowLanguage(WindowLanguage::English));
        QCOMPARE(trimconv::installedWindowLanguage(), WindowLanguage::English);
        QCOMPARE(QCoreApplication::translate("trimconv::Form1", "変換"), QStringLiteral("Convert"));
        QVERIFY(trimconv::installWindowLanguage(WindowLanguage::Japanese));
        QCOMPARE(QCoreApplication::translate("trimconv::Form1", "変換"), QStringLiteral("変換"));
    }

    // On an English desktop no Japanese is left in a window, a menu, a tooltip or a read-out.
    void englishWindowsShowNoJapanese() {
        Windows windows(WindowLanguage::English);
        trimconv::Form1& form = *windows.form;
        // "Convert" with no image answers with a hint of its own.
        form.Command3_Click();
        QVERIFY(!QToolTip::text().isEmpty());
        QStringList left;
        const auto check = [&left](const QObject* object, const QStringList& texts) {
            for (const QString& text : texts) {
                if (japanese(text)) {
                    left << describe(object) + QStringLiteral(": ") + text;
                }
            }
        };
        check(fixtures::Command3(form), {QToolTip::text()});
        for (QWidget* top : windows.tops()) {
            check(top, textsOf(top));
            for (const QObject* child : top->findChildren<QObject*>()) {
                if (!inTheLanguageMenu(child)) {
                    check(child, textsOf(child));
                }
            }
        }
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
        QCOMPARE(form.windowTitle(), QStringLiteral("Image Trim Converter"));
        QCOMPARE(fixtures::Command3(form)->text(), QStringLiteral("Convert"));
    }

    void everyControlHasATooltip_data() { addLanguages(); }
    void everyControlHasATooltip() {
        QFETCH(WindowLanguage, language);
        Windows windows(language);
        QStringList without;
        int controls = 0;
        for (QWidget* top : windows.tops()) {
            for (QWidget* widget : top->findChildren<QWidget*>()) {
                if (!isControl(widget) || partOfAnotherControl(widget, top)) {
                    continue;
                }
                ++controls;
                if (widget->toolTip().trimmed().isEmpty()) {
                    without << describe(widget) + QStringLiteral(" in ") + describe(top);
                }
            }
            // Menu commands and window-wide commands: Qt shows the caption when a tooltip is not
            // set, which explains nothing.
            for (const QAction* action : top->findChildren<QAction*>()) {
                if (action->isSeparator() || action->text().isEmpty()) {
                    continue;
                }
                QString caption = action->text();
                caption.remove(QLatin1Char('&'));
                caption.remove(QChar(0x2026));
                if (action->toolTip().trimmed().isEmpty() || action->toolTip() == caption ||
                    action->toolTip() == action->text()) {
                    without << describe(action) + QStringLiteral(" in ") + describe(top);
                }
            }
        }
        QVERIFY2(controls > 20, "the walk found hardly any controls");
        QVERIFY2(without.isEmpty(),
                 qPrintable(QStringLiteral("without a tooltip:\n") + without.join(QLatin1Char('\n'))));
        // The controls explain themselves in the window's language.
        const QString tip = fixtures::Command3(*windows.form)->toolTip();
        QCOMPARE(japanese(tip), language == WindowLanguage::Japanese);
    }

    // The preview's size line counts planes and frames in the window's language: English says
    // "1 plane" and "2 planes"; the Japanese line is the one it always was.
    void previewSizeLineCounts_data() {
        QTest::addColumn<WindowLanguage>("language");
        QTest::addColumn<int>("planes");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English, one plane")
            << WindowLanguage::English << 1 << 0 << QStringLiteral("X 2, Y 3, 8 × 9 pixels  8 × 2 bytes × 1 plane");
        QTest::newRow("English, two planes, one frame")
            << WindowLanguage::English << 2 << 1
            << QStringLiteral("X 2, Y 3, 8 × 9 pixels  8 × 2 bytes × 2 planes  1 frame");
        QTest::newRow("English, eight frames")
            << WindowLanguage::English << 1 << 8
            << QStringLiteral("X 2, Y 3, 8 × 9 pixels  8 × 2 bytes × 1 plane  8 frames");
        QTest::newRow("Japanese") << WindowLanguage::Japanese << 2 << 8
                                  << QStringLiteral("X 2, Y 3, 8 × 9 ピクセル　8 × 2 バイト × 2 面　コマ 8 個");
    }
    void previewSizeLineCounts() {
        QFETCH(WindowLanguage, language);
        QFETCH(int, planes);
        QFETCH(int, frames);
        QFETCH(QString, expected);
        QVERIFY(trimconv::installWindowLanguage(language));
        trimconv::PreviewFacts facts;
        facts.x = 2;
        facts.y = 3;
        facts.width = 8;
        facts.height = 9;
        facts.bands = 2;
        facts.planes = planes;
        facts.frames = frames;
        const QString line = trimconv::previewSizeText(facts);
        trimconv::installWindowLanguage(WindowLanguage::Japanese);
        QCOMPARE(line, expected);
    }

    // The frames dialog counts its frames in the window's language: a box of one frame is "1 frame".
    void framesDialogCountsFrames_data() {
        QTest::addColumn<WindowLanguage>("language");
        QTest::addColumn<int>("frameWidth");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English, one frame") << WindowLanguage::English << 64 << QStringLiteral("1 frame (64 × 48)");
        QTest::newRow("Japanese, one frame")
            << WindowLanguage::Japanese << 64 << QStringLiteral("コマ 1 個（64 × 48）");
    }
    void framesDialogCountsFrames() {
        QFETCH(WindowLanguage, language);
        QFETCH(int, frameWidth);
        QFETCH(QString, expected);
        QVERIFY(trimconv::installWindowLanguage(language));
        trimconv::FrameGrid grid;
        grid.width = frameWidth;
        grid.height = 48;
        trimconv::FramesDialog dialog(nullptr, grid, QRect(0, 0, 64, 48), QSize(64, 48));
        const QString shown = dialog.findChild<QLabel*>(QStringLiteral("result"))->text();
        trimconv::installWindowLanguage(WindowLanguage::Japanese);
        QCOMPARE(shown, expected);
    }

    // The language changes what the windows say, never what they write: the same picture, box and
    // choices convert to the same text, a split sheet included, in either language.
    void convertsTheSameTextInEitherLanguage() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = fixtures::saveImage(dir, QStringLiteral("striped.bmp"), fixtures::stripedPicture());
        QVERIFY(!path.isEmpty());
        std::string texts[2];
        for (const WindowLanguage language : {WindowLanguage::Japanese, WindowLanguage::English}) {
            fixtures::forgetSettings();
            Windows windows(language);
            trimconv::Form1& form = *windows.form;
            QVERIFY(fixtures::openImage(form, path));
            fixtures::Option2(form)->click(); // TCP
            fixtures::control<QAction>(form, "mnuSelectAll")->trigger();
            fixtures::Command3(form)->click();
            QVERIFY(form.form2()->resultText().size() > 0);
            texts[language == WindowLanguage::English ? 1 : 0] = form.form2()->resultText();
        }
        QCOMPARE(texts[1], texts[0]);
    }

    // The main window's and result window's sizes are fixed in twips: a longer caption must fit
    // the control as it is, at either scale.
    void captionsFitTheirControls_data() { addLanguages(); }
    void captionsFitTheirControls() {
        QFETCH(WindowLanguage, language);
        Windows windows(language);
        trimconv::Form1& form = *windows.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (QPushButton* button : {fixtures::Command3(form), fixtures::Option1(form), fixtures::Option2(form),
                                    fixtures::Option3(form), fixtures::Option4(form)}) {
            QVERIFY2(captionFits(button), qPrintable(describe(button) + QStringLiteral(": ") + button->text()));
        }
        // The label caption is narrowed to fit rather than cut off.
        QLabel* label = fixtures::Label9(form);
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                 qPrintable(label->text()));

        // Group titles inside their frames.
        for (QGroupBox* group : {fixtures::Frame1(form), fixtures::Frame2(form),
                                 static_cast<QGroupBox*>(form.previewWindow()->adjustment()),
                                 static_cast<QGroupBox*>(form.previewWindow()->mask())}) {
            form.previewWindow()->show();
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame |
                                 (group->isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
            option.lineWidth = 1;
            option.textAlignment = group->alignment();
            const QRect title =
                group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            const int need = group->fontMetrics().horizontalAdvance(group->title());
            QVERIFY2(title.right() < group->width() && need <= group->width() - title.left(),
                     qPrintable(describe(group) + QStringLiteral(": ") + group->title()));
        }
        form.previewWindow()->hide();

        // The result window's buttons wrap and shrink their captions down to six pixels at least.
        trimconv::Form2* form2 = form.form2();
        for (const char* name : {"Command1", "Command2", "Command3"}) {
            auto* button = form2->findChild<QPushButton*>(QLatin1String(name));
            QVERIFY(button != nullptr);
            const QRect area = button->rect().adjusted(2, 2, -2, -2);
            QFont smallest = button->font();
            smallest.setPixelSize(6);
            const QRect need =
                QFontMetrics(smallest).boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, button->text());
            QVERIFY2(area.contains(need), qPrintable(describe(button) + QStringLiteral(": ") + button->text()));
        }

        // The menus and the box read-out share the menu bar of a window that does not grow.
        fixtures::mnuFile(form);
        auto* readOut = form.findChild<QLabel*>(QStringLiteral("boxReadOut"));
        QVERIFY(readOut != nullptr);
        readOut->setText(QCoreApplication::translate("trimconv::Form1", "X %1, Y %2, %3 × %4 ピクセル")
                             .arg(-32768)
                             .arg(-32768)
                             .arg(65535)
                             .arg(65535));
        form.menuBar()->setCornerWidget(readOut, Qt::TopRightCorner);
        QTest::qWait(0);
        QMenuBar* bar = form.menuBar();
        int menusEnd = 0;
        for (QAction* action : bar->actions()) {
            menusEnd = std::max(menusEnd, bar->actionGeometry(action).right());
        }
        QVERIFY2(menusEnd < readOut->geometry().left(), "the read-out covers a menu");
        QVERIFY2(readOut->fontMetrics().horizontalAdvance(readOut->text()) <= readOut->contentsRect().width(),
                 qPrintable(readOut->text()));
    }

    // The result window's buttons draw their English captions at the font they share, not shrunk to
    // fit: "Copy" stands for "Copy to Clipboard", which its tooltip gives whole.
    void resultButtonsDrawEnglishAtTheirFont() {
        Windows windows(WindowLanguage::English);
        trimconv::Form2* form2 = windows.form->form2();
        form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(form2));
        auto* copy = form2->findChild<QPushButton*>(QStringLiteral("Command1"));
        QVERIFY(copy != nullptr);
        QCOMPARE(copy->text(), QStringLiteral("Copy"));
        QVERIFY2(copy->toolTip().startsWith(QLatin1String("Copy to Clipboard")), qPrintable(copy->toolTip()));
        for (const char* name : {"Command1", "Command2", "Command3"}) {
            auto* button = form2->findChild<QPushButton*>(QLatin1String(name));
            QVERIFY(button != nullptr);
            QCOMPARE(QFontInfo(button->font()).pixelSize(), QFontInfo(copy->font()).pixelSize());
            const QRect area = button->rect().adjusted(2, 2, -2, -2);
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= area.width(),
                     qPrintable(describe(button) + QStringLiteral(": ") + button->text()));
            const CaptionInk ink = captionInk(button);
            QVERIFY2(!ink.drawn.isEmpty(), name);
            QVERIFY2(ink.drawn == ink.atButtonFont,
                     qPrintable(QStringLiteral("%1 \"%2\": drawn in %3 × %4 device pixels, at its font %5 × %6")
                                    .arg(describe(button), button->text())
                                    .arg(ink.drawn.width())
                                    .arg(ink.drawn.height())
                                    .arg(ink.atButtonFont.width())
                                    .arg(ink.atButtonFont.height())));
        }
    }

    // The image dialog's filter is remembered in the words of the language it was chosen in.
    void rememberedFilterIsFoundInEitherLanguage_data() {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QString>("expected");
        const QString japanese = QStringLiteral("ビットマップ (*.bmp);;すべて (*.*)");
        const QString english = QStringLiteral("Bitmaps (*.bmp);;All files (*.*)");
        QTest::newRow("same words") << QStringLiteral("すべて (*.*)") << japanese << QStringLiteral("すべて (*.*)");
        QTest::newRow("Japanese words in the English dialog")
            << QStringLiteral("すべて (*.*)") << english << QStringLiteral("All files (*.*)");
        QTest::newRow("English words in the Japanese dialog")
            << QStringLiteral("Bitmaps (*.bmp)") << japanese << QStringLiteral("ビットマップ (*.bmp)");
        QTest::newRow("nothing remembered") << QString() << english << QString();
        QTest::newRow("patterns no filter has") << QStringLiteral("PNG (*.png)") << english << QString();
        QTest::newRow("a name without patterns matches only itself")
            << QStringLiteral("すべて") << english << QString();
    }
    void rememberedFilterIsFoundInEitherLanguage() {
        QFETCH(QString, remembered);
        QFETCH(QString, filters);
        QFETCH(QString, expected);
        QCOMPARE(trimconv::sameNameFilter(remembered, filters), expected);
    }

    // The choice is remembered for the next start; the running windows keep their language.
    void languageMenuAppliesAtTheNextStart() {
        Windows windows(WindowLanguage::Japanese);
        trimconv::Form1& form = *windows.form;
        auto* english = form.findChild<QAction*>(QStringLiteral("mnuLanguageEnglish"));
        auto* desktop = form.findChild<QAction*>(QStringLiteral("mnuLanguageDesktop"));
        QVERIFY(english != nullptr && desktop != nullptr);
        QVERIFY2(desktop->isChecked(), "before any choice the desktop decides");
        english->trigger();
        QCOMPARE(trimconv::WindowSettings::language(), trimconv::LanguageChoice::English);
        QCOMPARE(fixtures::Command3(form)->text(), QStringLiteral("変換"));

        // The next window starts with the choice checked.
        trimconv::Form1 next(fixtures::services());
        QVERIFY(next.findChild<QAction*>(QStringLiteral("mnuLanguageEnglish"))->isChecked());
        QVERIFY(!next.findChild<QAction*>(QStringLiteral("mnuLanguageDesktop"))->isChecked());
        next.findChild<QAction*>(QStringLiteral("mnuLanguageDesktop"))->trigger();
        QCOMPARE(trimconv::WindowSettings::language(), trimconv::LanguageChoice::Desktop);
    }
};

QTEST_MAIN(EnglishWindows)
#include "tst_english_windows.moc"
