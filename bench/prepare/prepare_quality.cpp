// How close the prepared device picture comes to what a viewer sees in the source, against
// ImageMagick's best dithers, on pictures made here; whether flat greys keep their light; and what
// Floyd-Steinberg costs on a 4096 x 4096 box. Prints every figure and whether each target is met.
//
//   prepare_quality [CONVERT [PHOTO...]]
//
// CONVERT: ImageMagick's convert (default /usr/bin/convert). Each PHOTO (any file convert reads) is
// measured after the pictures made here, against the same targets: a held-out picture that no
// choice in the engine was tuned on.
#include "change.h"
#include "preparation.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using trimconv::Dither;
using trimconv::Preparation;
using trimconv::Tone;

// Magnification of PictureView: each picture pixel covers a kZoom x kZoom block of view
// coordinates, so view column x reads pixel x / kZoom.
constexpr int kZoom = 4;

// Standard sRGB decoding from a 0..1 encoded value to linear light; below 0.04045 the curve is the
// straight segment, so 0.02 gives about 0.00155.
double decodeSrgb(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int encodeSrgb(double v) {
    v = std::clamp(v, 0.0, 1.0);
    return static_cast<int>(std::lround((v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055) * 255));
}

// A picture in opaque sRGB, one 0xAABBGGRR a pixel.
struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // Row-major lookup with no bounds check; callers keep x and y inside width and height.
    [[nodiscard]] std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

std::uint32_t rgb(double r, double g, double b) { // components in linear light, 0..1
    // Red goes in the low byte, green in the next and blue in the third, with alpha fixed at 0xFF,
    // matching the layout Picture documents.
    return 0xFF000000U | static_cast<std::uint32_t>(encodeSrgb(r)) | static_cast<std::uint32_t>(encodeSrgb(g)) << 8 |
           static_cast<std::uint32_t>(encodeSrgb(b)) << 16;
}

// Renders f (linear RGB of a point, in pixel units) with 4 x 4 samples a pixel, so edges are smooth.
Picture render(const std::string& name, int width, int height,
               const std::function<std::array<double, 3>(double, double)>& f) {
    // Pixels are appended row by row after the name and size are set, so their count ends at width
    // times height, which at() relies on.
    Picture p{name, width, height, {}};
    p.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::array<double, 3> sum{};
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at the centres of a 4 x 4 grid inside the pixel (offsets 0.125,
                    // 0.375, 0.625, 0.875). Averaging is done in linear light, and the sum is
                    // encoded once.
                    const auto c = f(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
                    for (int i = 0; i < 3; ++i) {
                        sum[static_cast<std::size_t>(i)] += c[static_cast<std::size_t>(i)] / 16;
                    }
                }
            }
            p.pixels.push_back(rgb(sum[0], sum[1], sum[2]));
        }
    }
    return p;
}

// Each channel is a trapezoid over the hue circle. For h = 0, channel(0) gives |0 - 3| - 1 = 2,
// clamped to 1, while offsets 4 and 2 give 0, so the result is pure red. The trapezoid values are
// taken as sRGB and decoded to linear light.
std::array<double, 3> hue(double h) { // h in 0..1, full saturation, linear light
    const auto channel = [h](double offset) {
        const double d = std::fabs(std::fmod(h * 6 + offset, 6.0) - 3);
        return std::clamp(d - 1, 0.0, 1.0);
    };
    return {decodeSrgb(channel(0)), decodeSrgb(channel(4)), decodeSrgb(channel(2))};
}

