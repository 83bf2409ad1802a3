/*
 * Runs a picture decode or a font opening on a one-thread pool owned by the opener, under a
 * window-modal progress dialog with a cancel button. begin marks the opener busy, raises the
 * generation and shows the dialog. Each job's finished handler passes the generation it captured
 * to end, and the result is delivered only while that generation is still current: through the
 * decoded signal, or through the font callback. Cancelling raises the generation and clears busy
 * at once. The abandoned job's result is then dropped when it finishes, and a new request queues
 * behind it on the single thread.
 */
#include "image_opener.h"

#include <QFutureWatcher>
#include <QProgressDialog>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace trimconv {

ImageOpener::ImageOpener(QWidget* window, const QString& caption, Form1Services::PictureLoader loader)
    : QObject(window), window_(window), caption_(caption), loader_(std::move(loader)),
      worker_(std::make_unique<QThreadPool>()) {
    // With one thread, a new job cannot start until the cancelled one has finished.
    worker_->setMaxThreadCount(1);
}

// The pool waits for a decode still running, cancelled or not.
ImageOpener::~ImageOpener() = default;

unsigned ImageOpener::begin(const QString& text) {
    busy_ = true;
    const unsigned generation = ++generation_;
    // A range of 0 to 0 shows a busy indicator without a percentage.
    progress_ = new QProgressDialog(text, tr("キャンセル"), 0, 0, window_);
    progress_->setObjectName(QStringLiteral("loadProgress"));
    progress_->setWindowTitle(caption_);
    progress_->setWindowModality(Qt::WindowModal);
    // The dialog appears only if the job is still running after 300 ms.
    progress_->setMinimumDuration(300);
    progress_->setValue(0);
    // After a cancel the current generation no longer matches the job's, so end() ignores its
    // result.
    connect(progress_, &QProgressDialog::canceled, this, [this] {
        ++generation_;
        busy_ = false;
        // Clearing the name stops lookups by name from finding a dialog that is only waiting for
        // deleteLater.
        progress_->setObjectName(QString());
        progress_->deleteLater();
        emit cancelled();
    });
    return generation;
}

bool ImageOpener::end(unsigned generation) {
    // A mismatch means the job was cancelled, even if a newer job has since begun.
    if (generation != generation_) {
        return false; // cancelled: what it made is dropped
    }
    busy_ = false;
    // progress_ is a QPointer, so a dialog already destroyed reads as null here.
    delete progress_;
    return true;
}

bool ImageOpener::open(const QString& path) {
    if (busy_) {
        return false;
    }
    const unsigned generation = begin(tr("画像を読み込んでいます…"));
    auto* watcher = new QFutureWatcher<LoadedPicture>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, path] {
        watcher->deleteLater();
        if (end(generation)) {
            // takeResult moves the picture out of the future instead of copying it.
            emit decoded(path, watcher->future().takeResult());
        }
    });
    // The lambda holds its own copy of the loader for the worker thread.
    watcher->setFuture(QtConcurrent::run(worker_.get(), [load = loader_, path] { return load(path); }));
    return true;
}

namespace {

// The sheet sits behind a shared_ptr so that FontOpening stays copyable, as result() below
// requires; the copy still shares the single sheet.
struct FontOpening {
    std::shared_ptr<std::unique_ptr<FontSheet>> sheet = std::make_shared<std::unique_ptr<FontSheet>>();
    FontSheetProblem problem;
};

} // namespace

bool ImageOpener::openFont(const FontChoice& choice, bool grey, FontDone done) {
    if (busy_) {
        return false;
    }
    const unsigned generation = begin(tr("フォントを読み込んでいます…"));
    auto* watcher = new QFutureWatcher<FontOpening>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, done = std::move(done)] {
        watcher->deleteLater();
        if (end(generation)) {
            const FontOpening opening = watcher->future().result();
            // The shared_ptr is const but the unique_ptr inside it is not, so the sheet can be
            // moved out to `done`.
            done(std::move(*opening.sheet), opening.problem);
        }
    });
    watcher->setFuture(QtConcurrent::run(worker_.get(), [choice, grey] {
        FontOpening opening;
        *opening.sheet = FontSheet::open(choice, grey, opening.problem);
        return opening;
    }));
    return true;
}

} // namespace trimconv
