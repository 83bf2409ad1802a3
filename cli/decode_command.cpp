#include "decode_command.h"

#include "cli_output.h"
#include "data_decoder.h"
#include "device_picture.h"

#include <string_view>

namespace trimconv {

QString runDecode(const DecodeOptions& options, std::FILE* out) {
    const QString name = inputName(options.textPath);
    QByteArray text;
    QString reason = readWhole(options.textPath, text);
    if (!reason.isEmpty()) {
        return QStringLiteral("%1: cannot read: %2").arg(name, reason);
    }
    const DecodedBlock decoded =
        decodeBlock(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), options.label);
    text = QByteArray();
    if (!decoded.block) {
        return QStringLiteral("%1: %2").arg(name, QString::fromStdString(decodeErrorText(decoded.fault)));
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
    return writeToStream(out, {std::string_view(png.constData(), static_cast<std::size_t>(png.size()))});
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
