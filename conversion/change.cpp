#include "change.h"

#include "bit_planes.h"
#include "block_labels.h"
#include "cell_levels.h"
#include "dialect.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

namespace trimconv {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Every byte value in the dialect's form, each the same length, so a value is one append.
struct ByteTexts {
    std::array<char, 256 * 8> text{};
    std::size_t length = 0;
};

// A byte value in the dialect's form, appended without a temporary string.
void appendByte(std::string& out, std::uint8_t value, const Dialect& dialect) {
    out += dialect.hexPrefix;
    if (dialect.leadingZero) {
        out += '0';
    }
    const char digits[2] = {kHexDigits[value >> 4], kHexDigits[value & 15]};
    out.append(digits, 2);
    out += dialect.hexSuffix;
}

// Decimal with sign space: one space before a value >= 0, a minus sign before a negative one.
std::string signSpaceDecimal(std::int64_t value) {
    return (value >= 0 ? " " : "") + std::to_string(value);
}

// Where a block's text goes as it is made: gathered whole for a sink that takes blocks whole, or
// handed on a piece at a time, so a block of hundreds of megabytes is never held.
class TextOut {
public:
    static constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

    explicit TextOut(ResultSink& sink) : sink_(sink), pieces_(sink.takesPieces()) {}
    [[nodiscard]] std::string& text() { return text_; }
    // Room for `bytes` more: all of them when the block is gathered whole, a piece's worth otherwise.
    void reserve(std::size_t bytes) { text_.reserve(text_.size() + (pieces_ ? kPieceBytes + 64 : bytes)); }
    // Between lines: hands the text so far on once it makes a piece.
    void lineDone() {
        if (pieces_ && text_.size() >= kPieceBytes) {
            sink_.appendPiece(text_);
            text_.clear();
        }
    }
    // The block is complete.
    void finish() {
        if (!pieces_) {
            sink_.appendResult(std::move(text_));
        } else if (!text_.empty()) {
            sink_.appendPiece(text_);
        }
        text_ = std::string();
    }

private:
    ResultSink& sink_;
    bool pieces_;
    std::string text_;
};

double progressFraction(std::int64_t j, std::int64_t lastIndex) {
    // With a single byte per plane there is nothing to divide by; the bar stays at the step's start.
    return lastIndex > 0 ? static_cast<double>(j) / static_cast<double>(lastIndex) : 0.0;
}

} // namespace

std::string BinHex(std::int32_t Data, std::int16_t Flag) {
    auto bits = static_cast<std::uint16_t>(Data);
    std::string h;
    do {
        h.insert(h.begin(), kHexDigits[bits & 15]);
        bits = static_cast<std::uint16_t>(bits >> 4);
    } while (bits != 0);
    const std::string padded = "00" + h;
    if (Flag == 0) {
        return "0x" + padded.substr(padded.size() - 2);
    }
    return padded.substr(padded.size() - 3) + "h";
}

