/*
 * Opens a GIF only after its structure, screen size, image count and memory need pass, then
 * composes frames on an ARGB32 canvas, reading each picture with giflib from the offset the walk
 * recorded for it. frame() calls drawNext for each frame from next_ up to k, and goes back through
 * start() when asked for an earlier one. The canvas, kept_ and next_ carry the composition from
 * one call to the next. openAt reuses one giflib handle and moves the device to each picture's
 * record. After any error the handle is closed and next_ is set to -1, so the next request starts
 * again from frame 0.
 */
#include "gif_frames.h"

#include "file_bytes.h"
#include "structure_checks.h"

#include <QIODevice>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace trimconv::loading {

namespace {

// giflib's input callback reads from the QIODevice kept in UserData; a failed read (-1) is passed
// on as 0 bytes, so giflib sees a short read.
int readBytes(GifFileType* file, GifByteType* buffer, int length) {
    auto* device = static_cast<QIODevice*>(file->UserData);
    return static_cast<int>(std::max<qint64>(0, device->read(reinterpret_cast<char*>(buffer), length)));
}

// A failed read means the data ended early and counts as incomplete; any code not listed counts as
// damaged data.
LoadError failure(int giflibError) {
    switch (giflibError) {
    case D_GIF_ERR_READ_FAILED:
        return incomplete();
    case D_GIF_ERR_NOT_ENOUGH_MEM:
        return {LoadErrorKind::OutOfMemory, {}};
    case D_GIF_ERR_NOT_GIF_FILE:
        return {LoadErrorKind::UnknownFormat, {}};
    default:
        return {LoadErrorKind::DamagedData, {}};
    }
}

// The part of a picture that lies on the screen.
QRect onScreen(const GifImage& image, QSize screen) {
    // Example: an image at left 90 and width 20 on a screen 100 wide gives a rectangle 10 wide.
    return QRect(image.left, image.top, image.width, image.height).intersected(QRect(QPoint(0, 0), screen));
}

// The picture's rows in the order its data gives them.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) {
            rows.push_back(y);
        }
        return rows;
    }
    // Interlaced passes are every 8th row from 0, every 8th from 4, every 4th from 2, then every
    // odd row; a height of 5 gives the order 0, 4, 2, 1, 3.
    for (const auto& [first, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}}) {
        for (int y = first; y < height; y += step) {
            rows.push_back(y);
        }
    }
    return rows;
}

} // namespace

GifOpening openGif(QIODevice& device, int maxSide, qint64 keep, bool countAll) {
    if (!device.seek(0)) {
        return {LoadError{LoadErrorKind::ReadFailed, {}}, {}};
    }
    if (Problem problem = structureProblem(device, "gif", maxSide)) {
        return {std::move(problem), {}};
    }
    GifOpening opening;
    {
        FileBytes file(device);
        opening.gif = walkGif(file, keep, countAll);
    }
    const GifStructure& gif = opening.gif;
    if (gif.screenWidth > maxSide || gif.screenHeight > maxSide) {
        opening.error = tooLarge(gif.screenWidth, gif.screenHeight, maxSide);
    } else if (gif.images == 0) {
        opening.error = LoadError{LoadErrorKind::DamagedData, {}};
    } else {
        // The estimate is 8 bytes per screen pixel plus 4 per pixel of the largest restored area;
        // a 100x100 screen with a 400-pixel area gives 80000 + 1600 = 81600.
        const qint64 screen = qint64{gif.screenWidth} * gif.screenHeight;
        opening.error = memoryProblem(8 * screen + 4 * gif.largestRestoredToPrevious, maxSide);
    }
    return opening;
}

GifFrames::GifFrames(QIODevice& device, GifStructure gif, bool oneFrame)
    : device_(device), gif_(std::move(gif)), oneFrame_(oneFrame), next_(-1) {}

GifFrames::~GifFrames() {
    close();
}