// Grey, colour and radial ramps, smooth in sRGB as an artist draws them.
Picture gradients() {
    // Three bands run down the picture. Below y = 60 is a grey ramp even in sRGB across the width.
    // From 60 to 120, full hues fade toward sRGB mid grey. Below 120, the left half holds a
    // two-channel ramp and the right half a warm radial falloff.
    return render("gradients", 320, 240, [](double x, double y) -> std::array<double, 3> {
        const double u = x / 320;
        if (y < 60) {
            const double g = decodeSrgb(u);
            return {g, g, g};
        }
        if (y < 120) {
            const auto c = hue(u);
            const double fade = (y - 60) / 60;
            return {c[0] * (1 - fade) + fade * decodeSrgb(0.5), c[1] * (1 - fade) + fade * decodeSrgb(0.5),
                    c[2] * (1 - fade) + fade * decodeSrgb(0.5)};
        }
        if (x < 160) {
            // u * 2 spans 0..1 over the left half, and (y - 120) / 120 spans 0..1 down the lower
            // band.
            return {decodeSrgb(u * 2), decodeSrgb((y - 120) / 120), decodeSrgb(0.3)};
        }
        // r reaches 1 at 85 pixels from the centre (240, 180); beyond that the light is clamped to
        // black.
        const double r = std::hypot(x - 240, y - 180) / 85;
        const double g = decodeSrgb(std::clamp(1 - r, 0.0, 1.0));
        return {g, g * 0.9, g * 0.6};
    });
}

// Sky, ground and three spheres lit from the upper left, with soft shadows.
Picture scene() {
    struct Ball {
        double x, y, r;
        std::array<double, 3> color;
    };
    // Balls are tested in this order and the first hit returns, so an earlier ball covers a later
    // one where they overlap.
    const std::array<Ball, 3> balls{
        {{90, 150, 50, {0.8, 0.1, 0.05}}, {200, 130, 65, {0.1, 0.5, 0.15}}, {280, 175, 30, {0.15, 0.2, 0.8}}}};
    const std::array<double, 3> light{-0.5, -0.6, 0.62};
    return render("shaded scene", 320, 240, [&](double x, double y) -> std::array<double, 3> {
        for (const Ball& b : balls) {
            const double dx = (x - b.x) / b.r;
            const double dy = (y - b.y) / b.r;
            const double d2 = dx * dx + dy * dy;
            if (d2 < 1) {
                // dz is the height of the unit sphere's surface above the point, so (dx, dy, dz)
                // is the surface normal that is dotted with the light direction.
                const double dz = std::sqrt(1 - d2);
                const double lambert = std::max(0.0, dx * light[0] + dy * light[1] + dz * light[2]);
                // Raising lambert to the 40th power keeps the highlight small: lambert 0.9 gives
                // about 0.015 before the 0.6 scale.
                const double specular = std::pow(std::max(0.0, lambert), 40) * 0.6;
                return {b.color[0] * (0.08 + 0.9 * lambert) + specular, b.color[1] * (0.08 + 0.9 * lambert) + specular,
                        b.color[2] * (0.08 + 0.9 * lambert) + specular};
            }
        }
        // The sky brightens toward the horizon at y = 120; points below it fall through to the
        // shadowed ground.
        if (y < 120) {
            const double t = y / 120;
            return {0.2 + 0.5 * t, 0.35 + 0.45 * t, 0.8 + 0.15 * t};
        }
        double shade = 1;
        for (const Ball& b : balls) {
            // Each shadow is an ellipse centred down and to the right of its ball, 1.1 radii wide
            // and 0.35 radii tall. At its centre the factor is 1 - 0.7 = 0.3, and the factors of
            // all three balls multiply.
            const double sx = (x - b.x - 0.6 * b.r) / (b.r * 1.1);
            const double sy = (y - b.y - 0.9 * b.r) / (b.r * 0.35);
            shade *= 1 - 0.7 * std::exp(-2.5 * (sx * sx + sy * sy));
        }
        const double t = (y - 120) / 120;
        return {(0.35 + 0.2 * t) * shade, (0.28 + 0.15 * t) * shade, (0.15 + 0.05 * t) * shade};
    });
}

// Letters of a 5 x 7 font, enough for the words drawn below.
const char* glyph(char c) {
    // Each string holds 35 characters, read by inText as row * 5 + column over seven rows of five.
    // Any character not listed, space included, gets nullptr and draws nothing.
    switch (c) {
    case 'T':
        return "11111001000010000100001000010000100";
    case 'R':
        return "11110100011000111110101001001010001";
    case 'I':
        return "01110001000010000100001000010001110";
    case 'M':
        return "10001110111010110101100011000110001";
    case 'C':
        return "01110100011000010000100001000101110";
    case 'O':
        return "01110100011000110001100011000101110";
    case 'N':
        return "10001110011010110011100011000110001";
    case 'V':
        return "10001100011000110001100010101000100";
    case 'E':
        return "11111100001000011110100001000011111";
    case 'D':
        return "11100100101000110001100011001011100";
    case '2':
        return "01110100010000100010001000100011111";
    case '0':
        return "01110100011001110101110011000101110";
    case '6':
        return "00110010001000011110100011000101110";
    case 'H':
        return "10001100011000111111100011000110001";
    default:
        return nullptr;
    }
}