namespace {

std::string dataLineStart(const Dialect& dialect) {
    return std::string("\t") + dialect.directive + "\t";
}

ByteTexts byteTexts(const Dialect& dialect) {
    ByteTexts texts;
    for (unsigned value = 0; value < 256; ++value) {
        std::string one;
        appendByte(one, static_cast<std::uint8_t>(value), dialect);
        std::copy(one.begin(), one.end(), texts.text.begin() + value * 8);
        texts.length = one.size();
    }
    return texts;
}

// The start of the block: label and size lines for the dialect, without a final line end.
std::string buildHeader(const std::string& name, std::int64_t XMax, std::int64_t YMax, const Dialect& dialect) {
    static const std::string crlf = "\r\n";
    switch (dialect.header) {
    case SizeHeader::ValuesAfterLabel: {
        std::string header = name + ":" + crlf + dataLineStart(dialect);
        appendByte(header, static_cast<std::uint8_t>(XMax), dialect);
        header += ',';
        appendByte(header, static_cast<std::uint8_t>(YMax), dialect);
        return header;
    }
    case SizeHeader::EquBeforeLabel:
        break;
    }
    const std::string w = signSpaceDecimal(XMax + 1);
    const std::string h = signSpaceDecimal(YMax + 1);
    return "external\t" + name + "\t; Xsize =" + w + "  Ysize =" + h + crlf + //
           name + dialect.sizeSymbols[0] + "\tequ\t" + w + crlf +             //
           name + dialect.sizeSymbols[1] + "\tequ\t" + h + crlf +             //
           name + ":";
}

// Appends the data lines of one plane, `valuesPerLine` values a line. Before byte j the progress
// value is set to progressBase + j / LastIndex * progressSpan (progressBase when LastIndex is 0).
void writePlane(TextOut& out, const std::vector<std::uint8_t>& plane, int valuesPerLine, const Dialect& dialect,
                ProgressDisplay& progress, double progressBase, double progressSpan) {
    const auto count = static_cast<std::int64_t>(plane.size());
    const std::int64_t lastIndex = count - 1;
    const std::string directive = dataLineStart(dialect);
    const ByteTexts texts = byteTexts(dialect);
    std::string& Src = out.text();
    int column = 0;
    for (std::int64_t j = 0; j < count; ++j) {
        progress.setProgressValue(static_cast<float>(progressBase + progressFraction(j, lastIndex) * progressSpan));
        if (column == 0) {
            out.lineDone();
            Src += "\r\n";
            Src += directive;
        } else {
            Src += ',';
        }
        Src.append(texts.text.data() + std::size_t{plane[static_cast<std::size_t>(j)]} * 8, texts.length);
        if (++column == valuesPerLine) {
            column = 0;
        }
    }
}

// Darkness bits of one colour: bit 0 for plane 0, bit 1 for plane 1. Only the red component counts.
constexpr unsigned darknessBits(std::int32_t color) {
    const unsigned m = static_cast<unsigned>(color & 255) / 80;
    return ((m & 1U) == 0 ? 1U : 0U) | ((m & 2U) == 0 ? 2U : 0U);
}

// A box in cells: its top-left cell and its size, both at least 1.
struct Box {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Fills the `rows` top rows of band `band` for every column, a row of colours at a time into
// `colors` (the box's width).
void sampleBand(Planes& planes, const Box& box, std::int64_t band, int rows, std::int64_t zoom,
                const PixelSource& pixels, std::vector<std::int32_t>& colors) {
    std::uint8_t* plane0 = planes.plane0.data() + band * box.width;
    std::uint8_t* plane1 = planes.plane1.empty() ? nullptr : planes.plane1.data() + band * box.width;
    for (int k = 0; k < rows; ++k) {
        const auto y = static_cast<std::int32_t>((box.top + band * 8 + k) * zoom + 2);
        pixels.rowAt(static_cast<std::int32_t>(box.left * zoom + 2), y, static_cast<std::int32_t>(zoom), colors.size(),
                     colors.data());
        if (plane1 == nullptr) {
            for (std::int64_t j = 0; j < box.width; ++j) {
                const unsigned bits = darknessBits(colors[static_cast<std::size_t>(j)]);
                plane0[j] = static_cast<std::uint8_t>(plane0[j] | ((bits & 1U) << k));
            }
            continue;
        }
        for (std::int64_t j = 0; j < box.width; ++j) {
            const unsigned bits = darknessBits(colors[static_cast<std::size_t>(j)]);
            plane0[j] = static_cast<std::uint8_t>(plane0[j] | ((bits & 1U) << k));
            plane1[j] = static_cast<std::uint8_t>(plane1[j] | (((bits >> 1) & 1U) << k));
        }
    }
}

// Fills the `rows` top rows of band `band` through the preparation step, row by row, since error
// diffusion runs along the rows.
void prepareBand(Planes& planes, const Box& box, std::int64_t band, int rows, std::int64_t zoom,
                 const PixelSource& pixels, CellLevels& cellLevels) {
    std::vector<std::uint32_t> colors(static_cast<std::size_t>(box.width));
    std::vector<std::uint8_t> levels(static_cast<std::size_t>(box.width));
    std::uint8_t* plane0 = planes.plane0.data() + band * box.width;
    std::uint8_t* plane1 = planes.plane1.empty() ? nullptr : planes.plane1.data() + band * box.width;
    for (int k = 0; k < rows; ++k) {
        const auto y = static_cast<std::int32_t>((box.top + band * 8 + k) * zoom + 2);
        pixels.rowWithAlphaAt(static_cast<std::int32_t>(box.left * zoom + 2), y, static_cast<std::int32_t>(zoom),
                              colors.size(), colors.data());
        cellLevels.nextRow(colors.data(), levels.data());
        for (std::int64_t j = 0; j < box.width; ++j) {
            const unsigned level = levels[static_cast<std::size_t>(j)];
            plane0[j] = static_cast<std::uint8_t>(plane0[j] | ((level & 1U) << k));
            if (plane1 != nullptr) {
                plane1[j] = static_cast<std::uint8_t>(plane1[j] | ((level >> 1) << k));
            }
        }
    }
}

// The one place that reads a box's colours: one read per cell, full bands first. Without a
// preparation each band is read column by column and its colours are quantized as they come;
// with one, row by row through the preparation step. The bar runs from 0 to 20 over the full bands
// and stands at 20 for the last one. Plane 1 is kept in TCP only, where it is written.
Planes samplePlanes(const Box& box, const ConversionSettings& settings, const PixelSource& pixels,
                    ProgressDisplay& progress) {
    const BlockSize size = blockSize(box.width, box.height, 0);
    Planes planes;
    planes.width = box.width;
    planes.height = box.height;
    planes.plane0.assign(static_cast<std::size_t>(size.bytesPerPlane), 0);
    if (settings.ColorMode != 0) {
        planes.plane1.assign(static_cast<std::size_t>(size.bytesPerPlane), 0);
    }
    std::optional<CellLevels> cellLevels;
    std::vector<std::int32_t> colors;
    if (!settings.preparation.isDefault()) {
        cellLevels.emplace(settings.preparation, settings.ColorMode == 0 ? 0 : 1, box.width);
    } else {
        colors.resize(static_cast<std::size_t>(box.width));
    }
    const std::int64_t zoom = settings.Zoom;
    const auto band = [&](std::int64_t i, int rows) {
        if (cellLevels) {
            prepareBand(planes, box, i, rows, zoom, pixels, *cellLevels);
        } else {
            sampleBand(planes, box, i, rows, zoom, pixels, colors);
        }
    };
    const std::int64_t F = size.bands - 1;
    for (std::int64_t i = 0; i < F; ++i) {
        progress.setProgressValue(static_cast<float>(static_cast<double>(i) / static_cast<double>(F) * 20.0));
        band(i, 8);
    }
    progress.setProgressValue(20.0F);
    band(F, static_cast<int>((box.height - 1) % 8 + 1));
    return planes;
}

// The mask as a picture the plain conversion reads: black where the mask's bit is set, white
// elsewhere, so the mask block is that picture's one-plane block.
class MaskPixels final : public PixelSource {
public:
    MaskPixels(const PixelSource& pixels, MaskPolarity polarity) : pixels_(pixels), polarity_(polarity) {}
    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override {
        return maskBit(pixels_.colorWithAlphaAt(x, y), polarity_) ? 0x000000 : 0xFFFFFF;
    }
    void rowAt(std::int32_t x, std::int32_t y, std::int32_t step, std::size_t count, std::int32_t* out) const override {
        // The colours with alpha go where their mask colours then stand: both are 32-bit.
        auto* colors = reinterpret_cast<std::uint32_t*>(out);
        pixels_.rowWithAlphaAt(x, y, step, count, colors);
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = maskBit(colors[i], polarity_) ? 0x000000 : 0xFFFFFF;
        }
    }

private:
    const PixelSource& pixels_;
    MaskPolarity polarity_;
};

// One block's text without the blank line after it: the header and the data lines of the planes.
void blockText(const Box& box, const ConversionSettings& settings, const PixelSource& pixels, ProgressDisplay& progress,
               TextOut& out) {
    const Dialect& dialect = dialectOf(settings.Target);
    const std::int16_t ColorMode = settings.ColorMode == 0 ? 0 : 1;
    const Planes planes = samplePlanes(box, settings, pixels, progress);

    out.text() += buildHeader(settings.name, box.width - 1, box.height - 1, dialect);
    // Each value takes at most 5 characters and each line at most 9 more.
    const auto bytes = planes.plane0.size();
    out.reserve((bytes * 5 + (bytes / 8 + 1) * 9) * (ColorMode + 1) + 6);

    writePlane(out, planes.plane0, dialect.valuesPerLine[0], dialect, progress, 20.0, 80.0 - ColorMode * 40.0);
    if (ColorMode == 1) {
        out.text() += "\r\n";
        writePlane(out, planes.plane1, dialect.valuesPerLine[1], dialect, progress, 60.0, 40.0);
    }
}

} // namespace

