/*
 * Writes a picture as an 8-bit greyscale PNG through a QSaveFile, converting any other format to
 * Grayscale8 first, so a failed write never touches an existing file.
 */
#include "grey_png.h"

#include <QImageWriter>
#include <QSaveFile>

namespace trimconv {

QString writeGreyPng(const QImage& picture, const QString& path) {
    if (picture.isNull()) {
        return QStringLiteral("there is no picture to write");
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    QImageWriter writer(&file, "png");
    const QImage grey =
        picture.format() == QImage::Format_Grayscale8 ? picture : picture.convertToFormat(QImage::Format_Grayscale8);
    if (!writer.write(grey)) {
        // Discards the partial temporary file, leaving path as it was.
        file.cancelWriting();
        return writer.errorString();
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

} // namespace trimconv
