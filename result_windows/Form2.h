#pragma once

#include "change.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>

class QPlainTextEdit;
class QPushButton;

namespace trimconv {

// "変換データ": accumulates the converted blocks and hands them to the clipboard.
class Form2 : public QWidget, public ResultSink {
    Q_OBJECT
public:
    explicit Form2(QWidget* mainWindow = nullptr); // mainWindow is what "戻る" shows and raises

    [[nodiscard]] std::string resultText() const override;
    void setResultText(std::string text) override;
    void showResult() override;

    void Command1_Click(); // clipboard
    void Command2_Click(); // back to the main window
    void Command3_Click(); // clear
    void Form2_Resize();

    QPushButton* Command1 = nullptr; // "クリップボードに転送"
    QPushButton* Command2 = nullptr; // "戻る"
    QPushButton* Command3 = nullptr; // "クリア"
    QPlainTextEdit* Text1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QWidget> mainWindow_;
    // The bytes last handed in. While the user has not edited the box they are given back as they
    // came, even where the text box cannot show them exactly (a lone CR or LF in a label).
    std::string exactText_;
};

// Text box content (LF or paragraph/line separators between lines) as UTF-8 with CR LF line ends.
[[nodiscard]] std::string crlfFromEditorText(const QString& text);

} // namespace trimconv