BlockSize blockSize(std::int64_t width, std::int64_t height, std::int16_t ColorMode) {
    if (width < 0 || height < 0 || width > kMaxBlockSide || height > kMaxBlockSide) {
        throw std::length_error("block side out of range");
    }
    BlockSize size;
    size.width = width;
    size.height = height;
    size.bands = height > 0 ? (height - 1) / 8 + 1 : 0;
    size.bytesPerPlane = width * size.bands;
    size.planes = ColorMode == 0 ? 1 : 2;
    return size;
}

namespace {

// Row y of the levels the planes stand for into `out`; `plane1` null in MMP, which reads plane 0 alone.
void levelsOfPlaneRow(const std::uint8_t* plane0, const std::uint8_t* plane1, std::int64_t width, std::int64_t y,
                      std::uint8_t* out) {
    const auto band = static_cast<std::size_t>((y / 8) * width);
    const auto bit = static_cast<unsigned>(y % 8);
    const std::uint8_t* row0 = plane0 + band;
    if (plane1 != nullptr) {
        const std::uint8_t* row1 = plane1 + band;
        for (std::int64_t x = 0; x < width; ++x) {
            out[x] = static_cast<std::uint8_t>(((row1[x] >> bit) & 1U) * 2U + ((row0[x] >> bit) & 1U));
        }
    } else {
        for (std::int64_t x = 0; x < width; ++x) {
            out[x] = static_cast<std::uint8_t>(((row0[x] >> bit) & 1U) * 3U);
        }
    }
}

} // namespace

