#include "Form2.h"

#include "form2_resize.h"
#include "warning_box.h"
#include "window_layout.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QShowEvent>
#include <QStringList>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace trimconv {

namespace {

// A push button whose caption wraps onto more lines, and shrinks until it fits, as the long
// "クリップボードに転送" must in its small button.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);

        const QRect area = rect().adjusted(2, 2, -2, -2);
        constexpr int flags = Qt::AlignCenter | Qt::TextWordWrap;
        QFont captionFont = font();
        int pixels = QFontInfo(captionFont).pixelSize();
        captionFont.setPixelSize(pixels);
        while (pixels > 6 && !area.contains(QFontMetrics(captionFont).boundingRect(area, flags, caption))) {
            captionFont.setPixelSize(--pixels);
        }
        painter.setFont(captionFont);
        painter.setPen(option.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(area, flags, caption);
    }
};

} // namespace

std::string crlfFromEditorText(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        // The box holds its lines with LF, block or line separators; a typed CR never reaches it.
        if (c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out.toStdString();
}

Form2::Form2(QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(tr("変換データ"));

    const QFont buttonFont = gothicFont(GothicFace::Proportional, 7.5);
    const auto makeButton = [this, &buttonFont](const char* name, const QString& caption, int top) {
        auto* button = new WrappingButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(buttonFont);
        button->setGeometry(twipsRect(120, top, 852, 372));
        return button;
    };
    // In English the caption is a short "Copy", which fits on one line at the buttons' font; the
    // tooltip starts with the whole "Copy to Clipboard", whose two lines the button is too low for.
    Command1 = makeButton("Command1", tr("クリップボードに転送"), 120);
    Command2 = makeButton("Command2", tr("戻る"), 600);
    Command3 = makeButton("Command3", tr("クリア"), 1200);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(1080, 0, 6132, 2890));
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setFont(gothicFont(GothicFace::Fixed, 9));
    // Tab stops every eight characters, as assembler listings expect.
    Text1->setTabStopDistance(8 * QFontMetricsF(Text1->font()).horizontalAdvance(QLatin1Char(' ')));

    Command1->setToolTip(tr("変換データをすべてクリップボードに送ります"));
    Command2->setToolTip(tr("画像のウィンドウに戻ります"));
    Command3->setToolTip(tr("変換データを消します（Ctrl+Z で元に戻せます）"));
    Text1->setToolTip(tr("変換したアセンブラのデータ。書き換えられます。右クリックで保存（Ctrl+S）"));

    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form2::Command3_Click);

    // The client area opens at 45, 330 twips, 7245 x 2925 twips large.
    setGeometry(twipsRect(45, 330, 7245, 2925));
    addSaving();
}

void Form2::addSaving() {
    saveAction = new QAction(tr("保存…"), this);
    saveAction->setObjectName(QStringLiteral("saveAction"));
    saveAction->setShortcut(QKeySequence::Save);
    saveAction->setToolTip(
        tr("変換データをファイルに保存します（%1）").arg(saveAction->shortcut().toString(QKeySequence::NativeText)));
    // Ctrl+S works wherever the focus is in this window, the text box included.
    saveAction->setShortcutContext(Qt::WindowShortcut);
    addAction(saveAction);
    connect(saveAction, &QAction::triggered, this, &Form2::saveText);

    // Ctrl+Z undoes in the text box wherever the focus is in this window, so a click on "クリア"
    // can be taken back at once; inside the box the box's own key does the same.
    undoAction = new QAction(tr("元に戻す"), this);
    undoAction->setObjectName(QStringLiteral("undoAction"));
    undoAction->setShortcut(QKeySequence::Undo);
    undoAction->setToolTip(
        tr("最後の変更を取り消します（%1）").arg(undoAction->shortcut().toString(QKeySequence::NativeText)));
    undoAction->setShortcutContext(Qt::WindowShortcut);
    addAction(undoAction);
    connect(undoAction, &QAction::triggered, Text1, &QPlainTextEdit::undo);

    Text1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Text1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = createTextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(Text1->viewport()->mapToGlobal(at));
    });
    // Any change, typed or converted, is new text that has not been kept yet.
    connect(Text1, &QPlainTextEdit::textChanged, this, [this] { textKept_ = false; });
}

QMenu* Form2::createTextMenu() {
    QMenu* menu = Text1->createStandardContextMenu();
    // The standard menu leaves out a key another shortcut of the application holds: Ctrl+Z is
    // undoAction's, which undoes the same text, so "元に戻す" names it as "やり直す" names its own.
    if (auto* undo = menu->findChild<QAction*>(QStringLiteral("edit-undo"));
        undo != nullptr && !undo->text().contains(QLatin1Char('\t'))) {
        undo->setText(undo->text() + QLatin1Char('\t') + undoAction->shortcut().toString(QKeySequence::NativeText));
    }
    menu->addSeparator();
    menu->addAction(saveAction);
    return menu;
}

