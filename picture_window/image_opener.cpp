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
    worker_->setMaxThreadCount(1);
}

// The pool waits for a decode still running, cancelled or not.
ImageOpener::~ImageOpener() = default;

bool ImageOpener::open(const QString& path) {
    if (busy_) {
        return false;
    }
    busy_ = true;
    const unsigned generation = ++generation_;

    progress_ = new QProgressDialog(tr("画像を読み込んでいます…"), tr("キャンセル"), 0, 0, window_);
    progress_->setObjectName(QStringLiteral("loadProgress"));
    progress_->setWindowTitle(caption_);
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(300);
    progress_->setValue(0);
    connect(progress_, &QProgressDialog::canceled, this, [this] {
        ++generation_;
        busy_ = false;
        progress_->setObjectName(QString());
        progress_->deleteLater();
        emit cancelled();
    });

    auto* watcher = new QFutureWatcher<LoadedPicture>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, path] {
        watcher->deleteLater();
        if (generation != generation_) {
            return; // cancelled: what it decoded is dropped
        }
        busy_ = false;
        delete progress_;
        emit decoded(path, watcher->future().takeResult());
    });
    watcher->setFuture(QtConcurrent::run(worker_.get(), [load = loader_, path] { return load(path); }));
    return true;
}

} // namespace trimconv
