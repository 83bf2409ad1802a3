#include "decode_command.h"

#include "data_decoder.h"
#include "device_picture.h"

#include <QFile>

#include <string_view>

namespace trimconv {

namespace {

bool readText(const QString& path, QByteArray& text, QString& reason) {
    QFile file(path);
    bool opened = false;
    if (path == QStringLiteral("-")) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        reason = file.errorString();
        return false;
    }
    text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return false;
    }
    return true;
}

QString shownName(const QString& path) {
    return path == QStringLiteral("-") ? QStringLiteral("standard input") : path;
}

} // namespace

QString runDecode(const DecodeOptions& options, std::FILE* out) {
    const QString name = shownName(options.textPath);
    QByteArray text;
    QString reason;
    if (!readText(options.textPath, text, reason)) {
        return QStringLiteral("%1: cannot read: %2").arg(name, reason);
    }
    const DecodedBlock decoded =
        decodeBlock(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), options.label);
    text = QByteArray();
    if (!decoded.block) {
        return QStringLiteral("%1: %2").arg(name, QString::fromStdString(decoded.error));
    }
    const QImage picture = levelsPicture(decoded.block->image);
    if (picture.isNull()) {
        return QStringLiteral("%1: the picture is too large to make").arg(name);
    }
    if (!options.outputPath.isEmpty()) {
        reason = writeGreyPng(picture, options.outputPath);
        return reason.isEmpty() ? QString() : QStringLiteral("%1: cannot write: %2").arg(options.outputPath, reason);
    }
    const QByteArray png = greyPng(picture);
    if (png.isEmpty()) {
        return QStringLiteral("%1: the picture could not be encoded as PNG").arg(name);
    }
    const std::size_t written = std::fwrite(png.constData(), 1, static_cast<std::size_t>(png.size()), out);
    if (std::fflush(out) != 0 || written != static_cast<std::size_t>(png.size()) || std::ferror(out) != 0) {
        return QStringLiteral("standard output: the picture could not be written");
    }
    return {};
}

QString writePreview(const Selection& sel, const ConversionSettings& settings, const PixelSource& pixels,
                     const QString& path) {
    const QImage picture = levelsPicture(deviceLevels(sel, settings, pixels));
    if (picture.isNull()) {
        return QStringLiteral("%1: the box is too large for a preview").arg(path);
    }
    const QString reason = writeGreyPng(picture, path);
    return reason.isEmpty() ? QString() : QStringLiteral("%1: cannot write: %2").arg(path, reason);
}

} // namespace trimconv
