#include "picture_frames.h"

#include "decode_steps.h"
#include "file_bytes.h"
#include "file_pages.h"
#include "first_bytes.h"
#include "gif_frames.h"
#include "picture_file.h"
#include "png_reading.h"
#include "quiet_decoders.h"
#include "webp_frames.h"
#include "webp_picture.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <new>
#include <utility>

namespace trimconv {

namespace {

// The file with its first-page pointer turned to another page's directory: Qt's TIFF reader then
// opens that page as its first, where moving a reader to page k counts every page and walks the k
// before it (so reading every page took the square of their count).
class TiffPageView final : public QIODevice {
public:
    TiffPageView(QIODevice& file, qint64 directory) : file_(file) {
        const bool big = file.peek(2) == "MM";
        for (int i = 0; i < 4; ++i) {
            pointer_[i] = static_cast<char>((directory >> (8 * (big ? 3 - i : i))) & 0xff);
        }
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    [[nodiscard]] bool isSequential() const override { return false; }
    [[nodiscard]] qint64 size() const override { return file_.size(); }
    bool seek(qint64 pos) override {
        at_ = pos;
        return QIODevice::seek(pos);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (!file_.seek(at_)) {
            return -1;
        }
        const qint64 n = file_.read(data, maxSize);
        for (qint64 i = std::max<qint64>(0, 4 - at_); i < n && at_ + i < 8; ++i) {
            data[i] = pointer_[at_ + i - 4];
        }
        at_ += std::max<qint64>(0, n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& file_;
    char pointer_[4] = {};
    qint64 at_ = 0;
};

LoadError framesTooLarge(long long frames, QSize size) {
    const long long pixels = frames * size.width() * size.height();
    return {LoadErrorKind::FramesTooLarge,
            {QString::number(frames), QString::number(size.width()), QString::number(size.height()),
             QString::number(pixels), QString::number(kMaxRunCells)}};
}

LoadError areasTooLarge(long long frames, long long pixels) {
    return {LoadErrorKind::FrameAreasTooLarge,
            {QString::number(frames), QString::number(pixels), QString::number(kMaxRunCells)}};
}

} // namespace

PictureFrames::PictureFrames(const QString& path, int maxSide, PictureCopies copies)
    : file_(std::make_unique<QFile>(path)), maxSide_(maxSide), copies_(copies) {
    if (std::optional<LoadError> problem = openPictureFile(*file_)) {
        error_ = std::move(problem);
        return;
    }
    device_ = file_.get();
    open();
}

PictureFrames::PictureFrames(QIODevice& device, int maxSide, PictureCopies copies)
    : device_(&device), maxSide_(maxSide), copies_(copies) {
    open();
}

PictureFrames::~PictureFrames() = default;

void PictureFrames::open() {
    const QByteArray format = loading::formatOfFirstBytes(device_->peek(16));
    // PNG has its own reader, which gives one picture.
    if (format == "png") {
        png_ = true;
        count_ = 1;
        return;
    }
    if (format == "gif" && !device_->isSequential()) {
        openGif();
        return;
    }
    // A still WebP is one picture, decoded as loadPicture decodes it.
    if (format == "webp" && !device_->isSequential() && loading::isStillWebp(*device_)) {
        stillWebp_ = true;
        count_ = 1;
        return;
    }
    if (format == "webp" && !device_->isSequential() && loading::isAnimatedWebp(*device_)) {
        openWebp();
        return;
    }
    // Counted by a reader of its own, asked nothing else and gone before the frames' reader starts:
    // Qt's TIFF and WebP readers miscount once they have been asked for more. The allocation limit
    // is raised first: a WebP reader that cannot make its canvas counts no frames.
    long long frames = 1;
    long long framesOfFile = 0; // as the file's own structure says, where it says
    bool outOfMemory = false;   // what the counting reader said
    {
        const loading::QuietDecoders quiet;
        QImageReader::setAllocationLimit(decoderAllocationLimitMiB(maxSide_));
        QImageReader counter(device_);
        loading::chooseReader(counter, *device_);
        // A reader that gives one picture may say 0 (it cannot count) or 1.
        frames = std::max(1, counter.imageCount());
        animated_ = counter.supportsAnimation();
        outOfMemory = quiet.said("out of memory") || quiet.said("allocation limit");
        if (!device_->isSequential() && (format == "webp" || format == "mng")) {
            const qint64 at = device_->pos();
            device_->seek(0);
            {
                loading::FileBytes file(*device_);
                framesOfFile = format == "webp" ? loading::webpFrames(file) : loading::mngPictures(file);
            }
            device_->seek(at);
        }
    }
    if (frames > kMaxFileFrames || framesOfFile > kMaxFileFrames) {
        const long long count = std::max(frames, framesOfFile);
        error_ = LoadError{LoadErrorKind::TooManyFrames, {QString::number(count), QString::number(kMaxFileFrames)}};
        return;
    }
    // Qt's MNG reader gives one picture however many the file holds.
    if (format == "mng" && framesOfFile > 1) {
        error_ = LoadError{LoadErrorKind::MngAnimation, {QString::number(framesOfFile)}};
        return;
    }
    // Never fewer frames than the file has, in silence.
    if (framesOfFile > frames) {
        error_ = LoadError{outOfMemory ? LoadErrorKind::OutOfMemory : LoadErrorKind::DamagedData, {}};
        return;
    }
    if ((error_ = restart())) {
        return;
    }
    // Every frame decodes to the whole picture, or to its own where a file's pictures stand alone and
    // state their sizes; a size the file does not state is checked frame by frame.
    const QSize size = reader_->size();
    std::vector<loading::PageOfFile> pictures;
    const QByteArray readerFormat = reader_->format();
    if (readerFormat == "tiff" || readerFormat == "ico" || readerFormat == "cur") {
        // Read from the file's start, and the reader given back its place.
        const qint64 at = device_->pos();
        device_->seek(0);
        {
            loading::FileBytes file(*device_);
            pictures = readerFormat == "tiff" ? loading::tiffPages(file, frames) : loading::iconPictures(file);
        }
        device_->seek(at);
        if (static_cast<long long>(pictures.size()) != frames) {
            pictures.clear();
        }
    }
    long long pixels = 0;
    bool sameSize = true;
    for (const loading::PageOfFile& picture : pictures) {
        pixels += picture.width * picture.height;
        sameSize = sameSize && picture.width == pictures.front().width && picture.height == pictures.front().height;
    }
    if (pictures.empty() && size.isValid()) {
        pixels = frames * size.width() * size.height();
    }
    if (pixels > kMaxRunCells) {
        error_ = pictures.empty() || sameSize
                     ? framesTooLarge(frames, pictures.empty() ? size
                                                               : QSize(static_cast<int>(pictures.front().width),
                                                                       static_cast<int>(pictures.front().height)))
                     : areasTooLarge(frames, pixels);
        reader_.reset();
        return;
    }
    if (readerFormat == "tiff") {
        for (const loading::PageOfFile& page : pictures) {
            tiffPages_.push_back(page.at);
        }
    }
    count_ = static_cast<int>(frames);
}

void PictureFrames::openGif() {
    animated_ = true;
    try {
        loading::GifOpening opening = loading::openGif(*device_, maxSide_, kMaxFileFrames, true);
        const loading::GifStructure& gif = opening.gif;
        // The frame count first, as for any file; then what a frame of it takes.
        if (gif.images > kMaxFileFrames) {
            error_ =
                LoadError{LoadErrorKind::TooManyFrames, {QString::number(gif.images), QString::number(kMaxFileFrames)}};
        } else if (opening.error) {
            error_ = std::move(opening.error);
        } else if (gif.decodedPixels > kMaxRunCells) {
            // Pictures that claim more than the screen are worked through whole.
            error_ = gif.allOnScreen ? framesTooLarge(gif.images, QSize(gif.screenWidth, gif.screenHeight))
                                     : areasTooLarge(gif.images, gif.decodedPixels);
        }
        if (error_) {
            return;
        }
        count_ = static_cast<int>(gif.images);
        gif_ = std::make_unique<loading::GifFrames>(*device_, std::move(opening.gif));
    } catch (const std::bad_alloc&) {
        error_ = LoadError{LoadErrorKind::OutOfMemory, {}};
    }
}

void PictureFrames::openWebp() {
    animated_ = true;
    try {
        // The frames are counted from the file's chunks before the demuxer lists them.
        qint64 frames = 0;
        {
            device_->seek(0);
            loading::FileBytes file(*device_);
            frames = loading::webpFrames(file);
        }
        if (frames > kMaxFileFrames) {
            error_ =
                LoadError{LoadErrorKind::TooManyFrames, {QString::number(frames), QString::number(kMaxFileFrames)}};
            return;
        }
        auto webp = std::make_unique<loading::WebpFrames>(*device_, maxSide_);
        if (webp->error()) {
            error_ = webp->error();
            return;
        }
        const QSize canvas = webp->canvasSize();
        if (qint64{webp->count()} * canvas.width() * canvas.height() > kMaxRunCells) {
            error_ = framesTooLarge(webp->count(), canvas);
            return;
        }
        count_ = webp->count();
        webp_ = std::move(webp);
    } catch (const std::bad_alloc&) {
        error_ = LoadError{LoadErrorKind::OutOfMemory, {}};
    }
}

std::optional<LoadError> PictureFrames::restart(int k) {
    reader_.reset();
    pageView_.reset();
    next_ = k;
    decodedPixels_ = 0;
    if (!device_->seek(0)) {
        return LoadError{LoadErrorKind::ReadFailed, {}};
    }
    const loading::QuietDecoders quiet;
    try {
        QIODevice* source = device_;
        int image = k;
        if (k > 0 && k < static_cast<int>(tiffPages_.size())) {
            pageView_ = std::make_unique<TiffPageView>(*device_, tiffPages_[static_cast<std::size_t>(k)]);
            source = pageView_.get();
            image = 0;
        }
        reader_ = std::make_unique<QImageReader>(source);
        if (loading::Problem problem = loading::prepareReader(*reader_, *source, maxSide_, image)) {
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
        return {loading::fromRaster(readPng(*device_, maxSide_), copies_), 0};
    }
    if (stillWebp_) {
        LoadedPicture still = loading::decodeStillWebp(*device_, maxSide_);
        return {still.ok() ? fromDecodedImage(std::move(still.image), copies_) : std::move(still), 0};
    }
    if (gif_ || webp_) {
        try {
            std::optional<LoadError> error;
            QImage composed = gif_ ? gif_->frame(k, error) : webp_->frame(k, error);
            if (error) {
                return {{QImage(), std::move(error)}, 0};
            }
            return {fromDecodedImage(std::move(composed), copies_), gif_ ? gif_->delayMs(k) : webp_->delayMs(k)};
        } catch (const std::bad_alloc&) {
            return {{QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}}, 0};
        }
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
        return {loading::finishDecode(std::move(decoded), quiet, copies_), delay};
    } catch (const std::bad_alloc&) {
        return {{QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}}, 0};
    }
}

} // namespace trimconv
