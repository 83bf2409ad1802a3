#include "device_picture.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSaveFile>

#include <limits>

namespace trimconv {

QImage levelsPicture(const LevelImage& levels) {
    constexpr std::int64_t widest = std::numeric_limits<int>::max();
    if (levels.width <= 0 || levels.height <= 0 || levels.width > widest || levels.height > widest ||
        levels.levels.size() != static_cast<std::size_t>(levels.width * levels.height)) {
        return {};
    }
    QImage picture(static_cast<int>(levels.width), static_cast<int>(levels.height), QImage::Format_Grayscale8);
    if (picture.isNull()) {
        return {};
    }
    const std::uint8_t greys[4] = {levelGrey(0), levelGrey(1), levelGrey(2), levelGrey(3)};
    const std::uint8_t* level = levels.levels.data();
    for (int y = 0; y < picture.height(); ++y) {
        std::uint8_t* row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            row[x] = greys[*level++ & 3U];
        }
    }
    return picture;
}

QImage levelsPicture(const LevelImage& levels, const LevelImage& covered) {
    const QImage greys = levelsPicture(levels);
    if (greys.isNull() || covered.width != levels.width || covered.height != levels.height ||
        covered.levels.size() != levels.levels.size()) {
        return {};
    }
    QImage picture(greys.size(), QImage::Format_ARGB32);
    if (picture.isNull()) {
        return {};
    }
    const std::uint8_t* kept = covered.levels.data();
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* grey = greys.constScanLine(y);
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            row[x] = qRgba(grey[x], grey[x], grey[x], *kept++ != 0 ? 255 : 0);
        }
    }
    return picture;
}

QImage levelsPictureInPlace(LevelImage& levels) {
    constexpr std::int64_t widest = std::numeric_limits<int>::max();
    if (levels.width <= 0 || levels.height <= 0 || levels.width > widest || levels.height > widest ||
        levels.levels.size() != static_cast<std::size_t>(levels.width * levels.height)) {
        return {};
    }
    const std::uint8_t greys[4] = {levelGrey(0), levelGrey(1), levelGrey(2), levelGrey(3)};
    for (std::uint8_t& level : levels.levels) {
        level = greys[level & 3U];
    }
    return QImage(levels.levels.data(), static_cast<int>(levels.width), static_cast<int>(levels.height),
                  static_cast<qsizetype>(levels.width), QImage::Format_Grayscale8);
}

QString writeGreyPngInto(const QImage& picture, QIODevice& device) {
    if (picture.isNull()) {
        return QStringLiteral("there is no picture to write");
    }
    QImageWriter writer(&device, "png");
    const QImage grey =
        picture.format() == QImage::Format_Grayscale8 ? picture : picture.convertToFormat(QImage::Format_Grayscale8);
    if (!writer.write(grey)) {
        return writer.errorString();
    }
    return {};
}

QByteArray greyPng(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeGreyPngInto(picture, buffer).isEmpty()) {
        return {};
    }
    return bytes;
}

QString writeGreyPng(const QImage& picture, const QString& path) {
    if (picture.isNull()) {
        return QStringLiteral("there is no picture to write");
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    const QString reason = writeGreyPngInto(picture, file);
    if (!reason.isEmpty()) {
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

} // namespace trimconv
