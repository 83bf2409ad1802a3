#include "picture_loading.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QStringList>
#include <QtEndian>
#include <QtGlobal>

#include <zlib.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace trimconv {

namespace {

// Progressive JPEG decoders run every scan over the whole picture, so a small file with
// thousands of scans takes minutes; common JPEG tools refuse files above a similar count.
constexpr int kMaxJpegScans = 100;

// An SVG is parsed as a whole; its text, once unpacked, is bounded instead of its file.
constexpr qint64 kMaxSvgMiB = 64;

constexpr qint64 kMebibyte = qint64{1} << 20;

// Decoders complain about damaged data through Qt's warning channel (libpng warnings, rejected
// allocations). The caller gets one reason instead, so the command line prints a single line;
// the warnings of the thread that decodes are kept to tell a file cut short from a damaged one.
// Decoding may run on a worker thread while the user-interface thread logs: the handler stays
// installed while any decode runs and passes on what other threads say.
class QuietDecoders {
public:
    QuietDecoders() {
        const std::lock_guard<std::mutex> lock(mutex());
        if (users()++ == 0) {
            outer() = qInstallMessageHandler(&QuietDecoders::handle);
        }
        current() = &warnings_;
    }
    ~QuietDecoders() {
        current() = nullptr;
        const std::lock_guard<std::mutex> lock(mutex());
        if (--users() == 0) {
            qInstallMessageHandler(outer());
        }
    }
    QuietDecoders(const QuietDecoders&) = delete;
    QuietDecoders& operator=(const QuietDecoders&) = delete;

