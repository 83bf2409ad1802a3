#pragma once

#include "font_choice.h"
#include "frame_grid.h"
#include "picture_loading.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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

    // Asks for a box in image pixels on a picture of the given size, starting from the current box
    // (empty when there is none); nothing means the user cancelled.
    using BoxChooser = std::function<std::optional<QRect>(QWidget* parent, const QRect& current, const QSize& picture)>;

    // Asks how to split the box (image pixels) into frames, starting from `start`; nothing means
    // the user cancelled.
    using FramesChooser = std::function<std::optional<FrameGrid>(QWidget* parent, const FrameGrid& start,
                                                                 const QRect& box, const QSize& picture)>;

    // Asks which font, size and characters to open, starting from `start`; nothing means the user
    // cancelled.
    using FontChooser = std::function<std::optional<FontChoice>(QWidget* parent, const FontChoice& start)>;

    FileChooser chooseImage;       // "ファイル"
    FileChooser chooseData;        // "データを開く…"
    LabelChooser chooseLabel;      // a data file with several blocks
    FileChooser choosePreviewFile; // "プレビューを保存…"
    PictureLoader loadImage;
    BoxChooser chooseBox;       // "範囲を指定…"
    FramesChooser chooseFrames; // "コマに分ける…"
    FontChooser chooseFont;     // "フォントを開く…"

    // The real dialogs and loadPicture.
    [[nodiscard]] static Form1Services standard();
};

// The dialogs: each starts in the last image's folder.
[[nodiscard]] QString chooseImageFile(QWidget* parent); // bitmaps first, then every file
[[nodiscard]] QString chooseDataFile(QWidget* parent);
[[nodiscard]] QString choosePreviewFile(QWidget* parent);
[[nodiscard]] int chooseLabel(QWidget* parent, const QStringList& labels);
[[nodiscard]] std::optional<QRect> chooseBox(QWidget* parent, const QRect& current, const QSize& picture);
[[nodiscard]] std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& start);
[[nodiscard]] std::optional<FrameGrid> chooseFrames(QWidget* parent, const FrameGrid& start, const QRect& box,
                                                    const QSize& picture);

// The filter among `filters` (";;" between them) that a remembered one names: the same words, or,
// remembered in the window's other language, the same patterns. Empty when none is.
[[nodiscard]] QString sameNameFilter(const QString& remembered, const QString& filters);

} // namespace trimconv