LevelImage levelsOfPlanes(const Planes& planes, std::int16_t ColorMode) {
    LevelImage image;
    image.width = planes.width;
    image.height = planes.height;
    image.levels.resize(static_cast<std::size_t>(planes.width * planes.height));
    const std::uint8_t* plane1 = ColorMode != 0 ? planes.plane1.data() : nullptr;
    for (std::int64_t y = 0; y < planes.height; ++y) {
        levelsOfPlaneRow(planes.plane0.data(), plane1, planes.width, y, image.levels.data() + y * planes.width);
    }
    return image;
}

namespace {

// The box between the corners of `sel`, in any order; empty when they share a column or a row.
Box boxBetween(const Selection& sel) {
    Box box;
    box.left = std::min(sel.StartX, sel.EndX);
    box.top = std::min(sel.StartY, sel.EndY);
    box.width = std::int64_t{std::max(sel.StartX, sel.EndX)} - box.left;
    box.height = std::int64_t{std::max(sel.StartY, sel.EndY)} - box.top;
    return box;
}

// Row y of the box's covered cells into `out`, its colours read into `colors` (the box's width).
void coveredRow(const Box& box, const PixelSource& pixels, std::int16_t Zoom, std::int64_t y, std::uint8_t* out,
                std::vector<std::uint32_t>& colors) {
    const auto py = static_cast<std::int32_t>((box.top + y) * Zoom + 2);
    pixels.rowWithAlphaAt(static_cast<std::int32_t>(box.left * Zoom + 2), py, Zoom, colors.size(), colors.data());
    for (std::int64_t x = 0; x < box.width; ++x) {
        out[x] = isOpaque(colors[static_cast<std::size_t>(x)]) ? 1 : 0;
    }
}

} // namespace

LevelImage coveredCells(const Selection& sel, const PixelSource& pixels, std::int16_t Zoom) {
    const Box box = boxBetween(sel);
    LevelImage image;
    image.width = box.width;
    image.height = box.height;
    image.levels.resize(static_cast<std::size_t>(image.width * image.height));
    std::vector<std::uint32_t> colors(static_cast<std::size_t>(image.width));
    for (std::int64_t y = 0; y < image.height; ++y) {
        coveredRow(box, pixels, Zoom, y, image.levels.data() + y * image.width, colors);
    }
    return image;
}

