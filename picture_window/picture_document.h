#pragma once

#include "change.h"
#include "font_sheet.h"
#include "frame_grid.h"
#include "picture_loading.h"
#include "view_model.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace trimconv {

class FileFrames;

// The box's pictures in every frame of the file, as the preview plays them.
struct WalkedFrames {
    QList<QImage> pictures;
    QList<int> delays;
};

// The picture the main window works on: the file it came from, the image and the part of it in
// view, the file's frames and the one shown, the split of the box into frames, and the preview's
// pictures of the box in every frame. Opening a picture resets all of it in one place; `changed`
// says when anything the window shows of it changed.
class PictureDocument : public QObject {
    Q_OBJECT
public:
    // `client` is the view's client area in view pixels.
    PictureDocument(QSize client, std::int16_t Zoom, QObject* parent = nullptr);
    ~PictureDocument() override;

    // Frame 0 of the image file at `path`: scrolled to the top-left, not split; whether the file has
    // more frames is found out in the background (`changed` once they are counted).
    ScrollSetup openFile(const QString& path, QImage image, QImage alpha = QImage());
    // A picture with no file behind it (data read back), not split.
    ScrollSetup openPicture(QImage image, QImage alpha = QImage());
    // A font's glyphs as their sheet: glyph k is frame k, at font()->cells()[k].
    ScrollSetup openFont(std::unique_ptr<FontSheet> font);
    // The font shown; null while the picture is not a font's.
    [[nodiscard]] const FontSheet* font() const { return font_.get(); }
    // Draws the font's glyphs again, in coverage when `grey` (TCP) or in one-bit ink: the sheet
    // takes the new picture, scrolled to the top-left. Nothing changes on failure.
    [[nodiscard]] FontSheetProblem redrawFont(bool grey, ScrollSetup& setup);

    [[nodiscard]] const QString& path() const { return path_; }
    [[nodiscard]] bool hasImage() const { return !view_.clip().image.isNull(); }
    [[nodiscard]] const ViewModel& view() const { return view_; }
    void scrollTo(QPoint origin) { view_.scrollTo(origin); }

    // The frames of the file: 0 while counting or with no file, else at least 1.
    [[nodiscard]] int frameCount() const;
    // The frame shown, from 0.
    [[nodiscard]] int frameShown() const;
    [[nodiscard]] const FileFrames& fileFrames() const { return *fileFrames_; }
    // `delta` frames on from the one last asked for, round the file; `frameArrived` brings it.
    void stepFrame(int delta);

    // The grid the box is split into; nothing while it is not split.
    [[nodiscard]] const std::optional<FrameGrid>& split() const { return split_; }
    void setSplit(std::optional<FrameGrid> grid);

    // The preview's pictures of `box` (image pixels) in every frame of the file under `settings`:
    // those made for exactly these, or nothing while they are made (asked for once).
    [[nodiscard]] std::optional<WalkedFrames> walkedFrames(const CellBox& box, const ConversionSettings& settings);

signals:
    // Something the window shows of the picture changed: the frames counted, the split, the
    // preview's frames arrived.
    void changed();
    // Frame k decoded and now in the image, or why it did not decode.
    void frameArrived(int k, const std::optional<trimconv::LoadError>& error);

private:
    void forgetFrames();

    QString path_;
    ViewModel view_;
    FileFrames* fileFrames_ = nullptr;
    std::optional<FrameGrid> split_;
    std::unique_ptr<FontSheet> font_;
    // The preview's frames, and what they were made for; the walk under way is for walkingFor_.
    struct WalkKey {
        CellBox box;
        ConversionSettings settings;
        [[nodiscard]] bool operator==(const WalkKey& other) const;
    };
    WalkedFrames walked_;
    std::optional<WalkKey> walkedFor_;
    std::optional<WalkKey> walkingFor_;
};

} // namespace trimconv
