#include "picture_loading.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QtEndian>
#include <QtGlobal>

#include <algorithm>
#include <new>
#include <utility>

namespace trimconv {

namespace {

QtMessageHandler g_outerHandler = nullptr;

// Decoders complain about damaged data through Qt's warning channel (libpng warnings, rejected
// allocations). The caller gets one reason instead, so the command line prints a single line.
// Loading happens on the one user-interface thread.
class QuietDecoders {
public:
    QuietDecoders() : previous_(qInstallMessageHandler(&QuietDecoders::handle)) {
        if (previous_ != &QuietDecoders::handle) {
            g_outerHandler = previous_;
        }
    }
    ~QuietDecoders() { qInstallMessageHandler(previous_); }
    QuietDecoders(const QuietDecoders&) = delete;
    QuietDecoders& operator=(const QuietDecoders&) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if ((type == QtCriticalMsg || type == QtFatalMsg) && g_outerHandler != nullptr) {
            g_outerHandler(type, context, message);
        }
    }
    QtMessageHandler previous_;
};

QString tooLarge(qint64 width, qint64 height, int maxSide) {
    return QStringLiteral("the image is %1 x %2 pixels; the largest that opens is %3 x %3")
        .arg(width)
        .arg(height)
        .arg(maxSide);
}

bool fits(QSize size, int maxSide) {
    return size.width() <= maxSide && size.height() <= maxSide;
}

QString readFailure(const QImageReader& reader) {
    switch (reader.error()) {
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("not an image in a format this program reads");
    case QImageReader::DeviceError:
        return QStringLiteral("the file could not be read");
    case QImageReader::FileNotFoundError:
        return QStringLiteral("no such file");
    case QImageReader::InvalidDataError:
        return QStringLiteral("the image data is damaged, incomplete or too large to decode");
    case QImageReader::UnknownError:
        break;
    }
    return QStringLiteral("the image could not be decoded");
}

// Qt's BMP reader decodes into the image it is handed when size and format match, and leaves
// rows that a truncated file lacks untouched: without a known fill they would show whatever the
// memory held before, a different picture on every run.
QImage blankForTruncatedBmp(QImageReader& reader, QSize declared) {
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

bool isVector(const QByteArray& format) {
    return format == "svg" || format == "svgz";
}

// What Qt's BMP reader gets wrong or words poorly, read from the headers: a pixel offset at or
// past the end of the file gives rows of nothing (a blank picture), and a size Qt refuses to
// read comes back as mere damage. Empty when the file is not a BMP or neither applies.
QString bmpHeaderProblem(QIODevice& device, int maxSide) {
    if (device.isSequential()) {
        return QString();
    }
    const QByteArray head = device.peek(26);
    if (head.size() < 14 || !head.startsWith("BM")) {
        return QString();
    }
    const quint32 offset = qFromLittleEndian<quint32>(head.constData() + 10);
    if (offset >= device.size() - device.pos()) {
        return QStringLiteral("the image data is incomplete: the file ends before its pixels");
    }
    if (head.size() < 26) {
        return QString();
    }
    const quint32 headerSize = qFromLittleEndian<quint32>(head.constData() + 14);
    qint64 width = 0;
    qint64 height = 0;
    if (headerSize == 12) {
        width = qFromLittleEndian<quint16>(head.constData() + 18);
        height = qFromLittleEndian<quint16>(head.constData() + 20);
    } else if (headerSize >= 40) {
        width = qFromLittleEndian<qint32>(head.constData() + 18);
        height = qAbs(qint64{qFromLittleEndian<qint32>(head.constData() + 22)}); // negative: top-down
    }
    if (width > maxSide || height > maxSide) {
        return tooLarge(width, height, maxSide);
    }
    return QString();
}

LoadedPicture decode(QImageReader& reader, int maxSide) {
    const QuietDecoders quiet;
    if (const QString problem = bmpHeaderProblem(*reader.device(), maxSide); !problem.isEmpty()) {
        return {QImage(), problem};
    }
    // Static in Qt and raised on purpose; set before every read so nothing else can lower it.
    QImageReader::setAllocationLimit(decoderAllocationLimitMiB(maxSide));
    reader.setAutoTransform(false);

    // Drawing a vector picture may need fonts, which exist only in a program with a window system.
    if (isVector(reader.format()) && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return {QImage(), QStringLiteral("vector pictures (SVG) open only in the window program")};
    }
    // Refused before a single pixel is allocated. Formats that state no size, or state a false
    // one, are held by the allocation limit and checked again after decoding.
    const QSize declared = reader.size();
    if (declared.isValid() && !fits(declared, maxSide)) {
        return {QImage(), tooLarge(declared.width(), declared.height(), maxSide)};
    }
    try {
        QImage decoded = blankForTruncatedBmp(reader, declared);
        if (!reader.read(&decoded)) {
            return {QImage(), readFailure(reader)};
        }
        if (decoded.isNull()) {
            return {QImage(), QStringLiteral("the image has no pixels")};
        }
        if (!fits(decoded.size(), maxSide)) {
            return {QImage(), tooLarge(decoded.width(), decoded.height(), maxSide)};
        }
        QImage opaque = opaqueRgb32(std::move(decoded));
        if (opaque.isNull()) {
            return {QImage(), QStringLiteral("not enough memory for the decoded image")};
        }
        return {std::move(opaque), QString()};
    } catch (const std::bad_alloc&) {
        return {QImage(), QStringLiteral("not enough memory for the decoded image")};
    }
}

} // namespace

QImage opaqueRgb32(QImage decoded) {
    if (!decoded.hasAlphaChannel()) {
        return std::move(decoded).convertToFormat(QImage::Format_RGB32);
    }
    // Premultiplied, "over white" is channel + (255 - alpha): exact, no painter rounding.
    QImage image = std::move(decoded).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return image;
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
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

int decoderAllocationLimitMiB(int maxSide) {
    const qint64 side = std::max(1, maxSide);
    const qint64 mebibyte = qint64{1} << 20;
    return static_cast<int>(std::max<qint64>(1, (side * side * 8 + mebibyte - 1) / mebibyte));
}

LoadedPicture loadPicture(const QString& path, int maxSide) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return {QImage(), QStringLiteral("no such file")};
    }
    if (info.isDir()) {
        return {QImage(), QStringLiteral("it is a folder, not an image file")};
    }
    // A pipe or a device could block the open or never end.
    if (!info.isFile()) {
        return {QImage(), QStringLiteral("not a regular file")};
    }
    if (info.size() == 0) {
        return {QImage(), QStringLiteral("the file is empty")};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.error() == QFileDevice::PermissionsError) {
            return {QImage(), QStringLiteral("permission denied")};
        }
        return {QImage(), QStringLiteral("the file could not be opened (%1)").arg(file.errorString())};
    }
    QImageReader reader(&file);
    // Content decides the format: a PNG named .bmp still opens.
    reader.setDecideFormatFromContent(true);
    return decode(reader, maxSide);
}

LoadedPicture loadPicture(QIODevice& device, int maxSide) {
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    return decode(reader, maxSide);
}

} // namespace trimconv
