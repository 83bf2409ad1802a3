#include "structure_checks.h"

#include "file_bytes.h"

#include <algorithm>

namespace trimconv::loading {

namespace {

// Progressive JPEG decoders run every scan over the whole picture, so a small file with
// thousands of scans takes minutes; common JPEG tools refuse files above a similar count.
constexpr int kMaxJpegScans = 100;

} // namespace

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

} // namespace trimconv::loading