// scale is the size in pixels of one font cell. Each character takes six columns, five of glyph
// and one blank, and seven rows. For col 13 the character is text[2] and the glyph column is 1,
// while col 11 falls in the blank gap.
bool inText(const std::string& text, double x0, double y0, double scale, double x, double y) {
    const int col = static_cast<int>(std::floor((x - x0) / scale));
    const int row = static_cast<int>(std::floor((y - y0) / scale));
    if (col < 0 || row < 0 || row >= 7 || col >= static_cast<int>(text.size()) * 6) {
        return false;
    }
    const char* g = glyph(text[static_cast<std::size_t>(col / 6)]);
    return g != nullptr && col % 6 < 5 && g[row * 5 + col % 6] == '1';
}

// Text at uneven scales, a ring, discs and thin slanted bars in colour on a pale ground.
Picture textAndShapes() {
    return render("text and shapes", 320, 240, [](double x, double y) -> std::array<double, 3> {
        // The tests run in order and the first match wins, so text lies over the ring, disc, bars
        // and ellipse, and the pale ground shows only where nothing else does. Uneven origins and
        // scales put letter edges between pixels.
        if (inText("TRIMCONV", 12.3, 10.6, 4.7, x, y)) {
            return {0.02, 0.05, 0.4};
        }
        if (inText("DEVICE 2026", 20.5, 52.2, 2.35, x, y)) {
            return {0.6, 0.05, 0.02};
        }
        if (inText("MONOCHROME", 30.1, 80.4, 1.6, x, y)) {
            return {0.0, 0.0, 0.0};
        }
        // The ring (radius 38 to 45) and the disc (radius below 22) share the centre (80, 170).
        const double ring = std::hypot(x - 80, y - 170);
        if (ring > 38 && ring < 45) {
            return {0.9, 0.5, 0.02};
        }
        if (std::hypot(x - 80, y - 170) < 22) {
            return {0.05, 0.4, 0.1};
        }
        for (int i = 0; i < 6; ++i) {
            // d measures the point across a bar slanted along the direction (0.34, 0.94). Bar i
            // starts 24 pixels further right and reaches 1.2 + 0.5 i to each side, limited to y
            // between 120 and 230.
            const double d = (x - 160 - i * 24) * 0.94 - (y - 120) * 0.34;
            if (std::fabs(d) < 1.2 + i * 0.5 && y > 120 && y < 230) {
                return {0.02, 0.1 + 0.1 * i, 0.5};
            }
        }
        // Dividing the x offset by 1.6 stretches the disc into an ellipse 1.6 times as wide as it
        // is tall.
        if (std::hypot((x - 270) / 1.6, y - 60) < 30) {
            return {0.75, 0.7, 0.05};
        }
        return {0.85, 0.82, 0.72};
    });
}

// A photo as convert writes it in 8-bit sRGB; an empty picture when it cannot.
Picture photo(const std::string& convert, const std::string& dir, const std::string& path) {
    // convert writes into this fixed file in dir, which is read back and then deleted.
    const std::string ppm = dir + "/photo.ppm";
    const std::string command = convert + " '" + path + "' -alpha off -colorspace sRGB -depth 8 'ppm:" + ppm + "'";
    // The name is the text after the last '/'. A path with no '/' gives npos + 1, which is 0, so
    // the whole path becomes the name.
    Picture p{path.substr(path.find_last_of('/') + 1), 0, 0, {}};
    if (std::system(command.c_str()) != 0) {
        std::cerr << "failed: " << command << "\n";
        return p;
    }
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> p.width >> p.height >> max;
    // Skips the single whitespace byte that ends a binary PPM header, so the read starts at the
    // pixel bytes.
    in.get();
    std::vector<unsigned char> bytes(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 3);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::remove(ppm.c_str());
    // Any failure yields a picture with no pixels, which main takes as a reason to stop. The 32767
    // cap keeps the size within the int16_t fields that wholeBox fills.
    if (magic != "P6" || max != 255 || !in || p.width > 32767 || p.height > 32767) {
        std::cerr << "unreadable picture from: " << command << "\n";
        return {p.name, 0, 0, {}};
    }
    // Three bytes per pixel, in R, G, B order, become the same packed layout that rgb produces.
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        p.pixels.push_back(0xFF000000U | bytes[i] | static_cast<std::uint32_t>(bytes[i + 1]) << 8 |
                           static_cast<std::uint32_t>(bytes[i + 2]) << 16);
    }
    return p;
}

