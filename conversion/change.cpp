#include "change.h"

#include <algorithm>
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

void writePlane(std::string& Src, const std::vector<std::uint8_t>& plane, int valuesPerLine, std::int16_t Target,
                ProgressDisplay* progress, double progressBase, double progressSpan) {
    const auto count = static_cast<std::int64_t>(plane.size());
    const std::int64_t lastIndex = count - 1;
    const char* directive = kDirective[Target == 0 ? 0 : 1];
    int column = 0;
    for (std::int64_t j = 0; j < count; ++j) {
        if (progress != nullptr) {
            progress->setProgressValue(
                static_cast<float>(progressBase + progressFraction(j, lastIndex) * progressSpan));
        }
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

namespace {

// Fills rows firstRow .. firstRow + rows - 1 of band `band` for every column.
void sampleBand(Planes& planes, const PlaneShape& shape, std::int64_t band, int rows, std::int64_t x0, std::int64_t y0,
                std::int64_t zoom, const PixelSource& pixels) {
    for (std::int64_t j = 0; j < shape.width; ++j) {
        const auto f = static_cast<std::size_t>(band * shape.width + j);
        unsigned bits0 = 0;
        unsigned bits1 = 0;
        const auto x = static_cast<std::int32_t>((x0 + j) * zoom + 2);
        for (int k = 0; k < rows; ++k) {
            const auto y = static_cast<std::int32_t>((y0 + band * 8 + k) * zoom + 2);
            const unsigned bits = darknessBits(pixels.colorAt(x, y));
            bits0 |= (bits & 1U) << k;
            bits1 |= ((bits >> 1) & 1U) << k;
        }
        planes.plane0[f] = static_cast<std::uint8_t>(bits0);
        planes.plane1[f] = static_cast<std::uint8_t>(bits1);
    }
}

} // namespace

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
    const PlaneShape shape{XMax + 1, YMax + 1};
    const std::int64_t F = shape.fullBands();
    const std::int64_t zoom = settings.Zoom;
    const std::int16_t Target = settings.Target == 0 ? 0 : 1;
    const std::int16_t ColorMode = settings.ColorMode == 0 ? 0 : 1;

    progress.setProgressMaximum(100);
    progress.setProgressValue(0.0F);
    progress.showProgress();

    Planes planes;
    planes.plane0.assign(static_cast<std::size_t>(shape.bytes()), 0);
    planes.plane1.assign(static_cast<std::size_t>(shape.bytes()), 0);

    for (std::int64_t i = 0; i < F; ++i) {
        progress.setProgressValue(static_cast<float>(static_cast<double>(i) / static_cast<double>(F) * 20.0));
        sampleBand(planes, shape, i, 8, sel.StartX, sel.StartY, zoom, pixels);
    }
    progress.setProgressValue(20.0F);
    sampleBand(planes, shape, F, static_cast<int>(YMax % 8 + 1), sel.StartX, sel.StartY, zoom, pixels);

    std::string Src = buildHeader(settings.name, XMax, YMax, Target);
    // Each value takes at most 5 characters and each line at most 9 more.
    const auto bytes = static_cast<std::size_t>(shape.bytes());
    Src.reserve(Src.size() + (bytes * 5 + (bytes / 8 + 1) * 9) * (ColorMode + 1) + 6);

    writePlane(Src, planes.plane0, 8 * (Target + 1), Target, &progress, 20.0, 80.0 - ColorMode * 40.0);
    if (ColorMode == 1) {
        Src += "\r\n";
        writePlane(Src, planes.plane1, 8, Target, &progress, 60.0, 40.0);
    }
    planes = Planes{};

    // The block usually starts an empty result window: take it over instead of copying it.
    std::string text = sink.resultText();
    if (text.empty()) {
        text = std::move(Src);
    } else {
        text += Src;
        Src = std::string{};
    }
    text += "\r\n\r\n";
    sink.setResultText(std::move(text));
    progress.hideProgress();
    sink.showResult();
}

} // namespace trimconv
