/*
 * Turns a box's device levels (0..3 per cell) into pictures and PNG files. levelsPicture and
 * levelsPictureInPlace map each level through the four greys levelGrey gives into a Qt image,
 * optionally with a coverage mask as alpha, and writeGreyPngInto and greyPng hand such an image to
 * Qt's PNG writer. LevelsPngRows drives libpng directly through a QIODevice: its constructor
 * writes the header, addRow writes each row from the top, finish writes the end, and the first
 * failure stops every step after it. writeGreyPng picks the masked or plain path by the picture's
 * alpha and writes through a QSaveFile, so the file appears only when complete.
 */
#include "device_picture.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSaveFile>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <vector>

namespace trimconv {

namespace {

// Where libpng's reason for giving up is kept: a plain buffer, as the jump back skips destructors.
struct PngFault {
    // Filled by giveUp from libpng's message and read back as the failure text once a step returns
    // false.
    char reason[200] = {};
};

// libpng's error handler must not return, so it copies the message into the PngFault given at
// creation and jumps to the jump point set by the step in progress.
[[noreturn]] void giveUp(png_structp png, png_const_charp message) {
    auto* fault = static_cast<PngFault*>(png_get_error_ptr(png));
    std::snprintf(fault->reason, sizeof fault->reason, "%s", message);
    png_longjmp(png, 1);
}
void ignoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// libpng's output callback; a short write raises a libpng error, so the step in progress returns
// false with the reason "Write Error".
void writeToDevice(png_structp png, png_bytep data, std::size_t length) {
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->write(reinterpret_cast<const char*>(data), static_cast<qint64>(length)) !=
        static_cast<qint64>(length)) {
        png_error(png, "Write Error");
    }
}
// libpng needs a flush callback; this one does nothing.
void flushDevice(png_structp /*png*/) {}

// Each step runs libpng under its own jump point and says false when libpng gave up. Nothing with a
// destructor lives in them.
bool writeHeader(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, int colorType) {
    // The jump point is set in this frame so that the jump from giveUp lands in a function that is
    // still running.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // Bit depth 8: one byte per grey and, with GRAY_ALPHA, one more per alpha.
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Four greys (and two alphas) repeat as a palette picture's indices do, which no row filter makes
    // smaller: trying each filter on every row was most of the time a large sheet took to write.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    // Runs of one grey are what such a picture repeats; searching for longer matches took three
    // times as long on a dithered picture and made a larger file.
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    return true;
}

bool writeRow(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_write_row(png, row);
    return true;
}

bool writeEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_write_end(png, info);
    return true;
}

// Owns libpng's write and info structs and destroys them together. A failed creation leaves a null
// pointer that ok() reports, and the device given to png_set_write_fn must outlive this object.
class WriteStruct {
public:
    WriteStruct(QIODevice& device, PngFault& fault)
        : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &fault, &giveUp, &ignoreWarning)) {
        if (png_ != nullptr) {
            info_ = png_create_info_struct(png_);
            png_set_write_fn(png_, &device, &writeToDevice, &flushDevice);
        }
    }
    ~WriteStruct() { png_destroy_write_struct(&png_, &info_); }
    WriteStruct(const WriteStruct&) = delete;
    WriteStruct& operator=(const WriteStruct&) = delete;

    [[nodiscard]] bool ok() const { return png_ != nullptr && info_ != nullptr; }
    [[nodiscard]] png_structp png() const { return png_; }
    [[nodiscard]] png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_ = nullptr;
};

} // namespace

// Each side is bounded to an int for QImage, and with both sides at most INT_MAX the 64-bit
// product cannot overflow, so the count check is exact. For example, 3 x 2 needs exactly 6 levels.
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
            // Only the low two bits choose the grey, so a value above 3 still indexes inside
            // greys.
            row[x] = greys[*level++ & 3U];
        }
    }
    return picture;
}

// Built on the first overload, so its size rules hold; the mask must also match in width, height
// and count.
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
            // Any non-zero covered value counts as covered, and alpha is only ever 0 or 255.
            row[x] = qRgba(grey[x], grey[x], grey[x], *kept++ != 0 ? 255 : 0);
        }
    }
    return picture;
}

// Rewrites the levels as greys inside the vector and wraps its buffer in a QImage that does not
// own it, with bytes per line equal to the width because Grayscale8 has one byte per pixel.
// Resizing or freeing the vector leaves the image pointing at freed memory.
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

// The state of one PNG being written. fault is declared before write, so it exists when
// WriteStruct's constructor takes its address and is destroyed after it. row is reused for every
// row: width bytes, or width grey-and-alpha pairs when masked.
struct LevelsPngRows::Writing {
    Writing(QIODevice& device, std::int64_t width, bool masked)
        : write(device, fault), row((masked ? 2 : 1) * static_cast<std::size_t>(width)), masked(masked) {}
    PngFault fault;
    WriteStruct write;
    std::vector<png_byte> row;
    bool masked;
    QString failure; // the first step that failed
};

