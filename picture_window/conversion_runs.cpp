#include "conversion_runs.h"

#include "Form3.h"
#include "file_frame_source.h"
#include "picture_frames.h"
#include "picture_view.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace trimconv {

namespace {

// What "変換" reads, with its own copy of the view: the view goes on drawing while a worker reads.
struct FrozenInput {
    FrozenInput(const ViewModel& model, const ConversionSettings& settings, const QImage& viewSurface)
        : surface(viewSurface), input(model.conversionInput(settings, surface)) {}
    ViewSurface surface;
    ConversionInput input;
};

// Every frame of `source` converted into one text, in a worker; `whole` when none failed or stopped.
FramesOutcome convertEvery(FrameSource& source, const ConversionSettings& settings, const FrameDone& done) {
    KeptText text;
    NoProgress progress;
    FramesOutcome outcome;
    outcome.whole = changeFrames(source, settings, progress, text, done) == source.count();
    outcome.text = std::move(text.text);
    return outcome;
}

} // namespace

FramesWork splitWork(const ViewModel& model, const ConversionSettings& settings, const QImage& viewSurface,
                     const FrameLayout& layout) {
    const auto frozen = std::make_shared<const FrozenInput>(model, settings, viewSurface);
    return [frozen, layout](const FrameDone& done) {
        SheetFrames source(frozen->input.pixels(), layout);
        return convertEvery(source, frozen->input.settings(), done);
    };
}

FramesWork placedWork(const ViewModel& model, const ConversionSettings& settings, const QImage& viewSurface,
                      std::vector<CellBox> cells, std::string after) {
    const auto frozen = std::make_shared<const FrozenInput>(model, settings, viewSurface);
    return [frozen, cells = std::move(cells), after = std::move(after)](const FrameDone& done) {
        PlacedFrames source(frozen->input.pixels(), cells);
        FramesOutcome outcome = convertEvery(source, frozen->input.settings(), done);
        if (outcome.whole) {
            outcome.text += after;
        }
        return outcome;
    };
}

FramesWork everyFrameWork(const QString& path, const CellBox& box, const ConversionSettings& settings) {
    return [path, box, settings](const FrameDone& done) {
        // Its own reader: the run goes on while the view steps and the preview walks the file. The
        // frames are only sampled, so their straight pixels are enough.
        PictureFrames frames(path, kMaxImageSide, PictureCopies::StraightAlone);
        if (!frames.ok()) {
            FramesOutcome outcome;
            outcome.error = frames.error();
            return outcome;
        }
        FileFrameSource source(frames, box);
        FramesOutcome outcome = convertEvery(source, settings, done);
        outcome.error = source.error();
        return outcome;
    };
}

ConversionRuns::ConversionRuns(ResultSink& results, Form3& progress, QObject* parent)
    : QObject(parent), results_(results), progress_(progress), worker_(std::make_unique<QThreadPool>()) {
    worker_->setMaxThreadCount(1);
    connect(&progress_, &Form3::stopRequested, this, &ConversionRuns::stop);
}

ConversionRuns::~ConversionRuns() {
    stop();
    worker_->waitForDone();
}

void ConversionRuns::deliver(std::string block) {
    if (running_) {
        waiting_.push_back(std::move(block));
        return;
    }
    results_.appendResult(std::move(block));
    results_.showResult();
}

bool ConversionRuns::runFrames(FramesWork work, std::int64_t count) {
    if (running_) {
        return false;
    }
    running_ = true;
    stopping_ = std::make_shared<std::atomic<bool>>(false);
    auto shownPercent = std::make_shared<std::atomic<int>>(0);
    auto stepPending = std::make_shared<std::atomic<bool>>(false);
    progress_.setProgressMaximum(100);
    progress_.showRunValue(0);
    progress_.setStoppable(true);
    progress_.showProgress();

    auto* watcher = new QFutureWatcher<FramesOutcome>(this);
    const std::shared_ptr<std::atomic<bool>> stopping = stopping_;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, stopping] {
        watcher->deleteLater();
        runEnded(watcher->future().takeResult(), stopping->load());
    });
    const QPointer<ConversionRuns> self(this);
    watcher->setFuture(
        QtConcurrent::run(worker_.get(), [work = std::move(work), count, stopping, shownPercent, stepPending, self] {
            return work([&](std::int64_t done) {
                // The bar moves in whole steps, and one step at a time reaches the window: while one waits
                // to be shown, later ones only change the value it shows, so a quick run of many frames
                // does not spend its time waking the window.
                const auto percent = static_cast<int>(count > 0 ? done * 100 / count : 100);
                if (shownPercent->exchange(percent) != percent && !stepPending->exchange(true)) {
                    QMetaObject::invokeMethod(
                        self.data(),
                        [self, shownPercent, stepPending] {
                            stepPending->store(false);
                            self->progress_.showRunValue(shownPercent->load());
                        },
                        Qt::QueuedConnection);
                }
                return !stopping->load();
            });
        }));
    return true;
}

void ConversionRuns::stop() {
    if (stopping_) {
        *stopping_ = true;
    }
}

void ConversionRuns::runEnded(FramesOutcome outcome, bool stopped) {
    running_ = false;
    progress_.setStoppable(false);
    progress_.hideProgress();
    bool delivered = false;
    if (!stopped && outcome.whole) {
        results_.appendResult(std::move(outcome.text));
        delivered = true;
    } else if (!stopped && outcome.error) {
        emit failed(*outcome.error);
    }
    // What was asked for while the run went comes after it, in order.
    while (!waiting_.empty()) {
        results_.appendResult(std::move(waiting_.front()));
        waiting_.pop_front();
        delivered = true;
    }
    if (delivered) {
        results_.showResult();
    }
    emit idle();
}

} // namespace trimconv
