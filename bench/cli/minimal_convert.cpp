// The floor for the command line's timings: a converter with nothing but the work itself. It reads
// an uncompressed 24-bit BMP, packs the whole image with lookup tables and writes the block (plus
// the empty line) with one fwrite, byte for byte what `trimconv-cli --name NAME --target TARGET
// --mode MODE IMAGE` writes. No error messages beyond one line, no other formats.
//
//   minimal_convert IMAGE NAME ruputer|c-bit mmp|tcp
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

int fail(const char* why) {
    std::fprintf(stderr, "minimal_convert: %s\n", why);
    return 1;
}

std::uint32_t little32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 5) {
        return fail("usage: minimal_convert IMAGE NAME ruputer|c-bit mmp|tcp");
    }
    const std::string name = argv[2];
    const bool cBit = std::strcmp(argv[3], "c-bit") == 0;
    const bool tcp = std::strcmp(argv[4], "tcp") == 0;

    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        return fail("cannot open the image");
    }
    // The whole file in one read, into a buffer of its size.
    std::fseek(file, 0, SEEK_END);
    const long fileSize = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    std::vector<unsigned char> bmp(fileSize > 0 ? static_cast<std::size_t>(fileSize) : 0);
    if (std::fread(bmp.data(), 1, bmp.size(), file) != bmp.size()) {
        std::fclose(file);
        return fail("cannot read the image");
    }
    std::fclose(file);
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M' || bmp[28] != 24 || little32(&bmp[30]) != 0) {
        return fail("not an uncompressed 24-bit BMP");
    }
    const std::uint32_t offset = little32(&bmp[10]);
    const std::int32_t width = static_cast<std::int32_t>(little32(&bmp[18]));
    const std::int32_t signedHeight = static_cast<std::int32_t>(little32(&bmp[22]));
    const bool bottomUp = signedHeight > 0;
    const std::int32_t height = bottomUp ? signedHeight : -signedHeight;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    if (width < 1 || height < 1 || offset + stride * static_cast<std::size_t>(height) > bmp.size()) {
        return fail("the BMP is cut short or has no pixels");
    }

    // Darkness bits by red value: 0-79 both planes, 80-159 plane 1, 160-239 plane 0, 240-255 none.
    unsigned char bitsOfRed[256];
    for (int red = 0; red < 256; ++red) {
        const int level = red / 80;
        bitsOfRed[red] = static_cast<unsigned char>(((level & 1) == 0 ? 1 : 0) | ((level & 2) == 0 ? 2 : 0));
    }
    const std::size_t bands = static_cast<std::size_t>(height - 1) / 8 + 1;
    const std::size_t planeBytes = bands * static_cast<std::size_t>(width);
    std::vector<unsigned char> plane0(planeBytes, 0);
    std::vector<unsigned char> plane1(planeBytes, 0);
    for (std::int32_t y = 0; y < height; ++y) {
        const unsigned char* row = &bmp[offset + stride * static_cast<std::size_t>(bottomUp ? height - 1 - y : y)];
        unsigned char* out0 = &plane0[static_cast<std::size_t>(y / 8) * static_cast<std::size_t>(width)];
        unsigned char* out1 = &plane1[static_cast<std::size_t>(y / 8) * static_cast<std::size_t>(width)];
        const int shift = y % 8;
        for (std::int32_t x = 0; x < width; ++x) {
            const unsigned bits = bitsOfRed[row[3 * x + 2]];
            out0[x] = static_cast<unsigned char>(out0[x] | ((bits & 1U) << shift));
            out1[x] = static_cast<unsigned char>(out1[x] | ((bits >> 1) << shift));
        }
    }

    // Every value is four characters in both dialects: 0xHH or 0HHh.
    const char* digits = "0123456789ABCDEF";
    char valueText[256][4];
    for (int v = 0; v < 256; ++v) {
        const char hi = digits[v >> 4];
        const char lo = digits[v & 15];
        const char ruputer[4] = {'0', 'x', hi, lo};
        const char cBitText[4] = {'0', hi, lo, 'h'};
        const char* text = cBit ? cBitText : ruputer;
        std::memcpy(valueText[v], text, 4);
    }
    const char* directive = cBit ? "\tdb\t" : "\t.byte\t";
    const std::size_t directiveLength = std::strlen(directive);

    std::string header;
    if (cBit) {
        const std::string w = std::to_string(width);
        const std::string h = std::to_string(height);
        header = "external\t" + name + "\t; Xsize = " + w + "  Ysize = " + h + "\r\n" + name + "_w\tequ\t " + w +
                 "\r\n" + name + "_h\tequ\t " + h + "\r\n" + name + ":";
    } else {
        header = name + ":\r\n\t.byte\t0x";
        header += {digits[((width - 1) >> 4) & 15], digits[(width - 1) & 15], ',', '0', 'x'};
        header += {digits[((height - 1) >> 4) & 15], digits[(height - 1) & 15]};
    }

    const std::size_t perLine0 = cBit ? 16 : 8;
    const std::size_t lines = (planeBytes + 7) / 8 * 2;
    const std::size_t capacity = header.size() + 2 * planeBytes * 5 + lines * (2 + directiveLength) + 16;
    const std::unique_ptr<char[]> text(new char[capacity]); // no need to clear what is overwritten
    char* out = text.get();
    std::memcpy(out, header.data(), header.size());
    out += header.size();
    // Line by line: a line start, its first value, then comma and value for the rest.
    const auto writePlane = [&](const std::vector<unsigned char>& plane, std::size_t perLine) {
        for (std::size_t start = 0; start < planeBytes; start += perLine) {
            *out++ = '\r';
            *out++ = '\n';
            std::memcpy(out, directive, directiveLength);
            out += directiveLength;
            std::memcpy(out, valueText[plane[start]], 4);
            out += 4;
            const std::size_t end = start + perLine < planeBytes ? start + perLine : planeBytes;
            for (std::size_t j = start + 1; j < end; ++j) {
                *out++ = ',';
                std::memcpy(out, valueText[plane[j]], 4);
                out += 4;
            }
        }
    };
    writePlane(plane0, perLine0);
    if (tcp) {
        *out++ = '\r';
        *out++ = '\n';
        writePlane(plane1, 8);
    }
    std::memcpy(out, "\r\n\r\n", 4);
    out += 4;
    const std::size_t size = static_cast<std::size_t>(out - text.get());
    return std::fwrite(text.get(), 1, size, stdout) == size && std::fflush(stdout) == 0 ? 0 : fail("cannot write");
}
