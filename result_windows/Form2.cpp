#include "Form2.h"

#include "form2_resize.h"
#include "window_layout.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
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
    setWindowTitle(QStringLiteral("変換データ"));

    const QFont buttonFont = gothicFont(GothicFace::Proportional, 7.5);
    const auto makeButton = [this, &buttonFont](const char* name, const QString& caption, int top) {
        auto* button = new WrappingButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(buttonFont);
        button->setGeometry(twipsRect(120, top, 852, 372));
        return button;
    };
    Command1 = makeButton("Command1", QStringLiteral("クリップボードに転送"), 120);
    Command2 = makeButton("Command2", QStringLiteral("戻る"), 600);
    Command3 = makeButton("Command3", QStringLiteral("クリア"), 1200);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(1080, 0, 6132, 2890));
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setFont(gothicFont(GothicFace::Fixed, 9));
    // Tab stops every eight characters, as assembler listings expect.
    Text1->setTabStopDistance(8 * QFontMetricsF(Text1->font()).horizontalAdvance(QLatin1Char(' ')));

    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form2::Command3_Click);

    // The client area opens at 45, 330 twips, 7245 x 2925 twips large.
    setGeometry(twipsRect(45, 330, 7245, 2925));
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
    setResultText(std::string());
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

void Form2::closeEvent(QCloseEvent* event) {
    // Closing the window throws its text away; the next conversion starts it anew.
    setResultText(std::string());
    QWidget::closeEvent(event);
}

} // namespace trimconv
