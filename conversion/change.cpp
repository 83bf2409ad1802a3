#include "change.h"

#include "bit_planes.h"
#include "cell_levels.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace trimconv {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr const char* kDirective[2] = {"\t.byte\t", "\tdb\t"};

// Same text as BinHex for a byte value, appended without a temporary string.
void appendByte(std::string& out, std::uint8_t value, std::int16_t Target) {
    if (Target == 0) {
        const char text[4] = {'0', 'x', kHexDigits[value >> 4], kHexDigits[value & 15]};
        out.append(text, 4);
    } else {
        const char text[4] = {'0', kHexDigits[value >> 4], kHexDigits[value & 15], 'h'};
        out.append(text, 4);
    }
}

// Decimal with sign space: one space before a value >= 0, a minus sign before a negative one.
std::string signSpaceDecimal(std::int64_t value) {
    return (value >= 0 ? " " : "") + std::to_string(value);
}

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

// The start of the block: label and size lines for the target, without a final line end.
std::string buildHeader(const std::string& name, std::int64_t XMax, std::int64_t YMax, std::int16_t Target) {
    static const std::string crlf = "\r\n";
    if (Target == 0) {
        return name + ":" + crlf + kDirective[0] + BinHex(static_cast<std::int32_t>(XMax), 0) + "," +
               BinHex(static_cast<std::int32_t>(YMax), 0);
    }
    const std::string w = signSpaceDecimal(XMax + 1);
    const std::string h = signSpaceDecimal(YMax + 1);
    return "external\t" + name + "\t; Xsize =" + w + "  Ysize =" + h + crlf + //
           name + "_w\tequ\t" + w + crlf +                                    //
           name + "_h\tequ\t" + h + crlf +                                    //
           name + ":";
}

