// The command line's image path from bytes to text: the first four bytes choose a rectangle, the
// rest is an image file. It is decoded by the loading function every program uses and converted
// through the conversion run in both targets and both colour modes, with the image as the view.
// A PNG that opens is also decoded by Qt's PNG reader, whose pixels trimconv's own reader keeps.
#include "change.h"
#include "cli_load_messages.h"
#include "image_pixels.h"
#include "picture_frames.h"
#include "picture_loading.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImageReader>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace trimconv;

// Below the programs' bound so that a run stays small; sizes past it still take the refusal path.
constexpr int kFuzzMaxSide = 1024;

void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz_image: %s\n", what);
        std::abort();
    }
}

// The same 32-bit pixels; the colour space Qt's reader attaches (from gAMA, sRGB or iCCP) is
// metadata nothing reads, so it is not compared.
bool samePixels(const QImage& a, const QImage& b) {
    if (a.isNull() || b.isNull()) {
        return a.isNull() == b.isNull();
    }
    if (a.format() != b.format() || a.size() != b.size() || a.depth() != 32) {
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<std::size_t>(a.width()) * 4) != 0) {
            return false;
        }
    }
    return true;
}

bool readByQt(const QByteArray& bytes, QImage& decoded) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoTransform(false);
    return reader.read(&decoded);
}

// A PNG trimconv opened opens in Qt's reader too, with the same pixels. trimconv reads no further
// than the image data chunk its last row ends in (`readTo`), which Qt's reader goes past: where
// that reader refuses the whole file, it is given what trimconv read and the end chunk, which it
// refuses only when the compressed data runs on beyond them. Qt's 16-bit decode with alpha is left
// out: its straight copy rounds by the processor, and it garbles RGB with a transparent colour,
// which trimconv reads soundly.
void compareWithQtsReader(const QByteArray& bytes, qint64 readTo, const LoadedPicture& picture) {
    QImage decoded;
    if (!readByQt(bytes, decoded) &&
        !readByQt(bytes.left(readTo) + QByteArray("\0\0\0\0IEND\xae\x42\x60\x82", 12), decoded)) {
        return;
    }
    if (decoded.format() == QImage::Format_RGBA64) {
        return;
    }
    const LoadedPicture expected = fromDecodedImage(std::move(decoded));
    check(expected.ok() && samePixels(picture.image, expected.image), "a PNG's colours differ from Qt's reader's");
    check(samePixels(picture.alpha, expected.alpha), "a PNG's straight colours differ from Qt's reader's");
}

// The frames of the same bytes: frame 0 is the picture loadPicture gave (or the file is refused by
// both), and the first few frames, forward and back, each open or come with a one-line reason.
void checkFrames(const QByteArray& bytes, const LoadedPicture& picture) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    PictureFrames frames(buffer, kFuzzMaxSide);
    if (!frames.ok()) {
        check(!loadErrorText(*frames.error()).contains(QLatin1Char('\n')), "a frames refusal is not one line");
        return;
    }
    check(frames.count() >= 1 && frames.count() <= kMaxFileFrames, "a file's frames are out of bounds");
    const PictureFrame first = frames.frame(0);
    check(first.picture.ok() == picture.ok(), "frame 0 opens where the picture does not, or the other way");
    check(samePixels(first.picture.image, picture.image) && samePixels(first.picture.alpha, picture.alpha),
          "frame 0 is not the picture");
    const int steps[] = {1, 2, 3, 1, 0, 7};
    for (const int k : steps) {
        if (k >= frames.count()) {
            continue;
        }
        const PictureFrame frame = frames.frame(k);
        check(frame.picture.ok() != frame.picture.error.has_value(), "a frame is neither decoded nor refused");
        check(!frame.picture.ok() || frame.picture.image.format() == QImage::Format_RGB32, "a frame is not RGB32");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The command line's setting: a core application, no window system. Image plugins load through it.
    static int argc = 1;
    static char name[] = "fuzz_image";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    // A rectangle of up to 48 x 48 cells that may start left of or above the image.
    const auto left = static_cast<std::int16_t>(static_cast<std::int8_t>(data[0]));
    const auto top = static_cast<std::int16_t>(static_cast<std::int8_t>(data[1]));
    const auto width = static_cast<std::int16_t>(1 + data[2] % 48);
    const auto height = static_cast<std::int16_t>(1 + data[3] % 48);

    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 4), static_cast<qsizetype>(size - 4));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const LoadedPicture picture = loadPicture(buffer, kFuzzMaxSide);
    checkFrames(bytes, picture);
    if (!picture.ok()) {
        check(picture.error.has_value(), "a refused image came without a reason");
        const QString reason = loadErrorText(*picture.error);
        check(!reason.isEmpty() && !reason.contains(QLatin1Char('\n')), "a refusal's reason is not one line of words");
        return 0;
    }
    check(!picture.error, "a loaded image came with an error");
    check(picture.image.format() == QImage::Format_RGB32, "loaded image is not RGB32");
    check(picture.image.width() <= kFuzzMaxSide && picture.image.height() <= kFuzzMaxSide,
          "loaded image is larger than the bound");

    check(picture.alpha.isNull() ||
              (picture.alpha.format() == QImage::Format_ARGB32 && picture.alpha.size() == picture.image.size()),
          "the straight-alpha copy is not ARGB32 of the same size");
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        compareWithQtsReader(bytes, buffer.pos(), picture);
    }
    const ImagePixels pixels(picture.image, picture.alpha);
    for (std::int16_t target = 0; target < 2; ++target) {
        for (std::int16_t mode = 0; mode < 2; ++mode) {
            Selection sel;
            sel.StartX = left;
            sel.StartY = top;
            sel.EndX = static_cast<std::int16_t>(left + width);
            sel.EndY = static_cast<std::int16_t>(top + height);
            sel.SelState = 1;
            ConversionSettings settings;
            settings.Target = target;
            settings.ColorMode = mode;
            KeptText sink;
            NoProgress progress;
            change(sel, settings, pixels, progress, sink);
            // StartX = -1 is "no selection": nothing is converted then.
            if (left != -1) {
                check(sink.shown && sink.text.size() > 4 && sink.text.compare(sink.text.size() - 4, 4, "\r\n\r\n") == 0,
                      "conversion did not deliver a block ending in CR LF CR LF");
            }
        }
    }
    return 0;
}
