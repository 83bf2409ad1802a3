/*
 * Runs two single-thread pools for the open multi-frame file. The stepper counts the frames and
 * decodes one frame at a time for the view. The walker converts a box in every frame for the
 * preview. Results come back on the owner's thread through QFutureWatchers. Each result is dropped
 * unless generation_, which changes on each open or close, still matches; walks also check the
 * shared walkGeneration_, which a new walk bumps too.
 */
#include "file_frames.h"

#include "device_picture.h"
#include "file_frame_source.h"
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
    // This stays false when the walk returned early, and only whole walks are emitted.
    bool whole = false;
};

} // namespace

FileFrames::FileFrames(QObject* parent)
    : QObject(parent), stepper_(std::make_unique<QThreadPool>()), walker_(std::make_unique<QThreadPool>()),
      walkGeneration_(std::make_shared<std::atomic<unsigned>>(0)) {
    // With one thread per pool, each PictureFrames reader is touched by a single worker and its
    // tasks run in order, so stepFrames_ and walkFrames_ need no lock.
    stepper_->setMaxThreadCount(1);
    walker_->setMaxThreadCount(1);
}

FileFrames::~FileFrames() {
    // Bumping the walk generation first lets a running walk return at its next frame, instead of
    // converting to the end before waitForDone returns.
    ++*walkGeneration_;
    stepper_->waitForDone();
    walker_->waitForDone();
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
        // A count below 1 is raised to 1, so count() is at least 1 once `counted` has been sent.
        count_ = std::max(1, watcher->future().result());
        emit counted(count_);
    });
    watcher->setFuture(QtConcurrent::run(stepper_.get(), [this, path] {
        // Only this worker touches stepFrames_.
        stepFrames_ = std::make_shared<PictureFrames>(path);
        // A file whose reader fails counts as one frame, which makes step and walk do nothing for
        // it.
        return stepFrames_->ok() ? stepFrames_->count() : 1;
    }));
}

void FileFrames::close() {
    ++generation_;
    ++*walkGeneration_;
    path_.clear();
    count_ = 0;
    shown_ = 0;
    stepping_ = false;
    waiting_ = -1;
    asked_ = 0;
}

void FileFrames::step(int k) {
    if (count_ < 2) {
        return;
    }
    // Wraps k into [0, count_). With 5 frames, -1 becomes 4 and 7 becomes 2.
    k = ((k % count_) + count_) % count_;
    asked_ = k;
    if (stepping_) {
        // Only the newest request waits: a waiting one is overwritten, and the survivor starts
        // when the current decode finishes.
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
            // shown_ moves only to frames that decoded; a failed frame is still emitted, carrying
            // its error.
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
        // A walk that stopped early, or was overtaken by a newer walk or another file, emits
        // nothing.
        if (generation != generation_ || walk != *walkGeneration_ || !done.whole) {
            return;
        }
        emit walked(done.pictures, done.delays);
    });
    const std::shared_ptr<std::atomic<unsigned>> current = walkGeneration_;
    watcher->setFuture(
        QtConcurrent::run(walker_.get(), [this, path = path_, count = count_, box, settings, walk, current] {
            Walk result;
            // Only this worker touches walkFrames_; it is made again for another file. The frames
            // are only sampled, so their straight pixels are enough.
            if (!walkFrames_ || walkFramesPath_ != path) {
                walkFrames_ = std::make_shared<PictureFrames>(path, kMaxImageSide, PictureCopies::StraightAlone);
                walkFramesPath_ = path;
            }
            FileFrameSource source(*walkFrames_, box, 0, count, true);
            for (std::int64_t k = 0; k < source.count(); ++k) {
                // A newer walk, or another file, makes this one moot.
                if (walk != current->load()) {
                    return result;
                }
                const SourceFrame frame = source.frame(k);
                // A frame without pixels ends the walk as incomplete, so no preview is sent.
                if (frame.pixels == nullptr) {
                    return result;
                }
                const Selection sel = selectionOf(frame.box);
                const LevelImage levels = deviceLevels(sel, settings, *frame.pixels);
                // With a mask polarity the picture also gets the covered cells as its alpha;
                // without one it is the plain levels picture.
                result.pictures.append(settings.mask == MaskPolarity::None
                                           ? levelsPicture(levels)
                                           : levelsPicture(levels, coveredCells(sel, *frame.pixels, settings.Zoom)));
                result.delays.append(frame.delayMs);
            }
            result.whole = true;
            return result;
        }));
}

} // namespace trimconv
