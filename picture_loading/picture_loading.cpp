#include "picture_loading.h"

#include "decode_steps.h"
#include "first_bytes.h"
#include "gif_frames.h"
#include "image_pixels.h"
#include "picture_file.h"
#include "png_reading.h"
#include "quiet_decoders.h"
#include "raster.h"
#include "structure_checks.h"
#include "webp_frames.h"
#include "webp_picture.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <utility>
#include <vector>

// Runs a load: the file's checks, the structure check for its format, Qt's decoder with its
// warnings captured, and the picture made opaque.

namespace trimconv {

using loading::Problem;

namespace {

bool fits(QSize size, int maxSide) {
    return size.width() <= maxSide && size.height() <= maxSide;
}

LoadError readFailure(const QImageReader& reader) {
    switch (reader.error()) {
    case QImageReader::UnsupportedFormatError:
        return {LoadErrorKind::UnknownFormat, {}};
    case QImageReader::DeviceError:
        return {LoadErrorKind::ReadFailed, {}};
    case QImageReader::FileNotFoundError:
        return {LoadErrorKind::NoSuchFile, {}};
    case QImageReader::InvalidDataError:
        return {LoadErrorKind::DamagedData, {}};
    case QImageReader::UnknownError:
        break;
    }
    return {LoadErrorKind::NotDecoded, {}};
}

// Qt's BMP reader decodes into the image it is handed when size and format match, and leaves
// pixels that a run-length bitmap skips (an early end-of-bitmap or a jump) untouched: without a
// known fill they would show whatever the memory held before, a different picture on every run.
QImage blankForBmp(QImageReader& reader, QSize declared) {
    const QImage::Format format = reader.imageFormat();
    if (reader.format() != "bmp" || declared.isEmpty() || format == QImage::Format_Invalid) {
        return QImage();
    }
    QImage blank(declared, format);
    if (!blank.isNull()) {
        blank.fill(Qt::white);
    }
    return blank;
}

bool hasTransparency(const QImage& argb32) {
    const int width = argb32.width();
    for (int y = 0; y < argb32.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb32.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(line[x]) != 255) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

namespace loading {

// Content decides the format (a PNG named .bmp still opens). The reader the first bytes name is
// tried first, so a sprite costs one plug-in at most; a file it cannot read goes to Qt's detection,
// which asks every reader, and an unknown format gets the same answer as ever.
void chooseReader(QImageReader& reader, QIODevice& device) {
    const QByteArray candidate = loading::formatOfFirstBytes(device.peek(16));
    if (!candidate.isEmpty()) {
        reader.setFormat(candidate);
        reader.setAutoDetectImageFormat(false);
        if (reader.canRead()) {
            return;
        }
        reader.setFormat(QByteArray());
        reader.setAutoDetectImageFormat(true);
        reader.setDevice(&device); // drops the candidate's handler
    }
    reader.setDecideFormatFromContent(true);
}

Problem prepareReader(QImageReader& reader, QIODevice& device, int maxSide, int image) {
    chooseReader(reader, device);
    if (image > 0 && !reader.jumpToImage(image)) {
        return LoadError{LoadErrorKind::NotDecoded, {}};
    }
    reader.setAutoTransform(false);
    // Static in Qt and raised on purpose; set before every read so nothing else can lower it.
    QImageReader::setAllocationLimit(decoderAllocationLimitMiB(maxSide));
    const QByteArray format = reader.format();

    // Drawing a vector picture may need fonts, which exist only in a program with a window system.
    if (loading::isVector(format) && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return LoadError{LoadErrorKind::VectorNeedsWindow, {}};
    }
    if (Problem problem = loading::structureProblem(device, format, maxSide)) {
        return problem;
    }
    // Refused before a single pixel is allocated. Formats that state no size, or state a false
    // one, are held by the allocation limit and checked again after decoding.
    const QSize declared = reader.size();
    if (declared.isValid() && !fits(declared, maxSide)) {
        return loading::tooLarge(declared.width(), declared.height(), maxSide);
    }
    return Problem();
}

LoadedPicture readImage(QImageReader& reader, int maxSide) {
    QImageReader::setAllocationLimit(decoderAllocationLimitMiB(maxSide));
    QImage decoded = blankForBmp(reader, reader.size());
    if (!reader.read(&decoded)) {
        return {QImage(), readFailure(reader)};
    }
    if (decoded.isNull()) {
        return {QImage(), LoadError{LoadErrorKind::NoPixels, {}}};
    }
    if (!fits(decoded.size(), maxSide)) {
        return {QImage(), loading::tooLarge(decoded.width(), decoded.height(), maxSide)};
    }
    return {std::move(decoded), std::nullopt};
}

LoadedPicture finishDecode(LoadedPicture decoded, const QuietDecoders& quiet, PictureCopies copies) {
    // Decoders that fill in what a cut file lacks still say so.
    if (quiet.said("Premature end of JPEG file") || quiet.said("Read error") || quiet.said("Read Error")) {
        return {QImage(), loading::incomplete()};
    }
    // An allocation that failed inside a decoder is out of memory, whatever the reader reports.
    if (!decoded.ok() && quiet.said("out of memory")) {
        return {QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}};
    }
    if (!decoded.ok()) {
        return decoded;
    }
    return fromDecodedImage(std::move(decoded.image), copies);
}

} // namespace loading

namespace {

// The decoded picture, its size checked; the reader, and any copy its decoder keeps, is gone
// on return, so the conversion after it can work in place.
LoadedPicture decodeWith(QIODevice& device, int maxSide) {
    QImageReader reader(&device);
    if (Problem problem = loading::prepareReader(reader, device, maxSide)) {
        return {QImage(), std::move(problem)};
    }
    return loading::readImage(reader, maxSide);
}

// The raster's pixels as images, without a copy.
QImage imageOf(std::vector<std::uint32_t>&& pixels, int width, int height, QImage::Format format) {
    auto* owned = new std::vector<std::uint32_t>(std::move(pixels));
    return QImage(
        reinterpret_cast<uchar*>(owned->data()), width, height, qsizetype{width} * 4, format,
        [](void* info) { delete static_cast<std::vector<std::uint32_t>*>(info); }, owned);
}

} // namespace

LoadedPicture loading::fromRaster(PngReading png, PictureCopies copies) {
    if (!png.raster) {
        return {QImage(), std::move(png.error)};
    }
    Raster& raster = *png.raster;
    QImage straight;
    if (!raster.straight.empty() && copies == PictureCopies::StraightAlone) {
        return {QImage(), std::nullopt,
                imageOf(std::move(raster.straight), raster.width, raster.height, QImage::Format_ARGB32)};
    }
    if (!raster.straight.empty()) {
        // The window shows the colours over white, which the raster leaves to be worked out.
        try {
            raster.opaque.resize(raster.straight.size());
        } catch (const std::bad_alloc&) {
            return {QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}};
        }
        std::transform(raster.straight.cbegin(), raster.straight.cend(), raster.opaque.begin(),
                       [](std::uint32_t pixel) { return opaqueOf(pixel); });
        straight = imageOf(std::move(raster.straight), raster.width, raster.height, QImage::Format_ARGB32);
    }
    return {imageOf(std::move(raster.opaque), raster.width, raster.height, QImage::Format_RGB32), std::nullopt,
            std::move(straight)};
}

namespace {

// A GIF's first frame, composed as its frames are.
LoadedPicture decodeGif(QIODevice& device, int maxSide, PictureCopies copies) {
    loading::GifOpening opening = loading::openGif(device, maxSide, 1, false);
    if (opening.error) {
        return {QImage(), std::move(opening.error)};
    }
    std::optional<LoadError> error;
    QImage first;
    {
        // The composer's canvas is the frame: gone with it, the frame is converted in place.
        loading::GifFrames frames(device, std::move(opening.gif), true);
        first = frames.frame(0, error);
    }
    if (error) {
        return {QImage(), std::move(error)};
    }
    return fromDecodedImage(std::move(first), copies);
}

// An animated WebP's first frame, composed as its frames are.
LoadedPicture decodeWebpAnimation(QIODevice& device, int maxSide, PictureCopies copies) {
    std::optional<LoadError> error;
    QImage first;
    {
        // The composer hands its canvas over: gone with it, the frame is converted in place.
        loading::WebpFrames frames(device, maxSide, true);
        first = frames.frame(0, error);
    }
    if (error) {
        return {QImage(), std::move(error)};
    }
    return fromDecodedImage(std::move(first), copies);
}

LoadedPicture decode(QIODevice& device, int maxSide, PictureCopies copies) {
    const QByteArray format = loading::formatOfFirstBytes(device.peek(16));
    // PNG has its own reader, shared with the command line, which runs without Qt Gui.
    if (format == "png") {
        return loading::fromRaster(readPng(device, maxSide), copies);
    }
    if (format == "gif" && !device.isSequential()) {
        try {
            return decodeGif(device, maxSide, copies);
        } catch (const std::bad_alloc&) {
            return {QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}};
        }
    }
    // A still WebP is decoded by libwebp straight into the picture's own memory.
    if (format == "webp" && !device.isSequential() && loading::isStillWebp(device)) {
        LoadedPicture still = loading::decodeStillWebp(device, maxSide);
        if (!still.ok()) {
            return still;
        }
        return fromDecodedImage(std::move(still.image), copies);
    }
    if (format == "webp" && !device.isSequential() && loading::isAnimatedWebp(device)) {
        return decodeWebpAnimation(device, maxSide, copies);
    }
    const loading::QuietDecoders quiet;
    try {
        return loading::finishDecode(decodeWith(device, maxSide), quiet, copies);
    } catch (const std::bad_alloc&) {
        return {QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}};
    }
}

} // namespace