    [[nodiscard]] bool said(const char* phrase) const {
        return std::any_of(warnings_.cbegin(), warnings_.cend(),
                           [phrase](const QString& w) { return w.contains(QLatin1String(phrase)); });
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static int& users() {
        static int n = 0;
        return n;
    }
    static QtMessageHandler& outer() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static QStringList*& current() {
        thread_local QStringList* list = nullptr;
        return list;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (QStringList* list = current(); list != nullptr && type != QtCriticalMsg && type != QtFatalMsg) {
            list->append(message);
            return;
        }
        if (const QtMessageHandler handler = outer(); handler != nullptr) {
            handler(type, context, message);
        }
    }
    QStringList warnings_;
};

LoadError tooLarge(qint64 width, qint64 height, int maxSide) {
    return {LoadErrorKind::TooLarge, {QString::number(width), QString::number(height), QString::number(maxSide)}};
}

LoadError incomplete() {
    return {LoadErrorKind::EndsInsidePixels, {}};
}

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

bool isVector(const QByteArray& format) {
    return format == "svg" || format == "svgz";
}

// Random and sequential reads of the file ahead of the decoder, which gets the device back
// where it was.
class FileBytes {
public:
    explicit FileBytes(QIODevice& device) : device_(device), start_(device.pos()), size_(device.size() - start_) {}
    ~FileBytes() { device_.seek(start_); }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    [[nodiscard]] qint64 size() const { return size_; }
    [[nodiscard]] QByteArray at(qint64 offset, qint64 count) {
        if (offset < 0 || offset >= size_ || !device_.seek(start_ + offset)) {
            return QByteArray();
        }
        return device_.read(std::min(count, size_ - offset));
    }
    // Byte at `offset`, or -1 past the end; reads ahead in blocks for the long linear walks.
    [[nodiscard]] int byte(qint64 offset) {
        if (offset < blockStart_ || offset >= blockStart_ + block_.size()) {
            blockStart_ = offset;
            block_ = at(offset, 1 << 16);
            if (block_.isEmpty()) {
                return -1;
            }
        }
        return static_cast<quint8>(block_[static_cast<qsizetype>(offset - blockStart_)]);
    }
    [[nodiscard]] quint32 be32(qint64 offset) { return qFromBigEndian<quint32>(padded(offset, 4).constData()); }
    [[nodiscard]] quint16 be16(qint64 offset) { return qFromBigEndian<quint16>(padded(offset, 2).constData()); }
    [[nodiscard]] quint32 le32(qint64 offset) { return qFromLittleEndian<quint32>(padded(offset, 4).constData()); }
    [[nodiscard]] quint16 le16(qint64 offset) { return qFromLittleEndian<quint16>(padded(offset, 2).constData()); }
    [[nodiscard]] quint32 le24(qint64 offset) { return le32(offset) & 0xffffffU; }

private:
    QByteArray padded(qint64 offset, int count) {
        QByteArray bytes = at(offset, count);
        bytes.append(QByteArray(count - bytes.size(), '\0'));
        return bytes;
    }
    QIODevice& device_;
    qint64 start_;
    qint64 size_;
    QByteArray block_;
    qint64 blockStart_ = 0;
};

// What a check ahead of decoding found: nothing, or the reason the file is refused.
using Problem = std::optional<LoadError>;

Problem memoryProblem(qint64 bytes, int maxSide) {
    const qint64 limit = decoderAllocationLimitMiB(maxSide);
    const qint64 mebibytes = (bytes + kMebibyte - 1) / kMebibyte;
    if (mebibytes <= limit) {
        return Problem();
    }
    return LoadError{LoadErrorKind::TooMuchMemory, {QString::number(mebibytes), QString::number(limit)}};
}

// What Qt's BMP reader gets wrong or words poorly, read from the headers: a pixel offset at or
// past the end of the file gives rows of nothing (a blank picture), a size Qt refuses to read
// comes back as mere damage, and rows or runs cut short come out as whatever was there before.
Problem bmpProblem(FileBytes& file, int maxSide) {
    const QByteArray head = file.at(0, 34);
    if (head.size() < 14 || !head.startsWith("BM")) {
        return Problem();
    }
    const quint32 offset = file.le32(10);
    if (offset >= file.size()) {
        return LoadError{LoadErrorKind::EndsBeforePixels, {}};
    }
    if (head.size() < 26) {
        return Problem();
    }
    const quint32 headerSize = file.le32(14);
    qint64 width = 0;
    qint64 height = 0;
    int bits = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = file.le16(18);
        height = file.le16(20);
        bits = file.le16(24);
    } else if (headerSize >= 40) {
        width = static_cast<qint32>(file.le32(18));
        height = qAbs(qint64{static_cast<qint32>(file.le32(22))}); // negative: top-down
        bits = file.le16(28);
        compression = file.le32(30);
    }
    if (width > maxSide || height > maxSide) {
        return tooLarge(width, height, maxSide);
    }
    if (width <= 0 || height <= 0) {
        return Problem();
    }
    if ((compression == 0 || compression == 3 || compression == 6) &&
        (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)) {
        const qint64 rowBytes = (width * bits + 31) / 32 * 4;
        return offset + rowBytes * height > file.size() ? incomplete() : Problem();
    }
    if ((compression == 1 && bits == 8) || (compression == 2 && bits == 4)) {
        // Runs and escapes up to the end-of-bitmap mark, or until the rows are done.
        qint64 at = offset;
        qint64 x = 0;
        qint64 y = 0;
        while (y < height) {
            const int count = file.byte(at);
            const int value = file.byte(at + 1);
            if (count < 0 || value < 0) {
                return y == height - 1 && x >= width ? Problem() : incomplete();
            }
            at += 2;
            if (count > 0) {
                x += count;
            } else if (value == 0) {
                x = 0;
                ++y;
            } else if (value == 1) {
                return Problem();
            } else if (value == 2) {
                x += file.byte(at);
                y += std::max(0, file.byte(at + 1));
                at += 2;
            } else {
                const qint64 bytes = compression == 1 ? value : (value + 1) / 2;
                at += bytes + bytes % 2;
                x += value;
                if (at > file.size()) {
                    return incomplete();
                }
            }
        }
    }
    return Problem();
}

// A PNG whose chunks stop before the end chunk.
Problem pngProblem(FileBytes& file) {
    for (qint64 at = 8;;) {
        if (at + 12 > file.size()) {
            return incomplete();
        }
        const qint64 length = file.be32(at);
        if (file.at(at + 4, 4) == "IEND") {
            return Problem();
        }
        at += 12 + length;
    }
}

// Scans (each runs over the whole picture), the memory a progressive or multi-scan decode holds
// (every coefficient of the picture at once), and the end mark.
Problem jpegProblem(FileBytes& file, int maxSide) {
    qint64 width = 0;
    qint64 height = 0;
    qint64 coefficients = 0;
    bool progressive = false;
    int scans = 0;
    qint64 at = 2;
    while (true) {
        int marker = file.byte(at);
        if (marker < 0) {
            return incomplete();
        }
        if (marker != 0xff) {
            ++at; // stray bytes before a marker: decoders skip them, and so does the count
            continue;
        }
        while ((marker = file.byte(++at)) == 0xff) {
        }
        if (marker < 0) {
            return incomplete();
        }
        ++at;
        if (marker == 0xd9) {
            break;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            continue;
        }
        const qint64 length = file.be16(at);
        if (length < 2) {
            return Problem();
        }
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame && width == 0) {
            progressive = marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
            height = file.be16(at + 3);
            width = file.be16(at + 5);
            const int components = file.byte(at + 7);
            int hMax = 1;
            int vMax = 1;
            for (int c = 0; c < components; ++c) {
                const int sampling = std::max(0, file.byte(at + 9 + 3 * c));
                hMax = std::max(hMax, sampling >> 4);
                vMax = std::max(vMax, sampling & 15);
            }
            for (int c = 0; c < components; ++c) {
                const int sampling = std::max(0, file.byte(at + 9 + 3 * c));
                const qint64 w = (width * std::max(1, sampling >> 4) + hMax - 1) / hMax;
                const qint64 h = (height * std::max(1, sampling & 15) + vMax - 1) / vMax;
                coefficients += (w + 7) / 8 * 8 * ((h + 7) / 8 * 8);
            }
        }
        at += length;
        if (marker != 0xda) {
            continue;
        }
        if (++scans > kMaxJpegScans) {
            return LoadError{LoadErrorKind::TooManyScans, {QString::number(kMaxJpegScans)}};
        }
        // Entropy-coded data runs to the next marker that is neither a stuffed zero nor a restart.
        for (int b = file.byte(at);; b = file.byte(at)) {
            if (b < 0) {
                return incomplete();
            }
            if (b == 0xff) {
                const int next = file.byte(at + 1);
                if (next != 0 && next != 0xff && (next < 0xd0 || next > 0xd7)) {
                    break;
                }
            }
            ++at;
        }
    }
    if (width > maxSide || height > maxSide) {
        return tooLarge(width, height, maxSide);
    }
    const qint64 pixels = width * height * 4;
    return memoryProblem(progressive || scans > 1 ? pixels + coefficients * 2 : pixels, maxSide);
}

