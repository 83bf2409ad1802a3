#include "picture_frames.h"

#include "decode_steps.h"
#include "first_bytes.h"
#include "picture_file.h"
#include "png_reading.h"
#include "quiet_decoders.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <new>
#include <utility>

namespace trimconv {

namespace {

LoadError framesTooLarge(long long frames, QSize size) {
    const long long pixels = frames * size.width() * size.height();
    return {LoadErrorKind::FramesTooLarge,
            {QString::number(frames), QString::number(size.width()), QString::number(size.height()),
             QString::number(pixels), QString::number(kMaxRunCells)}};
}

// The size every frame decodes to. A GIF's frames are its logical screen, which Qt's reader does
// not always say (it may give the first image's size instead).
QSize frameSize(QImageReader& reader, QIODevice& device) {
    if (reader.format() == "gif") {
        const qint64 at = device.pos();
        device.seek(0);
        const QByteArray header = device.read(10);
        device.seek(at);
        if (header.size() == 10) {
            const auto le16 = [&header](int at) {
                return static_cast<unsigned char>(header[at]) | (static_cast<unsigned char>(header[at + 1]) << 8);
            };
            return QSize(le16(6), le16(8));
        }
    }
    return reader.size();
}

} // namespace

PictureFrames::PictureFrames(const QString& path, int maxSide)
    : file_(std::make_unique<QFile>(path)), maxSide_(maxSide) {
    if (std::optional<LoadError> problem = openPictureFile(*file_)) {
        error_ = std::move(problem);
        return;
    }
    device_ = file_.get();
    open();
}

PictureFrames::PictureFrames(QIODevice& device, int maxSide) : device_(&device), maxSide_(maxSide) {
    open();
}

PictureFrames::~PictureFrames() = default;

void PictureFrames::open() {
    // PNG has its own reader, which gives one picture.
    if (loading::formatOfFirstBytes(device_->peek(16)) == "png") {
        png_ = true;
        count_ = 1;
        return;
    }
    // Counted by a reader of its own, asked nothing else and gone before the frames' reader starts:
    // Qt's TIFF and WebP readers miscount once they have been asked for more.
    long long frames = 1;
    {
        QImageReader counter(device_);
        loading::chooseReader(counter, *device_);
        // A reader that gives one picture may say 0 (it cannot count) or 1.
        frames = std::max(1, counter.imageCount());
        animated_ = counter.supportsAnimation();
    }
    if (frames > kMaxFileFrames) {
        error_ = LoadError{LoadErrorKind::TooManyFrames, {QString::number(frames), QString::number(kMaxFileFrames)}};
        return;
    }
    if ((error_ = restart())) {
        return;
    }
    // Every frame decodes to the whole picture; a size the file does not state is checked frame by frame.
    const QSize size = frameSize(*reader_, *device_);
    if (size.isValid() && frames * size.width() * size.height() > kMaxRunCells) {
        error_ = framesTooLarge(frames, size);
        reader_.reset();
        return;
    }
    count_ = static_cast<int>(frames);
}

std::optional<LoadError> PictureFrames::restart(int k) {
    reader_.reset();
    next_ = k;
    decodedPixels_ = 0;
    if (!device_->seek(0)) {
        return LoadError{LoadErrorKind::ReadFailed, {}};
    }
    const loading::QuietDecoders quiet;
    try {
        reader_ = std::make_unique<QImageReader>(device_);
        if (loading::Problem problem = loading::prepareReader(*reader_, *device_, maxSide_, k)) {
            reader_.reset();
            return problem;
        }
    } catch (const std::bad_alloc&) {
        reader_.reset();
        return LoadError{LoadErrorKind::OutOfMemory, {}};
    }
    return std::nullopt;
}

PictureFrame PictureFrames::frame(int k) {
    if (!ok() || k < 0 || k >= count_) {
        return {{QImage(), error_ ? error_ : LoadError{LoadErrorKind::NoPixels, {}}}, 0};
    }
    if (png_) {
        if (!device_->seek(0)) {
            return {{QImage(), LoadError{LoadErrorKind::ReadFailed, {}}}, 0};
        }
        return {loading::fromRaster(readPng(*device_, maxSide_)), 0};
    }
    // Pages of a file that is no animation stand alone: the reader goes straight to one. Qt's TIFF
    // reader gives the wrong page when it moves on after a read, so each page gets a reader of its own.
    if (!animated_ && k != 0) {
        if (std::optional<LoadError> problem = restart(k)) {
            return {{QImage(), std::move(problem)}, 0};
        }
    } else if (k < next_ || !reader_) {
        if (std::optional<LoadError> problem = restart()) {
            return {{QImage(), std::move(problem)}, 0};
        }
    }
    // Frames are composed over the ones before, so the way to frame k is through them.
    while (next_ < k) {
        PictureFrame skipped = readNext();
        if (!skipped.picture.ok()) {
            return skipped;
        }
    }
    return readNext();
}

PictureFrame PictureFrames::readNext() {
    const loading::QuietDecoders quiet;
    try {
        LoadedPicture decoded = loading::readImage(*reader_, maxSide_);
        const int delay = std::max(0, reader_->nextImageDelay());
        ++next_;
        if (!animated_) {
            reader_.reset(); // the next page starts a reader of its own
        }
        if (decoded.ok()) {
            decodedPixels_ += static_cast<long long>(decoded.image.width()) * decoded.image.height();
            if (decodedPixels_ > kMaxRunCells) {
                return {{QImage(), framesTooLarge(count_, decoded.image.size())}, 0};
            }
        }
        return {loading::finishDecode(std::move(decoded), quiet), delay};
    } catch (const std::bad_alloc&) {
        return {{QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}}, 0};
    }
}

} // namespace trimconv
