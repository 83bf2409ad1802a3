#pragma once

#include "change.h"
#include "frame_grid.h"
#include "picture_loading.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThreadPool;

namespace trimconv {

class PictureFrames;

// The frames of the picture file the window shows (an animated GIF or WebP, a multi-page TIFF),
// decoded one at a time off the window thread, never all held. One worker steps through the file
// for the view; another walks it for the preview, so a long walk never holds up a step.
class FileFrames : public QObject {
    Q_OBJECT
public:
    explicit FileFrames(QObject* parent = nullptr);
    // Waits for the workers; what they still decode is dropped.
    ~FileFrames() override;

    // The file whose frame 0 the window has just shown: its frames are counted in the background
    // (`counted`). Forgets the file before.
    void open(const QString& path);
    // No file of several frames: a picture from data, or none.
    void close();

    // The frames the file has: 0 while counting or with no file, else at least 1.
    [[nodiscard]] int count() const { return count_; }
    // The frame the view shows, from 0.
    [[nodiscard]] int shown() const { return shown_; }
    // Whether a step is being decoded.
    [[nodiscard]] bool stepping() const { return stepping_; }

    // Decodes frame k (round the file: -1 is the last) for the view; `stepped` brings it. A step
    // asked for while one is decoded replaces any other waiting.
    void step(int k);
    // `delta` frames on from the frame last asked for, round the file.
    void stepBy(int delta) { step(asked_ + delta); }

    // The device's pictures of `box` (image pixels) in every frame, in order, with the file's
    // delays, for the preview: `walked` brings them. A new walk drops the one before.
    void walk(const CellBox& box, const ConversionSettings& settings);

signals:
    void counted(int count);
    // Frame k decoded; a frame that did not decode carries its reason in `picture.error`.
    void stepped(int k, const trimconv::LoadedPicture& picture);
    void walked(const QList<QImage>& pictures, const QList<int>& delays);

private:
    void startStep(int k);

    QString path_;
    int count_ = 0;
    int shown_ = 0;
    bool stepping_ = false;
    int waiting_ = -1; // the step asked for while another decodes
    int asked_ = 0;    // the frame last asked for
    std::unique_ptr<QThreadPool> stepper_;
    std::unique_ptr<QThreadPool> walker_;
    // Each worker's reader lives on its own worker; a task for another file opens another.
    std::shared_ptr<PictureFrames> stepFrames_;
    std::shared_ptr<PictureFrames> walkFrames_;
    QString walkFramesPath_;  // the file walkFrames_ reads; the walker's alone
    unsigned generation_ = 0; // the file whose results count
    std::shared_ptr<std::atomic<unsigned>> walkGeneration_;
};

} // namespace trimconv
