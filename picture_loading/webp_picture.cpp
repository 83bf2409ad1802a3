/*
 * Turns a WebP on a seekable device into a QImage through libwebp. isStillWebp peeks at the RIFF
 * header to pick stills. readWebpForm rewinds, runs the shared structure checks and reads exactly
 * the RIFF form. decodeStillWebp then sizes and allocates the image from the bitstream's features,
 * and decodeWebpInto writes the pixels straight into it. libwebp statuses become LoadErrors
 * through webpFailure, and a failed allocation, whether thrown or given back as a null image,
 * becomes OutOfMemory.
 */
#include "webp_picture.h"

#include "quiet_decoders.h"
#include "structure_checks.h"

#include <QIODevice>
#include <QSysInfo>
#include <QtEndian>

#include <webp/decode.h>

#include <new>
#include <utility>

namespace trimconv::loading {

namespace {

constexpr qint64 kRiffHeader = 12; // "RIFF", the form's size, "WEBP"
// A chunk header (four-character code and size) plus the 10-byte VP8X payload, so the 30 bytes
// peeked reach the flags that mark an animation.
constexpr qint64 kVp8xHeader = 8 + 10;

} // namespace

LoadError webpFailure(int status) {
    switch (status) {
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return incomplete();
    case VP8_STATUS_OUT_OF_MEMORY:
        return {LoadErrorKind::OutOfMemory, {}};
    default:
        return {LoadErrorKind::DamagedData, {}};
    }
}

namespace {

bool isWebp(const QByteArray& head) {
    // Checks bytes 0..3 and 8..11 only; the size field in bytes 4..7 is read later by
    // readWebpForm.
    return head.size() >= kRiffHeader && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP";
}

} // namespace

bool isStillWebp(QIODevice& device) {
    // peek leaves the device where it was, so whoever decodes next still reads from the same
    // place.
    const QByteArray head = device.peek(kRiffHeader + kVp8xHeader);
    if (!isWebp(head)) {
        return false;
    }
    WebPBitstreamFeatures features;
    const auto* bytes = reinterpret_cast<const uint8_t*>(head.constData());
    return WebPGetFeatures(bytes, static_cast<size_t>(head.size()), &features) != VP8_STATUS_OK ||
           features.has_animation == 0;
}

Problem readWebpForm(QIODevice& device, int maxSide, QByteArray& form) {
    // structureProblem is given the device from its start.
    if (!device.seek(0)) {
        return LoadError{LoadErrorKind::ReadFailed, {}};
    }
    if (Problem problem = structureProblem(device, "webp", maxSide)) {
        return problem;
    }
    // The RIFF form alone: what follows it is no part of the picture, however large. The check
    // above saw the form end within the file.
    if (!device.seek(0)) {
        return LoadError{LoadErrorKind::ReadFailed, {}};
    }
    const QByteArray head = device.peek(kRiffHeader);
    if (!isWebp(head)) {
        return LoadError{LoadErrorKind::UnknownFormat, {}};
    }
    // The size field counts the bytes after "RIFF" and itself, so 8 is added: a field of 1000
    // means 1008 bytes are read. qint64 keeps a field near 0xFFFFFFFF from overflowing.
    const qint64 size = qint64{qFromLittleEndian<quint32>(head.constData() + 4)} + 8;
    form = device.read(size);
    // A short read leaves `form` empty rather than holding part of the form.
    if (form.size() != size) {
        form.clear();
        return incomplete();
    }
    return std::nullopt;
}

Problem decodeWebpInto(const uint8_t* bytes, std::size_t size, uchar* pixels, qsizetype stride, QSize expected) {
    WebPDecoderConfig config;
    if (WebPInitDecoderConfig(&config) == 0) {
        return LoadError{LoadErrorKind::NotDecoded, {}};
    }
    // The features are read again into config.input, so a bitstream whose size differs from the
    // image it is written into is refused before any pixel is written.
    if (const VP8StatusCode status = WebPGetFeatures(bytes, size, &config.input); status != VP8_STATUS_OK) {
        return webpFailure(status);
    }
    if (config.input.width != expected.width() || config.input.height != expected.height()) {
        return LoadError{LoadErrorKind::DamagedData, {}};
    }
    // Written in place: a QImage pixel is 0xAARRGGBB in the machine's own byte order.
    config.output.colorspace = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? MODE_BGRA : MODE_ARGB;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels;
    config.output.u.RGBA.stride = static_cast<int>(stride);
    // Every row but the last takes a full stride, and the last only 4 bytes a pixel, so an area of
    // a larger image fits. Width 10, height 3 and stride 64 give 64*2 + 40 = 168 bytes.
    config.output.u.RGBA.size = static_cast<std::size_t>(stride * (expected.height() - 1) + 4 * expected.width());
    const VP8StatusCode status = WebPDecode(bytes, size, &config);
    // With external memory the pixels stay owned by the caller's image; this releases only what
    // libwebp allocated for the output.
    WebPFreeDecBuffer(&config.output);
    return status == VP8_STATUS_OK ? Problem() : Problem(webpFailure(status));
}

LoadedPicture decodeStillWebp(QIODevice& device, int maxSide) {
    const QuietDecoders quiet; // a failed allocation of the image is said as out of memory, once
    try {
        QByteArray data;
        if (Problem problem = readWebpForm(device, maxSide, data)) {
            return {QImage(), std::move(problem)};
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
        const auto size = static_cast<size_t>(data.size());
        WebPBitstreamFeatures features;
        if (const VP8StatusCode status = WebPGetFeatures(bytes, size, &features); status != VP8_STATUS_OK) {
            return {QImage(), webpFailure(status)};
        }
        // Frames of an animation are decoded elsewhere, so one here is not decoded.
        if (features.has_animation != 0) {
            return {QImage(), LoadError{LoadErrorKind::NotDecoded, {}}};
        }
        // Checked before the QImage exists, so an oversized picture never reaches an allocation.
        if (features.width > maxSide || features.height > maxSide) {
            return {QImage(), tooLarge(features.width, features.height, maxSide)};
        }
        // The format Qt's reader gave a WebP, so its colours and alpha are what they were.
        QImage image(features.width, features.height,
                     features.has_alpha != 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // QImage gives a null image rather than throwing when its pixels cannot be allocated.
        if (image.isNull()) {
            return {QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}};
        }
        if (Problem problem = decodeWebpInto(bytes, size, image.bits(), image.bytesPerLine(), image.size())) {
            return {QImage(), std::move(problem)};
        }
        return {std::move(image), std::nullopt};
    } catch (const std::bad_alloc&) {
        return {QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}};
    }
}

} // namespace trimconv::loading