// The picture as a view magnified kZoom times, as the engine reads a window's view.
class PictureView final : public trimconv::PixelSource {
public:
    explicit PictureView(const Picture& picture) : p_(picture) {}
    // A pixel of zero alpha, which includes every point outside the view, reads as -1. Any other
    // pixel returns its low 24 bits with alpha dropped.
    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override {
        const std::uint32_t c = colorWithAlphaAt(x, y);
        return c >> 24 == 0 ? -1 : static_cast<std::int32_t>(c & 0x00FFFFFFU);
    }
    [[nodiscard]] std::uint32_t colorWithAlphaAt(std::int32_t x, std::int32_t y) const override {
        // Bounds are checked in view coordinates, which are kZoom times the picture's size.
        if (x < 0 || y < 0 || x >= p_.width * kZoom || y >= p_.height * kZoom) {
            return 0x00FFFFFFU;
        }
        return p_.at(x / kZoom, y / kZoom);
    }
    // As a window's view reads a row of its image: the bounds once, then straight along the line.
    void rowWithAlphaAt(std::int32_t x, std::int32_t y, std::int32_t step, std::size_t count,
                        std::uint32_t* out) const override {
        // The last x the row reads, worked out in 64 bits so that step times count cannot
        // overflow.
        const std::int64_t last = x + static_cast<std::int64_t>(step) * (static_cast<std::int64_t>(count) - 1);
        // The fast path holds only when one step moves exactly one picture pixel and the whole row
        // lies inside the picture. Any other stride, or a row that reaches outside, goes to the
        // base reader.
        if (step != kZoom || x < 0 || y < 0 || y >= p_.height * kZoom || last >= p_.width * kZoom) {
            PixelSource::rowWithAlphaAt(x, y, step, count, out);
            return;
        }
        const std::uint32_t* line =
            &p_.pixels[static_cast<std::size_t>(y / kZoom) * static_cast<std::size_t>(p_.width)];
        // With step equal to kZoom, successive reads are consecutive picture pixels. For x = 8 and
        // count 3, pixels 2, 3 and 4 of the row are copied, the same values colorWithAlphaAt gives
        // at 8, 12 and 16.
        std::copy(line + x / kZoom, line + x / kZoom + count, out);
    }

private:
    // Held by reference, so the Picture must outlive the view.
    const Picture& p_;
};

// The same view without its row reader, as a source that reads only point by point.
class PointByPoint final : public trimconv::PixelSource {
public:
    // view must outlive this wrapper. Only the two point readers are forwarded, so a row request
    // goes through PixelSource's own rowWithAlphaAt instead of the view's copying one.
    explicit PointByPoint(const trimconv::PixelSource& view) : view_(view) {}
    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override { return view_.colorAt(x, y); }
    [[nodiscard]] std::uint32_t colorWithAlphaAt(std::int32_t x, std::int32_t y) const override {
        return view_.colorWithAlphaAt(x, y);
    }

private:
    const trimconv::PixelSource& view_;
};

// The box spans the whole picture, from (0, 0) to its width and height. The sizes are narrowed to
// int16_t, and photo rejects any picture too large for that.
trimconv::Selection wholeBox(const Picture& p) {
    trimconv::Selection sel;
    sel.StartX = 0;
    sel.StartY = 0;
    sel.EndX = static_cast<std::int16_t>(p.width);
    sel.EndY = static_cast<std::int16_t>(p.height);
    sel.SelState = 1;
    return sel;
}

using Plane = std::vector<double>;