void GifFrames::close() {
    if (file_ != nullptr) {
        int ignored = 0;
        DGifCloseFile(file_, &ignored);
        file_ = nullptr;
    }
}

std::optional<LoadError> GifFrames::start() {
    close();
    kept_ = QImage();
    canvas_ = QImage();
    // Assigning a null image first frees the old canvas before the new one is allocated.
    canvas_ = QImage(gif_.screenWidth, gif_.screenHeight, QImage::Format_ARGB32);
    if (canvas_.isNull()) {
        return LoadError{LoadErrorKind::OutOfMemory, {}};
    }
    // Under a first frame without transparency the screen is its background colour, as ImageMagick
    // and Qt's reader show it; under one with transparency it is transparent, as the area any frame
    // gives back to the background is.
    QRgb fill = 0;
    if (gif_.kept.front().transparent < 0) {
        // With no global table the fill is opaque black; with a background value it is that value
        // with full alpha added; otherwise it stays 0, which is transparent.
        fill = !gif_.globalTable ? qRgb(0, 0, 0) : gif_.background >= 0 ? 0xff000000U | gif_.background : 0;
    }
    canvas_.fill(fill);
    next_ = 0;
    return std::nullopt;
}

QImage GifFrames::frame(int k, std::optional<LoadError>& error) {
    error.reset();
    if (k < 0 || k >= static_cast<int>(gif_.kept.size())) {
        error = LoadError{LoadErrorKind::NoPixels, {}};
        return QImage();
    }
    // Asking again for the frame just drawn (k == next_ - 1) returns the canvas as it is; any
    // earlier frame is redrawn from the start.
    if (next_ < 0 || k + 1 < next_) {
        error = start();
    }
    while (!error && next_ <= k) {
        error = drawNext();
    }
    if (error) {
        close();
        next_ = -1; // the screen is half drawn: the next frame starts again
        return QImage();
    }
    // The caller gets a shared QImage; scanLine detaches canvas_ on the next draw, so the returned
    // frame is not changed afterwards.
    return canvas_;
}

std::optional<LoadError> GifFrames::openAt(const GifImage& image) {
    if (file_ == nullptr) {
        int error = 0;
        if (!device_.seek(0)) {
            return LoadError{LoadErrorKind::ReadFailed, {}};
        }
        // The handle is opened once, with the device at 0 so giflib reads the file's header, and
        // later pictures reuse it.
        file_ = DGifOpen(&device_, &readBytes, &error);
        if (file_ == nullptr) {
            return failure(error);
        }
    }
    // The device is moved to the picture's record found by the walk, which must be an image
    // descriptor.
    if (!device_.seek(image.at)) {
        return LoadError{LoadErrorKind::ReadFailed, {}};
    }
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(file_, &type) == GIF_ERROR || type != IMAGE_DESC_RECORD_TYPE ||
        DGifGetImageHeader(file_) == GIF_ERROR) {
        return failure(file_->Error);
    }
    return std::nullopt;
}