bool Form2::textKept() const {
    return textKept_ || Text1->document()->isEmpty();
}

QString Form2::chooseSaveFile(QWidget* parent) {
    QFileDialog dialog(parent, tr("変換データを保存"), QString(),
                       tr("アセンブラソース (*.asm *.s *.inc);;テキスト (*.txt);;すべて (*)"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets the assembler one.
    dialog.setDefaultSuffix(QStringLiteral("asm"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QMessageBox::StandardButton Form2::askBeforeDiscarding(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, tr("変換データ"),
                    tr("変換データはまだ保存もクリップボードへの転送もされていません。\n"
                       "閉じると失われます。保存しますか？"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("discardQuestion"));
    box.button(QMessageBox::Save)->setText(tr("保存"));
    box.button(QMessageBox::Discard)->setText(tr("破棄"));
    box.button(QMessageBox::Cancel)->setText(tr("キャンセル"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

bool Form2::saveText() {
    const QString path = saveChooser_ ? saveChooser_(this) : QString();
    if (path.isEmpty()) {
        return false;
    }
    // The bytes the clipboard would get; the file is replaced only once all of them are written.
    const std::string text = resultText();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        showSaveError(path, tr("ファイルを作れません（フォルダがないか、書き込みが許されていません）"));
        return false;
    }
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit()) {
        showSaveError(path, tr("書き込めませんでした（ディスクの空きが足りないかもしれません）"));
        return false;
    }
    textKept_ = true;
    return true;
}

void Form2::showSaveError(const QString& path, const QString& reason) {
    showWarning(this, tr("変換データ"), QStringLiteral("saveError"),
                tr("保存できませんでした：\n%1\n\n理由：%2").arg(QDir::toNativeSeparators(path), reason));
}

std::string Form2::resultText() const {
    if (!Text1->document()->isModified()) {
        return exactText_;
    }
    return crlfFromEditorText(Text1->document()->toRawText());
}

void Form2::setResultText(std::string text) {
    // The text box splits lines at CR LF, lone CR and lone LF alike; it shows lines, the bytes
    // are kept aside.
    exactText_ = std::move(text);
    Text1->setPlainText(QString::fromStdString(exactText_));
    Text1->document()->setModified(false);
    // Keep the newest block in sight.
    Text1->moveCursor(QTextCursor::End);
    Text1->ensureCursorVisible();
}

void Form2::showResult() {
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    show();
    raise();
    activateWindow();
}

void Form2::Command1_Click() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(resultText()));
    textKept_ = true;
}

void Form2::Command2_Click() {
    if (mainWindow_ == nullptr) {
        return;
    }
    if (mainWindow_->isMinimized()) {
        mainWindow_->setWindowState(mainWindow_->windowState() & ~Qt::WindowMinimized);
    }
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

void Form2::Command3_Click() {
    // An edit of the box rather than a new text: the box's own undo (Ctrl+Z, "元に戻す") brings the
    // cleared text back until the next conversion replaces the text and its history. Undone to
    // where nothing was typed, the box is unmodified again and gives back the exact bytes.
    QTextCursor cursor(Text1->document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
}

void Form2::Form2_Resize() {
    const QSize outer = frameGeometry().size();
    const QSize frame = outer - size();
    const Form2ResizeStep step =
        form2ResizeStep(isMinimized(), outer.width() * kTwipsPerPixel, outer.height() * kTwipsPerPixel);
    switch (step.kind) {
    case Form2ResizeStep::Kind::Nothing:
        break;
    case Form2ResizeStep::Kind::SetWidth:
        resize(twipsToPixelsAtLeast(step.width) - frame.width(), height());
        break;
    case Form2ResizeStep::Kind::SetHeight:
        resize(width(), twipsToPixelsAtLeast(step.height) - frame.height());
        break;
    case Form2ResizeStep::Kind::LayOutText:
        Text1->resize(twipsToPixels(step.width), twipsToPixels(step.height));
        break;
    }
}

void Form2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form2_Resize();
}

void Form2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    keepOnScreen(*this);
}

void Form2::closeEvent(QCloseEvent* event) {
    if (!textKept()) {
        // The question belongs over this window, also when the main window's closing asks it.
        showResult();
        const QMessageBox::StandardButton answer = discardQuestion_ ? discardQuestion_(this) : QMessageBox::Discard;
        // Only a discard, or a save that went through, lets the text go.
        const bool mayClose = answer == QMessageBox::Discard || (answer == QMessageBox::Save && saveText());
        if (!mayClose) {
            event->ignore();
            return;
        }
    }
    // Closing the window throws its text away; the next conversion starts it anew.
    setResultText(std::string());
    QWidget::closeEvent(event);
}

} // namespace trimconv