LevelImage deviceLevels(const Selection& sel, const ConversionSettings& settings, const PixelSource& pixels) {
    const Box box = boxBetween(sel);
    if (box.width == 0 || box.height == 0) {
        return LevelImage{};
    }
    NoProgress quiet;
    return levelsOfPlanes(samplePlanes(box, settings, pixels, quiet), settings.ColorMode);
}

BoxLevelRows::BoxLevelRows(const Selection& sel, const ConversionSettings& settings, const PixelSource& pixels,
                           bool masked)
    : pixels_(pixels), Zoom_(settings.Zoom), twoPlanes_(settings.ColorMode != 0), masked_(masked) {
    const Box box = boxBetween(sel);
    left_ = box.left;
    top_ = box.top;
    if (box.width == 0 || box.height == 0) {
        return;
    }
    width_ = box.width;
    height_ = box.height;
    NoProgress quiet;
    Planes planes = samplePlanes(box, settings, pixels, quiet);
    plane0_ = std::move(planes.plane0);
    plane1_ = std::move(planes.plane1);
}

void BoxLevelRows::row(std::int64_t y, std::uint8_t* levels, std::uint8_t* covered) {
    levelsOfPlaneRow(plane0_.data(), twoPlanes_ ? plane1_.data() : nullptr, width_, y, levels);
    if (masked_) {
        colors_.resize(static_cast<std::size_t>(width_));
        coveredRow(Box{left_, top_, width_, height_}, pixels_, Zoom_, y, covered, colors_);
    }
}

void LevelImageRows::row(std::int64_t y, std::uint8_t* levels, std::uint8_t* covered) {
    const auto from = static_cast<std::ptrdiff_t>(y * levels_.width);
    std::copy_n(levels_.levels.begin() + from, levels_.width, levels);
    if (covered_ != nullptr) {
        std::copy_n(covered_->levels.begin() + from, levels_.width, covered);
    }
}

void change(Selection& sel, const ConversionSettings& settings, const PixelSource& pixels, ProgressDisplay& progress,
            ResultSink& sink) {
    if (sel.StartX == -1 || sel.SelState != 1) {
        return;
    }
    if (sel.EndX < sel.StartX) {
        std::swap(sel.StartX, sel.EndX);
    }
    if (sel.EndY < sel.StartY) {
        std::swap(sel.StartY, sel.EndY);
    }
    // Wide arithmetic: corners at both ends of the 16-bit range give sizes up to 65535.
    const std::int64_t XMax = std::int64_t{sel.EndX} - sel.StartX - 1;
    const std::int64_t YMax = std::int64_t{sel.EndY} - sel.StartY - 1;
    if (XMax < 0 || YMax < 0) {
        return;
    }
    progress.setProgressMaximum(100);
    progress.setProgressValue(0.0F);
    progress.showProgress();

    const Box box{sel.StartX, sel.StartY, XMax + 1, YMax + 1};
    TextOut out(sink);
    blockText(box, settings, pixels, progress, out);
    if (settings.mask != MaskPolarity::None) {
        ConversionSettings maskSettings;
        maskSettings.Zoom = settings.Zoom;
        maskSettings.Target = settings.Target;
        maskSettings.name = maskLabel(settings.name);
        NoProgress quiet; // the bar has run its course over the data block
        out.text() += "\r\n\r\n";
        blockText(box, maskSettings, MaskPixels(pixels, settings.mask), quiet, out);
    }

    out.text() += "\r\n\r\n";
    out.finish();
    progress.hideProgress();
    sink.showResult();
}

std::string tableText(const std::string& label, const std::vector<std::uint8_t>& bytes, std::int16_t Target) {
    const Dialect& dialect = dialectOf(Target);
    KeptText kept;
    TextOut out(kept);
    out.text() = label + ":";
    NoProgress quiet;
    writePlane(out, bytes, dialect.valuesPerLine[0], dialect, quiet, 0.0, 0.0);
    out.text() += "\r\n\r\n";
    out.finish();
    return std::move(kept.text);
}

} // namespace trimconv
