#include "file_frames.h"

#include "device_picture.h"
#include "image_pixels.h"
#include "picture_frames.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <utility>

namespace trimconv {

namespace {

// What a walk gives: the pictures, and whether it ran to the end.
struct Walk {
    QList<QImage> pictures;
    QList<int> delays;
    bool whole = false;
};

// What a conversion of every frame gives: the text, or why a frame would not decode.
struct EveryFrame {
    QByteArray text;
    std::optional<LoadError> error;
    bool whole = false;
};

} // namespace

FileFrames::FileFrames(QObject* parent)
    : QObject(parent), stepper_(std::make_unique<QThreadPool>()), walker_(std::make_unique<QThreadPool>()),
      converter_(std::make_unique<QThreadPool>()), walkGeneration_(std::make_shared<std::atomic<unsigned>>(0)),
      fileGeneration_(std::make_shared<std::atomic<unsigned>>(0)) {
    stepper_->setMaxThreadCount(1);
    walker_->setMaxThreadCount(1);
    converter_->setMaxThreadCount(1);
}

FileFrames::~FileFrames() {
    ++*walkGeneration_;
    ++*fileGeneration_;
    stepper_->waitForDone();
    walker_->waitForDone();
    converter_->waitForDone();
}

void FileFrames::open(const QString& path) {
    close();
    path_ = path;
    const unsigned generation = generation_;
    // Counting opens the file's reader: on the worker, as the frames are.
    auto* watcher = new QFutureWatcher<int>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != generation_) {
            return;
        }
        count_ = std::max(1, watcher->future().result());
        emit counted(count_);
    });
    watcher->setFuture(QtConcurrent::run(stepper_.get(), [this, path] {
        // Only this worker touches stepFrames_.
        stepFrames_ = std::make_shared<PictureFrames>(path);
        return stepFrames_->ok() ? stepFrames_->count() : 1;
    }));
}

void FileFrames::close() {
    ++generation_;
    *fileGeneration_ = generation_;
    ++*walkGeneration_;
    path_.clear();
    count_ = 0;
    shown_ = 0;
    stepping_ = false;
    waiting_ = -1;
    asked_ = 0;
    converting_ = false;
}

void FileFrames::step(int k) {
    if (count_ < 2) {
        return;
    }
    k = ((k % count_) + count_) % count_;
    asked_ = k;
    if (stepping_) {
        waiting_ = k;
        return;
    }
    startStep(k);
}

void FileFrames::startStep(int k) {
    stepping_ = true;
    const unsigned generation = generation_;
    auto* watcher = new QFutureWatcher<LoadedPicture>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, k] {
        watcher->deleteLater();
        if (generation != generation_) {
            return;
        }
        stepping_ = false;
        const LoadedPicture picture = watcher->future().takeResult();
        if (picture.ok()) {
            shown_ = k;
        }
        emit stepped(k, picture);
        if (waiting_ >= 0) {
            const int next = waiting_;
            waiting_ = -1;
            startStep(next);
        }
    });
    watcher->setFuture(QtConcurrent::run(stepper_.get(), [this, path = path_, k] {
        if (!stepFrames_) {
            stepFrames_ = std::make_shared<PictureFrames>(path);
        }
        return stepFrames_->frame(k).picture;
    }));
}

void FileFrames::walk(const CellBox& box, const ConversionSettings& settings) {
    if (count_ < 2) {
        return;
    }
    const unsigned walk = ++*walkGeneration_;
    const unsigned generation = generation_;
    auto* watcher = new QFutureWatcher<Walk>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, walk] {
        watcher->deleteLater();
        Walk done = watcher->future().takeResult();
        if (generation != generation_ || walk != *walkGeneration_ || !done.whole) {
            return;
        }
        emit walked(done.pictures, done.delays);
    });
    const std::shared_ptr<std::atomic<unsigned>> current = walkGeneration_;
    watcher->setFuture(
        QtConcurrent::run(walker_.get(), [this, path = path_, count = count_, box, settings, walk, current] {
            Walk result;
            // Only this worker touches walkFrames_; it is made again for another file.
            if (!walkFrames_ || walkFramesPath_ != path) {
                walkFrames_ = std::make_shared<PictureFrames>(path);
                walkFramesPath_ = path;
            }
            const Selection sel = selectionOf(box);
            for (int k = 0; k < count; ++k) {
                // A newer walk, or another file, makes this one moot.
                if (walk != current->load()) {
                    return result;
                }
                const PictureFrame frame = walkFrames_->frame(k);
                if (!frame.picture.ok()) {
                    return result;
                }
                const ImagePixels pixels(frame.picture.image, frame.picture.alpha);
                const LevelImage levels = deviceLevels(sel, settings, pixels);
                result.pictures.append(settings.mask == MaskPolarity::None
                                           ? levelsPicture(levels)
                                           : levelsPicture(levels, coveredCells(sel, pixels, settings.Zoom)));
                result.delays.append(frame.delayMs);
            }
            result.whole = true;
            return result;
        }));
}

void FileFrames::convertEvery(const CellBox& box, const ConversionSettings& settings) {
    if (count_ < 2 || converting_) {
        return;
    }
    converting_ = true;
    const unsigned generation = generation_;
    auto* watcher = new QFutureWatcher<EveryFrame>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != generation_) {
            return;
        }
        converting_ = false;
        EveryFrame done = watcher->future().takeResult();
        if (done.error) {
            emit convertEveryFailed(*done.error);
        } else if (done.whole) {
            emit convertedEvery(done.text);
        }
    });
    // Its own reader: a run of every frame goes on while the view steps and the preview walks.
    const std::shared_ptr<std::atomic<unsigned>> current = fileGeneration_;
    watcher->setFuture(
        QtConcurrent::run(converter_.get(), [path = path_, count = count_, box, settings, current, generation] {
            EveryFrame result;
            PictureFrames frames(path);
            if (!frames.ok()) {
                result.error = frames.error();
                return result;
            }
            KeptText text;
            NoProgress progress;
            ConversionSettings frameSettings = settings;
            for (int k = 0; k < count; ++k) {
                // Another file or a closed window: nobody waits for the rest.
                if (current->load() != generation) {
                    return result;
                }
                const PictureFrame frame = frames.frame(k);
                if (!frame.picture.ok()) {
                    result.error = frame.picture.error;
                    return result;
                }
                const ImagePixels pixels(frame.picture.image, frame.picture.alpha);
                Selection sel = selectionOf(box);
                frameSettings.name = frameLabel(settings.name, k);
                change(sel, frameSettings, pixels, progress, text);
            }
            result.text = QByteArray::fromStdString(text.text);
            result.whole = true;
            return result;
        }));
}

} // namespace trimconv