// Appends the data lines of one plane, `valuesPerLine` values a line. Before byte j the progress
// value is set to progressBase + j / LastIndex * progressSpan (progressBase when LastIndex is 0).
void writePlane(std::string& Src, const std::vector<std::uint8_t>& plane, int valuesPerLine, std::int16_t Target,
                ProgressDisplay& progress, double progressBase, double progressSpan) {
    const auto count = static_cast<std::int64_t>(plane.size());
    const std::int64_t lastIndex = count - 1;
    const char* directive = kDirective[Target == 0 ? 0 : 1];
    int column = 0;
    for (std::int64_t j = 0; j < count; ++j) {
        progress.setProgressValue(static_cast<float>(progressBase + progressFraction(j, lastIndex) * progressSpan));
        if (column == 0) {
            Src += "\r\n";
            Src += directive;
        } else {
            Src += ',';
        }
        appendByte(Src, plane[static_cast<std::size_t>(j)], Target);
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

// Fills the `rows` top rows of band `band` for every column.
void sampleBand(Planes& planes, const Box& box, std::int64_t band, int rows, std::int64_t zoom,
                const PixelSource& pixels) {
    for (std::int64_t j = 0; j < box.width; ++j) {
        const auto f = static_cast<std::size_t>(band * box.width + j);
        unsigned bits0 = 0;
        unsigned bits1 = 0;
        const auto x = static_cast<std::int32_t>((box.left + j) * zoom + 2);
        for (int k = 0; k < rows; ++k) {
            const auto y = static_cast<std::int32_t>((box.top + band * 8 + k) * zoom + 2);
            const unsigned bits = darknessBits(pixels.colorAt(x, y));
            bits0 |= (bits & 1U) << k;
            bits1 |= ((bits >> 1) & 1U) << k;
        }
        planes.plane0[f] = static_cast<std::uint8_t>(bits0);
        planes.plane1[f] = static_cast<std::uint8_t>(bits1);
    }
}

// Fills the `rows` top rows of band `band` through the preparation step, row by row, since error
// diffusion runs along the rows.
void prepareBand(Planes& planes, const Box& box, std::int64_t band, int rows, std::int64_t zoom,
                 const PixelSource& pixels, CellLevels& cellLevels) {
    std::vector<std::uint32_t> colors(static_cast<std::size_t>(box.width));
    std::vector<std::uint8_t> levels(static_cast<std::size_t>(box.width));
    std::uint8_t* plane0 = planes.plane0.data() + band * box.width;
    std::uint8_t* plane1 = planes.plane1.data() + band * box.width;
    for (int k = 0; k < rows; ++k) {
        const auto y = static_cast<std::int32_t>((box.top + band * 8 + k) * zoom + 2);
        pixels.rowWithAlphaAt(static_cast<std::int32_t>(box.left * zoom + 2), y, static_cast<std::int32_t>(zoom),
                              colors.size(), colors.data());
        cellLevels.nextRow(colors.data(), levels.data());
        for (std::int64_t j = 0; j < box.width; ++j) {
            const unsigned level = levels[static_cast<std::size_t>(j)];
            plane0[j] = static_cast<std::uint8_t>(plane0[j] | ((level & 1U) << k));
            plane1[j] = static_cast<std::uint8_t>(plane1[j] | ((level >> 1) << k));
        }
    }
}

// The one place that reads a box's colours: one read per cell, full bands first. Without a
// preparation each band is read column by column and its colours are quantized as they come;
// with one, row by row through the preparation step. The bar runs from 0 to 20 over the full bands
// and stands at 20 for the last one.
Planes samplePlanes(const Box& box, const ConversionSettings& settings, const PixelSource& pixels,
                    ProgressDisplay& progress) {
    const BlockSize size = blockSize(box.width, box.height, 0);
    Planes planes;
    planes.width = box.width;
    planes.height = box.height;
    planes.plane0.assign(static_cast<std::size_t>(size.bytesPerPlane), 0);
    planes.plane1.assign(static_cast<std::size_t>(size.bytesPerPlane), 0);
    std::optional<CellLevels> cellLevels;
    if (!settings.preparation.isDefault()) {
        cellLevels.emplace(settings.preparation, settings.ColorMode == 0 ? 0 : 1, box.width);
    }
    const std::int64_t zoom = settings.Zoom;
    const auto band = [&](std::int64_t i, int rows) {
        if (cellLevels) {
            prepareBand(planes, box, i, rows, zoom, pixels, *cellLevels);
        } else {
            sampleBand(planes, box, i, rows, zoom, pixels);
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

private:
    const PixelSource& pixels_;
    MaskPolarity polarity_;
};

// One block's text without the blank line after it: the header and the data lines of the planes.
std::string blockText(const Box& box, const ConversionSettings& settings, const PixelSource& pixels,
                      ProgressDisplay& progress) {
    const std::int16_t Target = settings.Target == 0 ? 0 : 1;
    const std::int16_t ColorMode = settings.ColorMode == 0 ? 0 : 1;
    Planes planes = samplePlanes(box, settings, pixels, progress);

    std::string Src = buildHeader(settings.name, box.width - 1, box.height - 1, Target);
    // Each value takes at most 5 characters and each line at most 9 more.
    const auto bytes = planes.plane0.size();
    Src.reserve(Src.size() + (bytes * 5 + (bytes / 8 + 1) * 9) * (ColorMode + 1) + 6);

    writePlane(Src, planes.plane0, 8 * (Target + 1), Target, progress, 20.0, 80.0 - ColorMode * 40.0);
    if (ColorMode == 1) {
        Src += "\r\n";
        writePlane(Src, planes.plane1, 8, Target, progress, 60.0, 40.0);
    }
    return Src;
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

LevelImage levelsOfPlanes(const Planes& planes, std::int16_t ColorMode) {
    LevelImage image;
    image.width = planes.width;
    image.height = planes.height;
    image.levels.resize(static_cast<std::size_t>(planes.width * planes.height));
    const bool twoPlanes = ColorMode != 0;
    std::uint8_t* out = image.levels.data();
    for (std::int64_t y = 0; y < planes.height; ++y) {
        const std::size_t band = static_cast<std::size_t>((y / 8) * planes.width);
        const unsigned bit = static_cast<unsigned>(y % 8);
        const std::uint8_t* row0 = planes.plane0.data() + band;
        if (twoPlanes) {
            const std::uint8_t* row1 = planes.plane1.data() + band;
            for (std::int64_t x = 0; x < planes.width; ++x) {
                *out++ = static_cast<std::uint8_t>(((row1[x] >> bit) & 1U) * 2U + ((row0[x] >> bit) & 1U));
            }
        } else {
            for (std::int64_t x = 0; x < planes.width; ++x) {
                *out++ = static_cast<std::uint8_t>(((row0[x] >> bit) & 1U) * 3U);
            }
        }
    }
    return image;
}

LevelImage coveredCells(const Selection& sel, const PixelSource& pixels, std::int16_t Zoom) {
    LevelImage image;
    const std::int64_t left = std::min(sel.StartX, sel.EndX);
    const std::int64_t top = std::min(sel.StartY, sel.EndY);
    image.width = std::int64_t{std::max(sel.StartX, sel.EndX)} - left;
    image.height = std::int64_t{std::max(sel.StartY, sel.EndY)} - top;
    image.levels.resize(static_cast<std::size_t>(image.width * image.height));
    std::uint8_t* out = image.levels.data();
    for (std::int64_t y = 0; y < image.height; ++y) {
        const auto py = static_cast<std::int32_t>((top + y) * Zoom + 2);
        for (std::int64_t x = 0; x < image.width; ++x) {
            *out++ = isOpaque(pixels.colorWithAlphaAt(static_cast<std::int32_t>((left + x) * Zoom + 2), py)) ? 1 : 0;
        }
    }
    return image;
}

LevelImage deviceLevels(const Selection& sel, const ConversionSettings& settings, const PixelSource& pixels) {
    Box box;
    box.left = std::min(sel.StartX, sel.EndX);
    box.top = std::min(sel.StartY, sel.EndY);
    box.width = std::int64_t{std::max(sel.StartX, sel.EndX)} - box.left;
    box.height = std::int64_t{std::max(sel.StartY, sel.EndY)} - box.top;
    if (box.width == 0 || box.height == 0) {
        return LevelImage{};
    }
    NoProgress quiet;
    return levelsOfPlanes(samplePlanes(box, settings, pixels, quiet), settings.ColorMode);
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
    std::string Src = blockText(box, settings, pixels, progress);
    if (settings.mask != MaskPolarity::None) {
        ConversionSettings maskSettings;
        maskSettings.Zoom = settings.Zoom;
        maskSettings.Target = settings.Target;
        maskSettings.name = maskLabel(settings.name);
        NoProgress quiet; // the bar has run its course over the data block
        Src += "\r\n\r\n";
        Src += blockText(box, maskSettings, MaskPixels(pixels, settings.mask), quiet);
    }

    Src += "\r\n\r\n";
    sink.appendResult(std::move(Src));
    progress.hideProgress();
    sink.showResult();
}

} // namespace trimconv