// Qt's GIF reader refuses pictures 16384 pixels wide or high, as damaged.
constexpr int kMaxGifSide = 16383;

// A GIF too large for its reader, or cut inside its first picture.
Problem gifProblem(FileBytes& file, int maxSide) {
    if (maxSide > kMaxGifSide && (file.le16(6) > kMaxGifSide || file.le16(8) > kMaxGifSide)) {
        return LoadError{LoadErrorKind::GifTooLarge,
                         {QString::number(file.le16(6)), QString::number(file.le16(8)), QString::number(kMaxGifSide)}};
    }
    const int flags = file.byte(10);
    if (flags < 0) {
        return incomplete();
    }
    qint64 at = 13 + ((flags & 0x80) != 0 ? 3 * (2 << (flags & 7)) : 0);
    while (true) {
        const int block = file.byte(at);
        if (block < 0) {
            return incomplete();
        }
        if (block == 0x3b) {
            return Problem();
        }
        const bool image = block == 0x2c;
        if (image) {
            const int local = file.byte(at + 9);
            at += 10 + (local >= 0 && (local & 0x80) != 0 ? 3 * (2 << (local & 7)) : 0) + 1;
        } else if (block == 0x21) {
            at += 2;
        } else {
            return Problem();
        }
        for (int length = file.byte(at); length != 0; length = file.byte(at)) {
            if (length < 0) {
                return incomplete();
            }
            at += 1 + length;
        }
        ++at;
        if (image) {
            return Problem();
        }
    }
}

// Every layer of an animation is decoded and kept, beside the frame it is drawn on and a working
// copy of the largest layer (measured: a 16384 x 16384 RGBA layer takes 3 GiB with its frame).
Problem mngProblem(FileBytes& file, int maxSide) {
    if (file.be32(16) > quint32(maxSide) || file.be32(20) > quint32(maxSide)) {
        return tooLarge(file.be32(16), file.be32(20), maxSide);
    }
    // Only after the bound: two unchecked 32-bit sides overflow even 64 bits.
    qint64 frame = qint64{file.be32(16)} * file.be32(20) * 4;
    qint64 layers = 0;
    qint64 largest = 0;
    for (qint64 at = 8; at + 12 <= file.size();) {
        const qint64 length = file.be32(at);
        const QByteArray type = file.at(at + 4, 4);
        if (type == "IHDR" || type == "JHDR") {
            const quint32 w = file.be32(at + 8);
            const quint32 h = file.be32(at + 12);
            if (w > quint32(maxSide) || h > quint32(maxSide)) {
                return tooLarge(w, h, maxSide);
            }
            const qint64 bytes = qint64{w} * h * (type == "IHDR" && file.byte(at + 16) == 16 ? 8 : 4);
            layers += bytes;
            largest = std::max(largest, bytes);
            frame = std::max(frame, qint64{w} * h * 4);
        } else if (type == "MEND") {
            break;
        }
        at += 12 + length;
    }
    return memoryProblem(frame + layers + largest, maxSide);
}