LoadedPicture fromDecodedImage(QImage decoded, PictureCopies copies) {
    try {
        if (decoded.format() == QImage::Format_ARGB32) {
            if (!hasTransparency(decoded)) {
                // Every pixel opaque: the one copy, made over white in place.
                QImage opaque = opaqueRgb32(std::move(decoded));
                if (opaque.isNull()) {
                    return {QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}};
                }
                return {std::move(opaque), std::nullopt};
            }
            // Its colours over white are opaqueOf its pixels, exactly what the opaque copy would hold.
            if (copies == PictureCopies::StraightAlone) {
                return {QImage(), std::nullopt, std::move(decoded)};
            }
        }
        // The opaque image is made from the decoded one as before, so the default path reads the same
        // colours. An ARGB32 decode then becomes the straight copy without a second conversion.
        const bool hasAlpha = decoded.hasAlphaChannel();
        // A 16-bit or floating-point decode with alpha is first narrowed in place to the premultiplied
        // pixels the opaque image is made of (the same colours as ever); keeping the wide decode
        // beside both 8-bit copies would double a 16384² picture's peak (2 GiB + 1 + 1).
        const bool wide = hasAlpha && decoded.depth() > 32;
        if (wide) {
            QImage premultiplied = std::move(decoded).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            decoded = QImage();
            if (premultiplied.isNull()) {
                return {QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}};
            }
            decoded = std::move(premultiplied);
        }
        QImage opaque = hasAlpha ? opaqueRgb32(decoded) : opaqueRgb32(std::move(decoded));
        if (opaque.isNull()) {
            return {QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}};
        }
        QImage alpha;
        if (hasAlpha) {
            alpha = std::move(decoded).convertToFormat(QImage::Format_ARGB32);
            decoded = QImage();
            if (alpha.isNull()) {
                return {QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}};
            }
        }
        if (hasAlpha && !hasTransparency(alpha)) {
            alpha = QImage();
        }
        return {std::move(opaque), std::nullopt, std::move(alpha)};
    } catch (const std::bad_alloc&) {
        return {QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}};
    }
}

