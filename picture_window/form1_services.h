#pragma once

#include "picture_loading.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace trimconv {

// What the main window asks the world for: the file dialogs, the label choice and the image
// decoder. The program gets the real ones; a test hands in its own.
struct Form1Services {
    // Asks for a file; an empty name means the user cancelled.
    using FileChooser = std::function<QString(QWidget* parent)>;
    // Asks which of several labels to take; -1 means the user cancelled.
    using LabelChooser = std::function<int(QWidget* parent, const QStringList& labels)>;
    // Decodes an image file. Runs on a worker thread.
    using PictureLoader = std::function<LoadedPicture(const QString& path)>;

    FileChooser chooseImage;       // "ファイル"
    FileChooser chooseData;        // "データを開く…"
    LabelChooser chooseLabel;      // a data file with several blocks
    FileChooser choosePreviewFile; // "プレビューを保存…"
    PictureLoader loadImage;

    // The real dialogs and loadPicture.
    [[nodiscard]] static Form1Services standard();
};

// The dialogs: each starts in the last image's folder.
[[nodiscard]] QString chooseImageFile(QWidget* parent); // bitmaps first, then every file
[[nodiscard]] QString chooseDataFile(QWidget* parent);
[[nodiscard]] QString choosePreviewFile(QWidget* parent);
[[nodiscard]] int chooseLabel(QWidget* parent, const QStringList& labels);

} // namespace trimconv