// An animated WebP is drawn frame by frame onto a canvas; every frame and the canvas count.
Problem webpProblem(FileBytes& file, int maxSide) {
    if (qint64{file.le32(4)} + 8 > file.size()) {
        return incomplete();
    }
    qint64 canvas = 0;
    qint64 largestFrame = 0;
    bool animated = false;
    for (qint64 at = 12; at + 8 <= file.size();) {
        const QByteArray type = file.at(at, 4);
        const qint64 length = file.le32(at + 4);
        if (at + 8 + length > file.size()) {
            return incomplete();
        }
        if (type == "VP8X" || type == "ANMF") {
            const qint64 field = type == "VP8X" ? at + 12 : at + 14;
            const qint64 w = qint64{file.le24(field)} + 1;
            const qint64 h = qint64{file.le24(field + 3)} + 1;
            if (w > maxSide || h > maxSide) {
                return tooLarge(w, h, maxSide);
            }
            if (type == "VP8X") {
                canvas = w * h * 4;
                animated = (file.byte(at + 8) & 0x02) != 0;
            } else {
                largestFrame = std::max(largestFrame, w * h * 4);
            }
        }
        at += 8 + length + length % 2;
    }
    // The decoder's own buffer for a frame, the frame and the canvas.
    return animated ? memoryProblem(canvas + 2 * largestFrame, maxSide) : Problem();
}

// An icon's directory states sizes the pictures inside need not have: their own headers decide.
Problem iconProblem(FileBytes& file, int maxSide) {
    const int count = file.le16(4);
    for (int k = 0; k < count; ++k) {
        const qint64 offset = file.le32(6 + 16 * k + 12);
        qint64 w = 0;
        qint64 h = 0;
        if (file.at(offset, 8) == QByteArray("\x89PNG\r\n\x1a\n", 8)) {
            w = file.be32(offset + 16);
            h = file.be32(offset + 20);
        } else if (file.le32(offset) >= 40) {
            w = static_cast<qint32>(file.le32(offset + 4));
            h = static_cast<qint32>(file.le32(offset + 8)) / 2; // colour and mask rows
        }
        if (w > maxSide || h > maxSide) {
            return tooLarge(w, h, maxSide);
        }
    }
    return Problem();
}

// The parsed text of an SVG is held whole; a compressed one is unpacked to count it, no further
// than the bound.
Problem svgProblem(FileBytes& file, const QByteArray& format) {
    const qint64 limit = kMaxSvgMiB * kMebibyte;
    if (format == "svg") {
        return file.size() > limit ? LoadError{LoadErrorKind::SvgTooLong, {QString::number(kMaxSvgMiB)}} : Problem();
    }
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        return Problem();
    }
    std::vector<Bytef> out(1 << 16);
    qint64 unpacked = 0;
    int result = Z_OK;
    for (qint64 at = 0; result == Z_OK && unpacked <= limit;) {
        QByteArray in = file.at(at, 1 << 16);
        if (in.isEmpty()) {
            break;
        }
        at += in.size();
        stream.next_in = reinterpret_cast<Bytef*>(in.data());
        stream.avail_in = static_cast<uInt>(in.size());
        while (result == Z_OK && stream.avail_in > 0 && unpacked <= limit) {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            result = inflate(&stream, Z_NO_FLUSH);
            unpacked += static_cast<qint64>(out.size() - stream.avail_out);
        }
    }
    inflateEnd(&stream);
    return unpacked > limit ? LoadError{LoadErrorKind::SvgTooLongUnpacked, {QString::number(kMaxSvgMiB)}} : Problem();
}