std::optional<LoadError> GifFrames::drawNext() {
    const GifImage& image = gif_.kept[static_cast<std::size_t>(next_)];
    if (image.cut) {
        return incomplete();
    }
    const QSize screen = canvas_.size();
    if (next_ > 0) {
        const GifImage& before = gif_.kept[static_cast<std::size_t>(next_ - 1)];
        const QRect area = onScreen(before, screen);
        // Disposal 2 clears the previous picture's on-screen area to transparent; disposal 3 puts
        // back kept_, saved from that same area before the previous picture was drawn.
        if (before.disposal == 2) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                std::fill_n(reinterpret_cast<QRgb*>(canvas_.scanLine(y)) + area.left(), area.width(), QRgb{0});
            }
        } else if (before.disposal == 3 && !kept_.isNull()) {
            for (int y = 0; y < kept_.height(); ++y) {
                std::copy_n(reinterpret_cast<const QRgb*>(kept_.constScanLine(y)), kept_.width(),
                            reinterpret_cast<QRgb*>(canvas_.scanLine(area.top() + y)) + area.left());
            }
        }
    }
    kept_ = QImage();
    const QRect area = onScreen(image, screen);
    const bool last = next_ + 1 == static_cast<int>(gif_.kept.size());
    // The area is saved only when a later frame can need it: not with oneFrame_, not for the last
    // frame, and not for an empty area.
    if (image.disposal == 3 && !oneFrame_ && !last && !area.isEmpty()) {
        kept_ = canvas_.copy(area);
        if (kept_.isNull()) {
            return LoadError{LoadErrorKind::OutOfMemory, {}};
        }
    }
    // next_ moves on before decoding, so a picture with no pixels still counts as drawn; on a
    // later error frame() sets next_ to -1.
    ++next_;
    if (image.width == 0 || image.height == 0) {
        return std::nullopt;
    }
    if (std::optional<LoadError> problem = openAt(image)) {
        return problem;
    }
    // Indices past the colour table are transparent, as in Qt's reader; without any table the
    // pictures are black.
    const ColorMapObject* map = file_->Image.ColorMap != nullptr ? file_->Image.ColorMap : file_->SColorMap;
    // Entries left at zero are transparent, so indices past the table leave the canvas as it is.
    std::array<QRgb, 256> colours{};
    for (int i = 0; i < 256; ++i) {
        if (map == nullptr) {
            colours[i] = qRgb(0, 0, 0);
        } else if (i < map->ColorCount) {
            colours[i] = qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
        }
    }
    const std::vector<int> rows = rowOrder(image.height, file_->Image.Interlace);
    const auto draw = [&](int row, const GifPixelType* pixels, int count) {
        const int y = image.top + row;
        if (y >= screen.height() || image.left >= screen.width()) {
            return;
        }
        QRgb* line = reinterpret_cast<QRgb*>(canvas_.scanLine(y)) + image.left;
        // Example: left 90, a row of 20 and a screen 100 wide draw 10 pixels; comparing with a
        // transparent value of -1 never matches.
        const int shown = std::min(count, screen.width() - image.left);
        for (int x = 0; x < shown; ++x) {
            if (pixels[x] != image.transparent) {
                line[x] = colours[pixels[x]];
            }
        }
    };
    std::vector<GifPixelType> line(static_cast<std::size_t>(image.width));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (DGifGetLine(file_, line.data(), image.width) == GIF_OK) {
            draw(rows[i], line.data(), image.width);
            continue;
        }
        // Data that ends before the picture does (an end code, or the closing zero block, early) is
        // a short picture: what it does not give shows what is under it. Its last row is read
        // again pixel by pixel from a fresh start, as giflib does not say how far it got.
        const int error = file_->Error;
        // The data counts as ended when giflib reports an early end, or a defect with the device
        // exactly at the picture's recorded end.
        const bool dataEnded =
            error == D_GIF_ERR_EOF_TOO_SOON || (error == D_GIF_ERR_IMAGE_DEFECT && device_.pos() == image.end);
        if (!dataEnded) {
            return failure(error);
        }
        close();
        if (std::optional<LoadError> problem = openAt(image)) {
            return problem;
        }
        // The i complete lines before the failing one are read again to reach its start.
        for (std::size_t again = 0; again < i; ++again) {
            if (DGifGetLine(file_, line.data(), image.width) == GIF_ERROR) {
                return failure(file_->Error);
            }
        }
        int given = 0;
        // Single pixels are then read until one fails; only those are drawn, and rows not yet
        // given keep what is under them.
        while (given < image.width && DGifGetLine(file_, line.data() + given, 1) == GIF_OK) {
            ++given;
        }
        draw(rows[i], line.data(), given);
        break;
    }
    return std::nullopt;
}

} // namespace trimconv::loading