// Luminance in linear light, as a viewer's eye adds light up.
Plane luminance(const Picture& p) {
    // Each channel is sRGB-decoded and weighted by the Rec. 709 luminance coefficients. The output
    // holds one value per pixel, in the picture's row order.
    Plane out;
    for (const std::uint32_t c : p.pixels) {
        out.push_back(0.2126 * decodeSrgb((c & 255U) / 255.0) + 0.7152 * decodeSrgb(((c >> 8) & 255U) / 255.0) +
                      0.0722 * decodeSrgb(((c >> 16) & 255U) / 255.0));
    }
    return out;
}

Plane deviceLight(const std::vector<std::uint8_t>& levels) {
    Plane out;
    for (const std::uint8_t level : levels) {
        // levelGrey's result is treated as an 8-bit sRGB grey and decoded, so both planes compared
        // in seenError are in linear light.
        out.push_back(decodeSrgb(trimconv::levelGrey(level) / 255.0));
    }
    return out;
}

// Gaussian blur of sigma 1.2 cells, edges repeated: what the eye merges at the device's distance.
Plane blur(const Plane& in, int width, int height) {
    // The radius of 4 cells covers about 3.3 sigma; weights beyond it are dropped.
    constexpr double kSigma = 1.2;
    constexpr int kRadius = 4;
    std::array<double, 2 * kRadius + 1> kernel{};
    double total = 0;
    for (int i = -kRadius; i <= kRadius; ++i) {
        kernel[static_cast<std::size_t>(i + kRadius)] = std::exp(-i * i / (2 * kSigma * kSigma));
        total += kernel[static_cast<std::size_t>(i + kRadius)];
    }
    // Normalising makes the weights sum to 1, so a flat plane comes out unchanged and the mean
    // light is kept.
    for (double& k : kernel) {
        k /= total;
    }
    const auto index = [width](int x, int y) { return static_cast<std::size_t>(y) * width + x; };
    // The blur is separable: a horizontal pass writes into across, then a vertical pass over
    // across writes into out. in must hold width times height values.
    Plane across(in.size());
    Plane out(in.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double s = 0;
            for (int i = -kRadius; i <= kRadius; ++i) {
                // Indices past an edge are clamped, so the edge pixel repeats instead of the
                // border darkening.
                s += kernel[static_cast<std::size_t>(i + kRadius)] * in[index(std::clamp(x + i, 0, width - 1), y)];
            }
            across[index(x, y)] = s;
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double s = 0;
            for (int i = -kRadius; i <= kRadius; ++i) {
                s += kernel[static_cast<std::size_t>(i + kRadius)] * across[index(x, std::clamp(y + i, 0, height - 1))];
            }
            out[index(x, y)] = s;
        }
    }
    return out;
}

// levels must hold one level per pixel, in the same row order. Both planes are blurred before
// differencing, so a fine dither pattern that averages to the source's light costs little. The
// result is the RMS difference: 0.1 if every blurred value is off by 0.1.
double seenError(const Picture& p, const std::vector<std::uint8_t>& levels) {
    const Plane a = blur(luminance(p), p.width, p.height);
    const Plane b = blur(deviceLight(levels), p.width, p.height);
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    }
    return std::sqrt(sum / static_cast<double>(a.size()));
}

// Runs the engine's device-level step over the whole picture through a PictureView. Mode 1 is
// reported as TCP and mode 0 as MMP in main.
std::vector<std::uint8_t> ours(const Picture& p, std::int16_t mode, Tone tone, Dither dither) {
    trimconv::ConversionSettings s;
    s.ColorMode = mode;
    s.preparation.tone = tone;
    s.preparation.dither = dither;
    return trimconv::deviceLevels(wholeBox(p), s, PictureView(p)).levels;
}

void writePpm(const Picture& p, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    // Binary PPM: red, green and blue bytes for each pixel, taken from the low three bytes of each
    // packed value.
    out << "P6\n" << p.width << " " << p.height << "\n255\n";
    for (const std::uint32_t c : p.pixels) {
        out.put(static_cast<char>(c & 255U))
            .put(static_cast<char>((c >> 8) & 255U))
            .put(static_cast<char>((c >> 16) & 255U));
    }
}