QImage opaqueRgb32(QImage decoded) {
    if (!decoded.hasAlphaChannel()) {
        return std::move(decoded).convertToFormat(QImage::Format_RGB32);
    }
    // Premultiplied, "over white" is channel + (255 - alpha): exact, no painter rounding.
    QImage image = std::move(decoded).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return image;
    }
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            const int white = 255 - qAlpha(pixel);
            // min: a decoder may hand back premultiplied pixels brighter than their alpha.
            line[x] = qRgb(std::min(255, qRed(pixel) + white), std::min(255, qGreen(pixel) + white),
                           std::min(255, qBlue(pixel) + white));
        }
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

LoadedPicture loadPicture(const QString& path, int maxSide) {
    QFile file(path);
    if (std::optional<LoadError> problem = openPictureFile(file)) {
        return {QImage(), std::move(problem)};
    }
    return decode(file, maxSide, PictureCopies::OverWhiteAndStraight);
}

OpenedPicture openPicture(const QString& path, int maxSide) {
    FileOpening opening = openWithoutDecoding(path, maxSide);
    if (!opening.toDecode) {
        return std::move(opening.picture);
    }
    return decodePicture(*opening.toDecode, maxSide);
}

OpenedPicture decodePicture(QIODevice& device, int maxSide) {
    LoadedPicture decoded = decode(device, maxSide, PictureCopies::StraightAlone);
    if (decoded.error || (decoded.image.isNull() && decoded.alpha.isNull())) {
        return {nullptr, std::move(decoded.error)};
    }
    return {std::make_unique<ImagePixels>(std::move(decoded.image), std::move(decoded.alpha)), std::nullopt};
}

LoadedPicture loadPicture(QIODevice& device, int maxSide) {
    return decode(device, maxSide, PictureCopies::OverWhiteAndStraight);
}

} // namespace trimconv
