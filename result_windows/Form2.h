#pragma once

#include "change.h"

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>

class QAction;
class QMenu;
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
    void Command3_Click(); // clear; undoable until the next conversion
    void Form2_Resize();

    // Asks where to save the text; an empty name means the user cancelled.
    using SaveChooser = std::function<QString(QWidget* parent)>;
    // Asked on closing while the text has been neither copied nor saved since it last changed:
    // Save, Discard or Cancel.
    using DiscardQuestion = std::function<QMessageBox::StandardButton(QWidget* parent)>;
    void setSaveChooser(SaveChooser chooser) { saveChooser_ = std::move(chooser); }
    void setDiscardQuestion(DiscardQuestion question) { discardQuestion_ = std::move(question); }
    static QString chooseSaveFile(QWidget* parent);
    static QMessageBox::StandardButton askBeforeDiscarding(QWidget* parent);

    // "保存…" (Ctrl+S): writes the whole text as the clipboard gets it, UTF-8 with CR LF, replacing
    // the file only once all of it is written. Returns whether it was saved.
    bool saveText();
    // Whether closing now would lose nothing: the text is empty, copied or saved as it stands.
    [[nodiscard]] bool textKept() const;
    // The text box's context menu, with "保存…" below the usual entries; the caller owns it.
    [[nodiscard]] QMenu* createTextMenu();

    QAction* saveAction = nullptr;
    QAction* undoAction = nullptr; // Ctrl+Z for the text box from anywhere in the window

    QPushButton* Command1 = nullptr; // "クリップボードに転送"
    QPushButton* Command2 = nullptr; // "戻る"
    QPushButton* Command3 = nullptr; // "クリア"
    QPlainTextEdit* Text1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void addSaving();
    void showSaveError(const QString& path, const QString& reason);

    QPointer<QWidget> mainWindow_;
    SaveChooser saveChooser_ = chooseSaveFile;
    DiscardQuestion discardQuestion_ = askBeforeDiscarding;
    bool textKept_ = true;
    // The bytes last handed in. While the user has not edited the box they are given back as they
    // came, even where the text box cannot show them exactly (a lone CR or LF in a label).
    std::string exactText_;
};

// Text box content (LF or paragraph/line separators between lines) as UTF-8 with CR LF line ends.
[[nodiscard]] std::string crlfFromEditorText(const QString& text);
// The text as the box holds it: each CR LF, lone CR or lone LF a line separator, a paragraph
// break every few dozen lines.
[[nodiscard]] QString editorTextFromCrlf(const std::string& text);

} // namespace trimconv