// Device levels of an 8-bit PGM that holds device greys (values snap to the nearest one).
std::vector<std::uint8_t> readLevels(const std::string& path, std::size_t cells) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0;
    int h = 0;
    int max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    std::vector<std::uint8_t> levels;
    // Reading stops after cells bytes. Each byte snaps to the nearest multiple of 85, counted down
    // from 3: 0 gives 3, 85 gives 2, 170 gives 1 and 255 gives 0. At the first boundary, 42 still
    // gives 3 while 43 gives 2.
    for (char c = 0; levels.size() < cells && in.get(c);) {
        levels.push_back(static_cast<std::uint8_t>(3 - (static_cast<unsigned char>(c) + 42) / 85));
    }
    // A wrong header or a short file gives an empty result, which imageMagickBest treats as
    // unreadable output.
    if (magic != "P5" || max != 255 || levels.size() != cells) {
        levels.clear();
    }
    return levels;
}

struct Best {
    // Starts at infinity so the first measured way always replaces it. If every way fails it stays
    // infinite, and main's ratio then reports the target as not met.
    double error = std::numeric_limits<double>::infinity();
    std::string how;
};

Best imageMagickBest(const std::string& convert, const std::string& dir, const std::string& input, bool diffusion,
                     std::int16_t mode, const Picture& p) {
    // Uses the remap palettes main writes: four greys for mode 1, black and white otherwise.
    // Ordered dithers take the level count instead of a palette.
    const std::string palette = dir + (mode == 1 ? "/palette4.pgm" : "/palette2.pgm");
    const std::string levels = mode == 1 ? "4" : "2";
    std::vector<std::string> ways;
    // Two colour spaces times two methods give four commands, for either kind.
    for (const char* space : {"Gray", "LinearGray"}) {
        if (diffusion) {
            for (const char* method : {"FloydSteinberg", "Riemersma"}) {
                ways.push_back(std::string("-colorspace ") + space + " -dither " + method + " -remap " + palette);
            }
        } else {
            for (const char* map : {"o8x8", "o4x4"}) {
                ways.push_back(std::string("-colorspace ") + space + " -ordered-dither " + map + "," + levels);
            }
        }
    }
    Best best;
    for (const std::string& way : ways) {
        // Every way writes the same output file, overwriting the last one; it is read back before
        // the next command runs.
        const std::string out = dir + "/out.pgm";
        const std::string command = convert + " '" + input + "' " + way + " -depth 8 'pgm:" + out + "'";
        if (std::system(command.c_str()) != 0) {
            std::cerr << "failed: " << command << "\n";
            continue;
        }
        const auto result = readLevels(out, p.pixels.size());
        if (result.empty()) {
            std::cerr << "unreadable output of: " << command << "\n";
            continue;
        }
        const double e = seenError(p, result);
        if (e < best.error) {
            // The recorded description keeps the way up to " -remap", dropping the palette path.
            // Ordered ways have no " -remap", so npos keeps them whole.
            best = {e, way.substr(0, way.find(" -remap"))};
        }
    }
    return best;
}

// Count of targets judged not met across the whole run; main prints it at the end.
int missed = 0;

void judge(const char* what, double value, double limit) {
    // A NaN value fails this comparison and so counts as not met.
    const bool met = value <= limit;
    missed += met ? 0 : 1;
    std::printf("    %-40s %6.3f  (target <= %.2f) %s\n", what, value, limit, met ? "met" : "NOT MET");
}

// For every sRGB grey 0..255, a flat 64 x 64 field is prepared in TCP mode. The mean linear light
// of its device levels is compared with the grey's own light, and the worst absolute gap over all
// 256 greys is returned, in linear light 0..1.
double flatDeviation(Dither dither, std::int16_t mode) {
    double worst = 0;
    for (int g = 0; g < 256; ++g) {
        Picture field{"flat", 64, 64,
                      std::vector<std::uint32_t>(64 * 64, 0xFF000000U | static_cast<std::uint32_t>(g) * 0x010101U)};
        double sum = 0;
        for (const std::uint8_t level : ours(field, mode, Tone::Luma, dither)) {
            sum += decodeSrgb(trimconv::levelGrey(level) / 255.0);
        }
        worst = std::max(worst, std::fabs(sum / (64 * 64) - decodeSrgb(g / 255.0)));
    }
    return worst;
}

