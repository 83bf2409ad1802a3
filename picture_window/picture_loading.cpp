/*
 * Decodes an image from a path or a device with QImageReader, giving an opaque RGB32 picture or a
 * null image with a one-sentence reason. The path overload checks the file on disk first. Both
 * overloads share decode, which sets a process-wide allocation limit and rejects an oversize
 * image: by its declared size before decoding and by its real size after. It then flattens any
 * transparency onto white.
 */
#include "picture_loading.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace trimconv {

namespace {

// Qt refuses allocations above this; the largest accepted image needs 1 GiB as 32-bit pixels,
// and a decoder may hold its own copy while converting.
constexpr int kAllocationLimitMiB = 2048;

QString tooLarge(QSize size) {
    return QStringLiteral("the image is %1 x %2 pixels; the largest that opens is %3 x %3")
        .arg(size.width())
        .arg(size.height())
        .arg(kMaxImageSide);
}

bool fits(QSize size) {
    return size.width() <= kMaxImageSide && size.height() <= kMaxImageSide;
}

// Every shown pixel is opaque: transparency shows the white view background.
QImage toOpaqueRgb32(const QImage& decoded) {
    if (!decoded.hasAlphaChannel()) {
        return decoded.convertToFormat(QImage::Format_RGB32);
    }
    QImage opaque(decoded.size(), QImage::Format_RGB32);
    // A null result means the allocation failed; decode reports it as a lack of memory.
    if (opaque.isNull()) {
        return opaque;
    }
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, decoded);
    return opaque;
}

LoadedPicture decode(QImageReader& reader) {
    // The limit is static, so it applies to every QImageReader in the process.
    QImageReader::setAllocationLimit(kAllocationLimitMiB);
    // Orientation metadata is ignored, and the pixels stay as stored.
    reader.setAutoTransform(false);
    const QSize declared = reader.size();
    // A header that declares 20000 × 100 fails here without decoding. A reader that declares no
    // size is checked only after decoding.
    if (declared.isValid() && !fits(declared)) {
        return {QImage(), tooLarge(declared)};
    }
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull()) {
        QString reason = reader.errorString();
        // An unknown format gets its own sentence, and an empty reader message falls back to a
        // generic one.
        if (reader.error() == QImageReader::UnsupportedFormatError) {
            reason = QStringLiteral("not an image in a format this program reads");
        }
        return {QImage(), reason.isEmpty() ? QStringLiteral("the image could not be decoded") : reason};
    }
    if (!fits(decoded.size())) {
        return {QImage(), tooLarge(decoded.size())};
    }
    QImage opaque = toOpaqueRgb32(decoded);
    if (opaque.isNull()) {
        return {QImage(), QStringLiteral("not enough memory for the decoded image")};
    }
    return {opaque, QString()};
}

} // namespace

LoadedPicture loadPicture(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return {QImage(), QStringLiteral("no such file")};
    }
    if (info.isDir()) {
        return {QImage(), QStringLiteral("it is a folder, not an image file")};
    }
    if (!info.isReadable()) {
        return {QImage(), QStringLiteral("permission denied")};
    }
    // These checks cover files only; the device overload goes straight to decode.
    if (info.size() == 0) {
        return {QImage(), QStringLiteral("the file is empty")};
    }
    QImageReader reader(path);
    // Content decides the format: a PNG named .bmp still opens.
    reader.setDecideFormatFromContent(true);
    return decode(reader);
}

LoadedPicture loadPicture(QIODevice& device) {
    QImageReader reader(&device);
    return decode(reader);
}

} // namespace trimconv
