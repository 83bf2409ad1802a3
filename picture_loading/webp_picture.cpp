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
constexpr qint64 kVp8xHeader = 8 + 10;

LoadError failure(VP8StatusCode status) {
    switch (status) {
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return incomplete();
    case VP8_STATUS_OUT_OF_MEMORY:
        return {LoadErrorKind::OutOfMemory, {}};
    default:
        return {LoadErrorKind::DamagedData, {}};
    }
}

bool isWebp(const QByteArray& head) {
    return head.size() >= kRiffHeader && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP";
}

} // namespace

bool isStillWebp(QIODevice& device) {
    const QByteArray head = device.peek(kRiffHeader + kVp8xHeader);
    if (!isWebp(head)) {
        return false;
    }
    WebPBitstreamFeatures features;
    const auto* bytes = reinterpret_cast<const uint8_t*>(head.constData());
    return WebPGetFeatures(bytes, static_cast<size_t>(head.size()), &features) != VP8_STATUS_OK ||
           features.has_animation == 0;
}

LoadedPicture decodeStillWebp(QIODevice& device, int maxSide) {
    const QuietDecoders quiet; // a failed allocation of the image is said as out of memory, once
    try {
        if (!device.seek(0)) {
            return {QImage(), LoadError{LoadErrorKind::ReadFailed, {}}};
        }
        if (Problem problem = structureProblem(device, "webp", maxSide)) {
            return {QImage(), std::move(problem)};
        }
        // The RIFF form alone: what follows it is no part of the picture, however large. The
        // check above saw the form end within the file.
        if (!device.seek(0)) {
            return {QImage(), LoadError{LoadErrorKind::ReadFailed, {}}};
        }
        const QByteArray head = device.peek(kRiffHeader);
        if (!isWebp(head)) {
            return {QImage(), LoadError{LoadErrorKind::UnknownFormat, {}}};
        }
        const qint64 form = qint64{qFromLittleEndian<quint32>(head.constData() + 4)} + 8;
        const QByteArray data = device.read(form);
        if (data.size() != form) {
            return {QImage(), incomplete()};
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
        const auto size = static_cast<size_t>(data.size());

        WebPDecoderConfig config;
        if (WebPInitDecoderConfig(&config) == 0) {
            return {QImage(), LoadError{LoadErrorKind::NotDecoded, {}}};
        }
        if (const VP8StatusCode status = WebPGetFeatures(bytes, size, &config.input); status != VP8_STATUS_OK) {
            return {QImage(), failure(status)};
        }
        const WebPBitstreamFeatures& features = config.input;
        if (features.has_animation != 0) {
            return {QImage(), LoadError{LoadErrorKind::NotDecoded, {}}};
        }
        if (features.width > maxSide || features.height > maxSide) {
            return {QImage(), tooLarge(features.width, features.height, maxSide)};
        }
        // The format Qt's reader gave a WebP, so its colours and alpha are what they were.
        QImage image(features.width, features.height,
                     features.has_alpha != 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (image.isNull()) {
            return {QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}};
        }
        // Written in place: a QImage pixel is 0xAARRGGBB in the machine's own byte order.
        config.output.colorspace = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? MODE_BGRA : MODE_ARGB;
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba = image.bits();
        config.output.u.RGBA.stride = static_cast<int>(image.bytesPerLine());
        config.output.u.RGBA.size = static_cast<size_t>(image.sizeInBytes());
        const VP8StatusCode status = WebPDecode(bytes, size, &config);
        WebPFreeDecBuffer(&config.output);
        if (status != VP8_STATUS_OK) {
            return {QImage(), failure(status)};
        }
        return {std::move(image), std::nullopt};
    } catch (const std::bad_alloc&) {
        return {QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}};
    }
}

} // namespace trimconv::loading