// A size outside 1..INT_MAX leaves writing_ null, so addRow does nothing and finish reports that
// there is no picture. The header is written here, which fixes the size before the first row.
LevelsPngRows::LevelsPngRows(std::int64_t width, std::int64_t height, bool masked, QIODevice& device) {
    constexpr std::int64_t widest = std::numeric_limits<int>::max();
    if (width <= 0 || height <= 0 || width > widest || height > widest) {
        return;
    }
    writing_ = std::make_unique<Writing>(device, width, masked);
    if (!writing_->write.ok()) {
        writing_->failure = QStringLiteral("not enough memory to encode the picture");
    } else if (!writeHeader(writing_->write.png(), writing_->write.info(), static_cast<png_uint_32>(width),
                            static_cast<png_uint_32>(height),
                            masked ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)) {
        writing_->failure = QString::fromUtf8(writing_->fault.reason);
    }
}

LevelsPngRows::~LevelsPngRows() = default;

void LevelsPngRows::addRow(const std::uint8_t* levels, const std::uint8_t* covered) {
    if (!writing_ || !writing_->failure.isEmpty()) {
        return;
    }
    static constexpr std::uint8_t greys[4] = {levelGrey(0), levelGrey(1), levelGrey(2), levelGrey(3)};
    std::vector<png_byte>& row = writing_->row;
    if (writing_->masked) {
        // Grey and alpha alternate in the buffer, so the cell count is half its size.
        const std::size_t width = row.size() / 2;
        for (std::size_t x = 0; x < width; ++x) {
            row[2 * x] = greys[levels[x] & 3U];
            row[2 * x + 1] = covered[x] != 0 ? 255 : 0;
        }
    } else {
        // covered is not read when the picture is not masked.
        for (std::size_t x = 0; x < row.size(); ++x) {
            row[x] = greys[levels[x] & 3U];
        }
    }
    if (!writeRow(writing_->write.png(), row.data())) {
        writing_->failure = QString::fromUtf8(writing_->fault.reason);
    }
}

// The end is written only when every earlier step succeeded; the result is the first failure, or
// empty.
QString LevelsPngRows::finish() {
    if (!writing_) {
        return QStringLiteral("there is no picture to write");
    }
    if (writing_->failure.isEmpty() && !writeEnd(writing_->write.png(), writing_->write.info())) {
        writing_->failure = QString::fromUtf8(writing_->fault.reason);
    }
    return writing_->failure;
}

QString writeGreyAlphaPngInto(LevelRows& rows, QIODevice& device) {
    LevelsPngRows png(rows.width(), rows.height(), true, device);
    sendRows(rows, png);
    return png.finish();
}

QString writeGreyAlphaPngInto(const LevelImage& levels, const LevelImage& covered, QIODevice& device) {
    // Both images must hold width x height cells before any rows are built from them.
    const auto cells = static_cast<std::size_t>(levels.width * levels.height);
    if (levels.levels.size() != cells || covered.width != levels.width || covered.height != levels.height ||
        covered.levels.size() != cells) {
        return QStringLiteral("there is no picture to write");
    }
    LevelImageRows rows(levels, &covered);
    return writeGreyAlphaPngInto(rows, device);
}

// Encodes into an in-memory buffer; any failure gives an empty array and drops the reason.
QByteArray greyPng(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeGreyPngInto(picture, buffer).isEmpty()) {
        return {};
    }
    return bytes;
}

namespace {

// A masked picture (levelsPicture with the covered cells) back into its levels and covered cells,
// so it is written as the command line's --preview writes it: grey and alpha.
QString writeMaskedPictureInto(const QImage& picture, QIODevice& device) {
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    LevelImage levels;
    LevelImage covered;
    levels.width = covered.width = straight.width();
    levels.height = covered.height = straight.height();
    levels.levels.reserve(static_cast<std::size_t>(levels.width * levels.height));
    covered.levels.reserve(levels.levels.capacity());
    for (int y = 0; y < straight.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        for (int x = 0; x < straight.width(); ++x) {
            // Recovers a level from its grey by inverting it and rounding to the nearest step of
            // 85: grey 170 gives (85 + 42) / 85 = 1, and grey 0 gives 297 / 85 = 3.
            levels.levels.push_back(static_cast<std::uint8_t>((255 - qGray(row[x]) + 42) / 85));
            covered.levels.push_back(qAlpha(row[x]) != 0 ? 1 : 0);
        }
    }
    return writeGreyAlphaPngInto(levels, covered, device);
}

} // namespace

// QSaveFile writes to a temporary file and only commit replaces path; cancelWriting discards the
// partial output when encoding fails.
QString writeGreyPng(const QImage& picture, const QString& path) {
    if (picture.isNull()) {
        return QStringLiteral("there is no picture to write");
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    // A picture with an alpha channel is taken as masked and written as grey and alpha; any other
    // goes through Qt's grey writer.
    const QString reason =
        picture.hasAlphaChannel() ? writeMaskedPictureInto(picture, file) : writeGreyPngInto(picture, file);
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