// Processor time of this thread in milliseconds: the machine may be shared, and other programs'
// work should not count against either run.
double threadMs() {
    timespec t{};
    // CLOCK_THREAD_CPUTIME_ID counts only this thread's processor time, so time spent waiting is
    // excluded.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One conversion run of the 4096 x 4096 box into C-Bit TCP text, in milliseconds.
double runMs(const trimconv::PixelSource& view, const Preparation& preparation) {
    trimconv::ConversionSettings s;
    s.Target = 1;
    s.ColorMode = 1;
    s.preparation = preparation;
    trimconv::Selection sel;
    sel.StartX = 0;
    sel.StartY = 0;
    sel.EndX = 4096;
    sel.EndY = 4096;
    sel.SelState = 1;
    trimconv::NoProgress progress;
    trimconv::KeptText sink;
    // Only the change call is timed. The settings, the progress that reports nothing and the sink
    // that keeps the text are all built before the first clock read.
    const double start = threadMs();
    trimconv::change(sel, s, view, progress, sink);
    return threadMs() - start;
}

} // namespace

int main(int argc, char** argv) {
    // The first argument, if given, replaces the default convert; photos start at the second
    // argument.
    const std::string convert = argc > 1 ? argv[1] : "/usr/bin/convert";
    char dirTemplate[] = "/tmp/prepare_quality.XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so dirTemplate must be a writable array; dir keeps the
    // created path.
    const char* made = mkdtemp(dirTemplate);
    if (made == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = made;
    // Plain PGM palettes for -remap. The greys 0, 85, 170 and 255 match the values readLevels
    // snaps to, and 0 and 255 give only levels 3 and 0.
    std::ofstream(dir + "/palette4.pgm") << "P2\n4 1\n255\n0 85 170 255\n";
    std::ofstream(dir + "/palette2.pgm") << "P2\n2 1\n255\n0 255\n";

    std::vector<Picture> pictures{gradients(), scene(), textAndShapes()};
    for (int i = 2; i < argc; ++i) {
        pictures.push_back(photo(convert, dir, argv[i]));
        // A photo that convert cannot produce, or that reads back badly, ends the run with status
        // 1.
        if (pictures.back().pixels.empty()) {
            return 1;
        }
    }
    std::printf("Seen error: RMS of linear light, both pictures blurred by a Gaussian of sigma 1.2 cells.\n");
    for (const Picture& p : pictures) {
        // Each picture is written once, as the input that every convert command for it reads.
        const std::string input = dir + "/picture.ppm";
        writePpm(p, input);
        for (std::int16_t mode : {1, 0}) {
            const char* modeName = mode == 1 ? "TCP" : "MMP";
            const double fs = seenError(p, ours(p, mode, Tone::Luma, Dither::FloydSteinberg));
            const double ordered = seenError(p, ours(p, mode, Tone::Luma, Dither::Ordered));
            const double atkinson = seenError(p, ours(p, mode, Tone::Luma, Dither::Atkinson));
            const double none = seenError(p, ours(p, mode, Tone::Luma, Dither::None));
            // Today's rule is the red tone with no dither. It is printed beside the luma results
            // but judged against no target.
            const double today = seenError(p, ours(p, mode, Tone::Red, Dither::None));
            const Best imDiffusion = imageMagickBest(convert, dir, input, true, mode, p);
            const Best imOrdered = imageMagickBest(convert, dir, input, false, mode, p);
            std::printf("%s, %s (%d x %d)\n", p.name.c_str(), modeName, p.width, p.height);
            std::printf("    ours: floyd-steinberg %.4f, ordered %.4f, atkinson %.4f, none %.4f; today's rule %.4f\n",
                        fs, ordered, atkinson, none, today);
            std::printf("    ImageMagick best diffusion %.4f (%s), best ordered %.4f (%s)\n", imDiffusion.error,
                        imDiffusion.how.c_str(), imOrdered.error, imOrdered.how.c_str());
            // Without ImageMagick's figures there is nothing to compare with: the ratio is infinite, not met.
            const auto ratio = [](double ours, double theirs) {
                return std::isfinite(theirs) ? ours / theirs : std::numeric_limits<double>::infinity();
            };
            // Targets are stricter for mode 1 than for mode 0. The fs / none figure does not go
            // through ratio, since both sides are always measured here.
            judge("floyd-steinberg / ImageMagick diffusion", ratio(fs, imDiffusion.error), mode == 1 ? 0.6 : 1.0);
            judge("ordered / ImageMagick ordered", ratio(ordered, imOrdered.error), mode == 1 ? 0.75 : 1.05);
            judge("floyd-steinberg / none", fs / none, 0.7);
        }
    }

    std::printf("Flat 64 x 64 greys, every sRGB grey, TCP: worst distance of the mean linear light\n");
    judge("floyd-steinberg", flatDeviation(Dither::FloydSteinberg, 1), 0.02);
    judge("ordered", flatDeviation(Dither::Ordered, 1), 0.02);
    // Atkinson's flat deviation is printed only and adds nothing to missed.
    std::printf("    atkinson (drops a quarter of each error; no target) %.3f\n", flatDeviation(Dither::Atkinson, 1));

    // The speed figure: the same 4096 x 4096 C-Bit TCP run without and with Floyd-Steinberg.
    Picture big{"4096", 4096, 4096, {}};
    big.pixels.reserve(std::size_t{4096} * 4096);
    std::uint32_t state = 12345;
    for (int y = 0; y < 4096; ++y) {
        for (int x = 0; x < 4096; ++x) {
            // A linear congruential step; the top six bits of the state give noise from 0 to 63.
            state = state * 1664525U + 1013904223U;
            const auto noise = static_cast<int>(state >> 26);
            // Red is a diagonal ramp from 0 at the top left to 255 at the bottom right, plus noise
            // centred on zero, wrapped into 0..255. The added 256 keeps the sum non-negative
            // before the modulo: at x = y = 0 with noise 32, red is 0.
            const auto red = static_cast<std::uint32_t>(((x + y) * 255 / 8190 + noise - 32 + 256) % 256);
            // Green is fixed at 0x80 and blue at 0x40, so the picture varies in red alone.
            big.pixels.push_back(0xFF000000U | 0x408000U | red);
        }
    }
    const PictureView view(big);
    Preparation diffusion;
    diffusion.tone = Tone::Luma;
    diffusion.dither = Dither::FloydSteinberg;
    // Alternating runs, best of seven each, so both see the same machine.
    double plainMs = std::numeric_limits<double>::infinity();
    double fsMs = plainMs;
    for (int i = 0; i < 7; ++i) {
        // The baseline is a default-constructed Preparation, printed as none.
        plainMs = std::min(plainMs, runMs(view, Preparation{}));
        fsMs = std::min(fsMs, runMs(view, diffusion));
    }
    std::printf(
        "Speed, 4096 x 4096 C-Bit TCP run, processor time, best of 7: none %.0f ms, luma floyd-steinberg %.0f ms\n",
        plainMs, fsMs);
    // Floyd-Steinberg may cost at most one and a half times the baseline.
    judge("floyd-steinberg time / none time", fsMs / plainMs, 1.5);
    // A source that reads point by point (rowWithAlphaAt not overridden) pays a call a cell.
    const PointByPoint points(view);
    double pointsMs = std::numeric_limits<double>::infinity();
    // Only the best of three runs is kept, and the figure is printed with no target.
    for (int i = 0; i < 3; ++i) {
        pointsMs = std::min(pointsMs, runMs(points, diffusion));
    }
    std::printf("    with a source read point by point: %.0f ms, %.2f x none\n", pointsMs, pointsMs / plainMs);

    // Removes the four working files and then the directory; photo.ppm was already removed inside
    // photo.
    std::remove((dir + "/picture.ppm").c_str());
    std::remove((dir + "/out.pgm").c_str());
    std::remove((dir + "/palette4.pgm").c_str());
    std::remove((dir + "/palette2.pgm").c_str());
    rmdir(dir.c_str());
    if (missed == 0) {
        std::printf("All targets met.\n");
    } else {
        std::printf("%d targets NOT met.\n", missed);
    }
    // The exit status is 0 whether or not targets were met; the count appears only in the printed
    // summary.
    return 0;
}
