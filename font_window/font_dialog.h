#pragma once

#include "font_choice.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace trimconv {

// "フォントを開く": the font file, its size (a bitmap font's sizes in a list, any size for an
// outline font), the characters (ranges, a text file, typed text), the cells' width, the code
// table and what a missing glyph does. It says what the font is and how many characters are
// chosen, or why it cannot go on, and OK waits until both are right.
class FontDialog : public QDialog {
    Q_OBJECT
public:
    // Asks for a file with the dialog's parent; an empty name means the user cancelled.
    using FileChooser = std::function<QString(QWidget* parent)>;

    FontDialog(QWidget* parent, const FontChoice& start, FileChooser chooseFont = {}, FileChooser chooseText = {});

    [[nodiscard]] FontChoice choice() const;

    QComboBox* installed = nullptr; // the installed fonts by family and style, fontconfig's files
    QLineEdit* fontPath = nullptr;
    QPushButton* fontBrowse = nullptr;
    QLabel* fontInfo = nullptr;    // the family and style, or why the font does not open
    QComboBox* sizeList = nullptr; // a bitmap font's sizes
    QSpinBox* sizeBox = nullptr;   // an outline font's size
    QLineEdit* charsList = nullptr;
    QLineEdit* charsFile = nullptr;
    QPushButton* charsBrowse = nullptr;
    QPlainTextEdit* charsText = nullptr;
    QComboBox* cell = nullptr;    // 0 fixed, 1 proportional
    QComboBox* codes = nullptr;   // 0 Unicode, 1 Shift_JIS
    QComboBox* missing = nullptr; // 0 refused, 1 white cells
    QLabel* result = nullptr;     // how many characters, or why none
    QPushButton* ok = nullptr;

private:
    // The font file named now: its sizes and what it is.
    void fontChanged();
    void check();

    bool fontOpens_ = false;
    bool scalable_ = false;
    std::vector<int> sizes_;
};

// The real dialogs for the file fields: fonts and texts.
[[nodiscard]] QString chooseFontFile(QWidget* parent, const QString& folder);
[[nodiscard]] QString chooseCharsFile(QWidget* parent, const QString& folder);

} // namespace trimconv