// Checks ahead of decoding, from the file's own structure: sizes of every picture inside it,
// the memory and time its decoder would take, and whether it ends before its pixels do.
Problem structureProblem(QIODevice& device, const QByteArray& format, int maxSide) {
    if (device.isSequential()) {
        return Problem();
    }
    FileBytes file(device);
    if (format == "bmp") {
        return bmpProblem(file, maxSide);
    }
    if (format == "png") {
        return pngProblem(file);
    }
    if (format == "jpeg" || format == "jpg") {
        return jpegProblem(file, maxSide);
    }
    if (format == "gif") {
        return gifProblem(file, maxSide);
    }
    if (format == "mng") {
        return mngProblem(file, maxSide);
    }
    if (format == "webp") {
        return webpProblem(file, maxSide);
    }
    if (format == "ico" || format == "cur") {
        return iconProblem(file, maxSide);
    }
    if (isVector(format)) {
        return svgProblem(file, format);
    }
    return Problem();
}

// The decoded picture, its size checked; the reader, and any copy its decoder keeps, is gone
// on return, so the conversion after it can work in place.
LoadedPicture decodeWith(QIODevice& device, int maxSide) {
    QImageReader reader(&device);
    // Content decides the format: a PNG named .bmp still opens.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    // Static in Qt and raised on purpose; set before every read so nothing else can lower it.
    QImageReader::setAllocationLimit(decoderAllocationLimitMiB(maxSide));
    const QByteArray format = reader.format();

    // Drawing a vector picture may need fonts, which exist only in a program with a window system.
    if (isVector(format) && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return {QImage(), LoadError{LoadErrorKind::VectorNeedsWindow, {}}};
    }
    if (Problem problem = structureProblem(device, format, maxSide)) {
        return {QImage(), std::move(problem)};
    }
    // Refused before a single pixel is allocated. Formats that state no size, or state a false
    // one, are held by the allocation limit and checked again after decoding.
    const QSize declared = reader.size();
    if (declared.isValid() && !fits(declared, maxSide)) {
        return {QImage(), tooLarge(declared.width(), declared.height(), maxSide)};
    }
    QImage decoded = blankForBmp(reader, declared);
    if (!reader.read(&decoded)) {
        return {QImage(), readFailure(reader)};
    }
    if (decoded.isNull()) {
        return {QImage(), LoadError{LoadErrorKind::NoPixels, {}}};
    }
    if (!fits(decoded.size(), maxSide)) {
        return {QImage(), tooLarge(decoded.width(), decoded.height(), maxSide)};
    }
    return {std::move(decoded), std::nullopt};
}

LoadedPicture decode(QIODevice& device, int maxSide) {
    const QuietDecoders quiet;
    try {
        LoadedPicture decoded = decodeWith(device, maxSide);
        // Decoders that fill in what a cut file lacks still say so.
        if (quiet.said("Premature end of JPEG file") || quiet.said("Read error") || quiet.said("Read Error")) {
            return {QImage(), incomplete()};
        }
        if (!decoded.ok()) {
            return decoded;
        }
        QImage opaque = opaqueRgb32(std::move(decoded.image));
        if (opaque.isNull()) {
            return {QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}};
        }
        return {std::move(opaque), std::nullopt};
    } catch (const std::bad_alloc&) {
        return {QImage(), LoadError{LoadErrorKind::OutOfMemory, {}}};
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
    return static_cast<int>(std::clamp<qint64>((side * side * 16 + kMebibyte - 1) / kMebibyte, 1, kMaxDecodeMiB));
}

LoadedPicture loadPicture(const QString& path, int maxSide) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return {QImage(), LoadError{LoadErrorKind::NoSuchFile, {}}};
    }
    if (info.isDir()) {
        return {QImage(), LoadError{LoadErrorKind::Folder, {}}};
    }
    // A pipe or a device could block the open or never end.
    if (!info.isFile()) {
        return {QImage(), LoadError{LoadErrorKind::NotRegularFile, {}}};
    }
    if (info.size() == 0) {
        return {QImage(), LoadError{LoadErrorKind::EmptyFile, {}}};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.error() == QFileDevice::PermissionsError) {
            return {QImage(), LoadError{LoadErrorKind::PermissionDenied, {}}};
        }
        return {QImage(), LoadError{LoadErrorKind::OpenFailed, {file.errorString()}}};
    }
    return decode(file, maxSide);
}

LoadedPicture loadPicture(QIODevice& device, int maxSide) {
    return decode(device, maxSide);
}

} // namespace trimconv
