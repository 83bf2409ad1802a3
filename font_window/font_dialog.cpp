/*
 * Builds the font-opening dialog and keeps its OK button in step with the fields. Each change to
 * the font path runs fontChanged, which reads and opens the file to learn its name, whether it is
 * scalable and its fixed sizes. It then shows either the spin box or the size list and calls
 * check. check, also run on size and character edits, rebuilds a FontChoice through choice() and
 * counts its characters or shows why they are refused. choice takes the size from whichever
 * control scalable_ selects, so it is only meaningful after fontChanged. Callers may pass their
 * own file choosers; without them the Qt file dialogs here are used.
 */
#include "font_dialog.h"

#include "font_messages.h"
#include "font_sheet.h"
#include "installed_fonts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <utility>

namespace trimconv {

namespace {

// A line of a file field and its "参照…" button side by side.
QWidget* fileRow(QWidget* parent, QLineEdit* line, QPushButton* browse) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // A stretch of 1 gives the line all spare width and leaves the button at its natural size.
    layout->addWidget(line, 1);
    layout->addWidget(browse);
    return row;
}

QString folderOf(const QString& path) {
    // An empty path gives an empty folder, leaving the starting place to QFileDialog.
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

QString chooseFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) {
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt's own dialog matches the filter without regard to case, so FONT.TTF shows under *.ttf.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Cancelling or selecting nothing gives an empty string, which the browse buttons treat as no
    // change.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString chooseFontFile(QWidget* parent, const QString& folder) {
    return chooseFile(parent, FontDialog::tr("フォントを開く"), folder,
                      FontDialog::tr("フォント (*.ttf *.otf *.ttc *.bdf *.pcf *.pcf.gz *.bdf.gz);;すべて (*)"));
}

QString chooseCharsFile(QWidget* parent, const QString& folder) {
    return chooseFile(parent, FontDialog::tr("文字のテキストファイル"), folder,
                      FontDialog::tr("テキスト (*.txt);;すべて (*)"));
}

FontDialog::FontDialog(QWidget* parent, const FontChoice& start, FileChooser chooseFont, FileChooser chooseText)
    : QDialog(parent) {
    setObjectName(QStringLiteral("fontDialog"));
    setWindowTitle(tr("フォントを開く"));
    installed = new QComboBox(this);
    // Item 0 is a placeholder with no data; the code below treats only indices above 0 as real
    // fonts, whose item data is the file path.
    installed->addItem(tr("（ファイルで選ぶ）"));
    for (const InstalledFont& font : installedFonts()) {
        installed->addItem(QStringLiteral("%1 %2").arg(font.family, font.style), font.path);
    }
    fontPath = new QLineEdit(start.path, this);
    fontBrowse = new QPushButton(tr("参照…"), this);
    fontInfo = new QLabel(this);
    fontInfo->setWordWrap(true);
    sizeList = new QComboBox(this);
    sizeBox = new QSpinBox(this);
    sizeBox->setRange(1, kMaxFontSize);
    sizeBox->setSuffix(tr(" ピクセル"));
    // A starting size of 0 or less opens the spin box at 16, and a larger one is clamped to
    // kMaxFontSize.
    sizeBox->setValue(start.size > 0 ? std::min(start.size, kMaxFontSize) : 16);
    charsList = new QLineEdit(start.chars, this);
    charsList->setPlaceholderText(QStringLiteral("32-126, U+3040-U+309F"));
    charsFile = new QLineEdit(start.charsFile, this);
    charsBrowse = new QPushButton(tr("参照…"), this);
    charsText = new QPlainTextEdit(start.charsText, this);
    charsText->setTabChangesFocus(true);
    // Sized for three text lines plus a fixed margin.
    charsText->setFixedHeight(charsText->fontMetrics().lineSpacing() * 3 + 12);
    cell = new QComboBox(this);
    cell->addItems({tr("固定（いちばん広いグリフの幅）"), tr("プロポーショナル（グリフごとの幅）")});
    cell->setCurrentIndex(start.cell == CellWidth::Proportional ? 1 : 0);
    codes = new QComboBox(this);
    codes->addItems({QStringLiteral("Unicode"), QStringLiteral("Shift_JIS")});
    codes->setCurrentIndex(start.codes == GlyphCodes::ShiftJis ? 1 : 0);
    missing = new QComboBox(this);
    missing->addItems({tr("開かない"), tr("白いセルにする")});
    missing->setCurrentIndex(start.missingBlank ? 1 : 0);
    result = new QLabel(this);
    result->setWordWrap(true);
    const std::pair<QWidget*, const char*> names[] = {
        {installed, "installed"}, {fontPath, "fontPath"},   {fontBrowse, "fontBrowse"},
        {fontInfo, "fontInfo"},   {sizeList, "sizeList"},   {sizeBox, "sizeBox"},
        {charsList, "charsList"}, {charsFile, "charsFile"}, {charsBrowse, "charsBrowse"},
        {charsText, "charsText"}, {cell, "cell"},           {codes, "codes"},
        {missing, "missing"},     {result, "result"}};
    // Object names let each widget be found by name with findChild.
    for (const auto& [widget, name] : names) {
        widget->setObjectName(QString::fromLatin1(name));
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The OK button is kept so check can enable it.
    ok = buttons->button(QDialogButtonBox::Ok);

    auto* sizes = new QWidget(this);
    auto* sizesLayout = new QHBoxLayout(sizes);
    sizesLayout->setContentsMargins(0, 0, 0, 0);
    sizesLayout->addWidget(sizeList);
    sizesLayout->addWidget(sizeBox);
    sizesLayout->addStretch(1);

    auto* form = new QFormLayout(this);
    form->addRow(tr("インストールされたフォント:"), installed);
    form->addRow(tr("フォント:"), fileRow(this, fontPath, fontBrowse));
    form->addRow(fontInfo);
    form->addRow(tr("大きさ:"), sizes);
    form->addRow(tr("文字（番号と範囲）:"), charsList);
    form->addRow(tr("文字のテキストファイル:"), fileRow(this, charsFile, charsBrowse));
    form->addRow(tr("入力した文字:"), charsText);
    form->addRow(tr("セルの幅:"), cell);
    form->addRow(tr("コード表:"), codes);
    form->addRow(tr("フォントにない文字:"), missing);
    form->addRow(result);
    form->addRow(buttons);

    installed->setToolTip(tr("この機械にあるフォントを名前と形で選びます"));
    fontPath->setToolTip(tr("グリフを変換するフォントのファイル（TrueType、OpenType、BDF、PCF）"));
    fontBrowse->setToolTip(tr("フォントのファイルを選びます"));
    fontInfo->setToolTip(tr("フォントの名前と形、または開けない理由"));
    sizeList->setToolTip(tr("ビットマップフォントにある大きさ（ピクセル）"));
    sizeBox->setToolTip(tr("アウトラインフォントを描く大きさ（ピクセル）"));
    charsList->setToolTip(
        tr("変換する文字の番号と範囲をカンマで区切って書きます（65、0x41、U+3042、32-126、U+3040-U+309F）"));
    charsFile->setToolTip(tr("このテキストファイル（UTF-8）にあるすべての文字も変換します"));
    charsBrowse->setToolTip(tr("文字のテキストファイルを選びます"));
    charsText->setToolTip(tr("ここに入力した文字も変換します"));
    cell->setToolTip(tr("セルをすべて同じ幅にするか、グリフごとの幅にして幅の表（名前_widths）も書くか"));
    codes->setToolTip(tr("コードの表（名前_codes）に書く各グリフの文字コード"));
    missing->setToolTip(tr("フォントにない文字を選んだとき、開かないか、白いセルにするか"));
    result->setToolTip(tr("変換する文字の数、または開けない理由"));
    ok->setToolTip(tr("フォントのグリフをコマとして画面に並べます（Enter）"));
    buttons->button(QDialogButtonBox::Cancel)->setToolTip(tr("開かずに閉じます（Esc）"));

    connect(fontBrowse, &QPushButton::clicked, this, [this, chooseFont = std::move(chooseFont)] {
        // An empty chooser falls back to the real file dialog, opened in the current font's
        // folder.
        const QString path = chooseFont ? chooseFont(this) : chooseFontFile(this, folderOf(fontPath->text()));
        if (!path.isEmpty()) {
            fontPath->setText(path);
        }
    });
    connect(charsBrowse, &QPushButton::clicked, this, [this, chooseText = std::move(chooseText)] {
        // The character file dialog also opens in the font's folder, not the old text file's.
        const QString path = chooseText ? chooseText(this) : chooseCharsFile(this, folderOf(fontPath->text()));
        if (!path.isEmpty()) {
            charsFile->setText(path);
        }
    });
    // activated fires only on user choice. Picking the placeholder leaves the typed path alone,
    // and setting the path runs fontChanged through textChanged.
    connect(installed, &QComboBox::activated, this, [this](int index) {
        if (index > 0) {
            fontPath->setText(installed->itemData(index).toString());
        }
    });
    connect(fontPath, &QLineEdit::textChanged, this, &FontDialog::fontChanged);
    connect(sizeList, &QComboBox::currentIndexChanged, this, &FontDialog::check);
    connect(charsList, &QLineEdit::textChanged, this, &FontDialog::check);
    connect(charsFile, &QLineEdit::textChanged, this, &FontDialog::check);
    connect(charsText, &QPlainTextEdit::textChanged, this, &FontDialog::check);
    // Filling the sizes for the starting path must come before the starting size can be picked
    // from them. A bitmap font without that size keeps the list's first size, which Qt makes
    // current when the first item is added.
    fontChanged();
    if (!scalable_ && start.size > 0) {
        const auto at = std::find(sizes_.begin(), sizes_.end(), start.size);
        if (at != sizes_.end()) {
            sizeList->setCurrentIndex(static_cast<int>(at - sizes_.begin()));
        }
    }
    fontPath->setFocus();
}

void FontDialog::fontChanged() {
    // The list names the file typed or chosen when it is an installed font's.
    const int listed = installed->findData(fontPath->text());
    // A path not in the list, where findData gives -1, shows the placeholder.
    installed->setCurrentIndex(listed > 0 ? listed : 0);
    // State is cleared before trying the file, so a failed open leaves no stale sizes. Clearing
    // and refilling sizeList fires currentIndexChanged, so check also runs midway; the last check
    // below sees the finished list.
    fontOpens_ = false;
    scalable_ = false;
    sizes_.clear();
    sizeList->clear();
    const QString path = fontPath->text();
    if (path.isEmpty()) {
        fontInfo->setText(tr("フォントのファイルを選んでください"));
    } else if (!QFileInfo(path).isFile()) {
        fontInfo->setText(tr("ファイルがありません"));
    } else {
        std::string bytes;
        QString reason;
        FontProblem problem;
        std::unique_ptr<FontFace> font;
        // Files larger than kMaxFontFileBytes or unreadable ones are refused with the reader's
        // reason, worded like the error of a whole sheet.
        if (!readSmallFile(path, kMaxFontFileBytes, bytes, reason)) {
            FontSheetProblem unread;
            unread.fault = FontSheetFault::FontUnread;
            unread.reason = reason;
            fontInfo->setText(fontSheetReason(unread));
        } else if (font = FontFace::open(std::move(bytes), problem); !font) {
            FontSheetProblem refused;
            refused.fault = FontSheetFault::Font;
            refused.font = problem;
            fontInfo->setText(fontSheetReason(refused));
        } else {
            fontOpens_ = true;
            scalable_ = font->scalable();
            sizes_ = font->sizes();
            fontInfo->setText(
                scalable_
                    ? tr("%1 %2（アウトライン）")
                          .arg(QString::fromStdString(font->familyName()), QString::fromStdString(font->styleName()))
                    : tr("%1 %2（ビットマップ）")
                          .arg(QString::fromStdString(font->familyName()), QString::fromStdString(font->styleName())));
            for (const int size : sizes_) {
                sizeList->addItem(tr("%1 ピクセル").arg(size), size);
            }
        }
    }
    // An outline font takes any size; a bitmap font only its own.
    sizeBox->setVisible(fontOpens_ && scalable_);
    // When the font does not open, the size list stays visible but disabled, and the spin box is
    // hidden.
    sizeList->setVisible(!(fontOpens_ && scalable_));
    sizeList->setEnabled(fontOpens_ && !sizes_.empty());
    check();
}

void FontDialog::check() {
    FontSheetProblem problem;
    const std::vector<char32_t> chars = chosenChars(choice(), problem);
    if (problem.failed()) {
        result->setText(fontSheetReason(problem));
    } else {
        result->setText(tr("文字 %n 個", nullptr, static_cast<int>(chars.size())));
    }
    // OK needs an opened font, valid characters and a usable size: any size for an outline font,
    // or at least one listed size for a bitmap font.
    ok->setEnabled(fontOpens_ && !problem.failed() && (scalable_ || !sizes_.empty()));
}

FontChoice FontDialog::choice() const {
    FontChoice chosen;
    chosen.path = fontPath->text();
    // With an empty size list, currentData is invalid and toInt gives 0.
    chosen.size = scalable_ ? sizeBox->value() : sizeList->currentData().toInt();
    chosen.chars = charsList->text();
    chosen.charsFile = charsFile->text();
    chosen.charsText = charsText->toPlainText();
    // Combo indices map to the enums in the order their items were added: 1 is proportional,
    // Shift_JIS and white cells.
    chosen.cell = cell->currentIndex() == 1 ? CellWidth::Proportional : CellWidth::Fixed;
    chosen.codes = codes->currentIndex() == 1 ? GlyphCodes::ShiftJis : GlyphCodes::Unicode;
    chosen.missingBlank = missing->currentIndex() == 1;
    return chosen;
}

} // namespace trimconv
