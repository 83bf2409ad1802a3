/*
 * Builds the dialogs the main window asks for files, a label, a box, a frame split and a font, and
 * bundles them with loadPicture into a Form1Services value. Every file chooser goes through one Qt
 * file dialog that opens in WindowSettings::imageFolder(). The image chooser also restores the
 * name filter stored in WindowSettings and stores it again, using sameNameFilter to find that
 * filter in the current list. A cancel comes back as an empty path for files, -1 for a label, and
 * an empty optional for the box, frames and font dialogs.
 */
#include "form1_services.h"

#include "box_dialog.h"
#include "font_dialog.h"
#include "frames_dialog.h"
#include "window_settings.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>

namespace trimconv {

namespace {

// A file dialog, starting in the last image's folder, that returns the chosen path, or an empty one
// when the user cancels.
QString chooseFile(QWidget* parent, const QString& title, const QString& filter, QFileDialog::AcceptMode mode,
                   const QString& suffix = QString(), QString* chosenFilter = nullptr) {
    QFileDialog dialog(parent, title, WindowSettings::imageFolder(), filter);
    // The stored filter is first turned into an entry of this dialog's own list, so a filter saved
    // in the window's other language still selects the matching entry.
    if (chosenFilter != nullptr && !chosenFilter->isEmpty()) {
        dialog.selectNameFilter(sameNameFilter(*chosenFilter, filter));
    }
    // Opening accepts only a file that exists; saving also accepts a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setAcceptMode(mode);
    // Qt adds the suffix only to a typed name that has none; the empty suffix the openers pass
    // adds nothing.
    dialog.setDefaultSuffix(suffix);
    // Qt's own dialog matches the filter without regard to case, so FOO.BMP shows under *.bmp.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Cancelling, or accepting with no file selected, both give an empty path, which callers read
    // as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    // The filter is written back only on accept, so a cancel leaves the caller's value as it was.
    if (chosenFilter != nullptr) {
        *chosenFilter = dialog.selectedNameFilter();
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace

// The values are set by position in the order Form1Services declares its members, so reordering
// either list swaps the services.
Form1Services Form1Services::standard() {
    return {trimconv::chooseImageFile,
            trimconv::chooseDataFile,
            trimconv::chooseLabel,
            trimconv::choosePreviewFile,
            [](const QString& path) { return loadPicture(path); },
            trimconv::chooseBox,
            trimconv::chooseFrames,
            trimconv::chooseFont};
}

QString chooseImageFile(QWidget* parent) {
    // The filter goes with the folder: after a PNG was opened through "すべて", the folder does not
    // show empty under "*.bmp" next time.
    QString filter = WindowSettings::imageFilter();
    const QString path = chooseFile(
        parent, QString(), QCoreApplication::translate("trimconv::Form1Services", "ビットマップ (*.bmp);;すべて (*.*)"),
        QFileDialog::AcceptOpen, QString(), &filter);
    // A cancelled dialog keeps the previously stored filter.
    if (!path.isEmpty()) {
        WindowSettings::rememberImageFilter(filter);
    }
    return path;
}

QString chooseDataFile(QWidget* parent) {
    return chooseFile(parent, QCoreApplication::translate("trimconv::Form1Services", "データを開く"),
                      QCoreApplication::translate("trimconv::Form1Services",
                                                  "アセンブラデータ (*.s *.asm *.inc *.txt);;すべて (*.*)"),
                      QFileDialog::AcceptOpen);
}

QString choosePreviewFile(QWidget* parent) {
    return chooseFile(parent, QCoreApplication::translate("trimconv::Form1Services", "プレビューを保存"),
                      QCoreApplication::translate("trimconv::Form1Services", "PNG 画像 (*.png)"),
                      QFileDialog::AcceptSave, QStringLiteral("png"));
}

int chooseLabel(QWidget* parent, const QStringList& labels) {
    bool ok = false;
    const QString chosen = QInputDialog::getItem(
        parent, QCoreApplication::translate("trimconv::Form1Services", "データを開く"),
        QCoreApplication::translate("trimconv::Form1Services", "開くデータを選んでください："), labels, 0, false, &ok);
    // getItem is not editable here, so the text it returns comes from `labels`. With duplicate
    // labels, indexOf gives the first match.
    return ok ? static_cast<int>(labels.indexOf(chosen)) : -1;
}

// There are two passes: exact text first, then the pattern part, which is the text after the last
// '('. Example: remembered "Bitmap (*.bmp)" against "ビットマップ (*.bmp);;すべて (*.*)" fails the first
// pass, then matches on "*.bmp)" and returns "ビットマップ (*.bmp)".
QString sameNameFilter(const QString& remembered, const QString& filters) {
    // A filter is remembered in the words of the window's language then.
    const auto patterns = [](const QString& filter) {
        return filter.contains(QLatin1Char('(')) ? filter.section(QLatin1Char('('), -1) : QString();
    };
    const QStringList all = filters.split(QStringLiteral(";;"));
    for (const QString& filter : all) {
        if (filter == remembered) {
            return filter;
        }
    }
    for (const QString& filter : all) {
        // A filter with no '(' has empty patterns, so it can only ever match in the first pass.
        if (!patterns(filter).isEmpty() && patterns(filter) == patterns(remembered)) {
            return filter;
        }
    }
    return {};
}

std::optional<QRect> chooseBox(QWidget* parent, const QRect& current, const QSize& picture) {
    BoxDialog dialog(parent, current, picture);
    // Only an accepted dialog yields a box; closing it any other way yields nothing.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.box();
}

std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& start) {
    FontDialog dialog(parent, start);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.choice();
}

std::optional<FrameGrid> chooseFrames(QWidget* parent, const FrameGrid& start, const QRect& box, const QSize& picture) {
    FramesDialog dialog(parent, start, box, picture);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.grid();
}

} // namespace trimconv
