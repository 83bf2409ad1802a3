/*
 * Walks a GIF's blocks from the screen descriptor to the first byte that starts neither an
 * extension nor a picture, without decoding any data. A graphic control extension sets the
 * disposal, transparency and delay that the next picture descriptor takes; each descriptor is then
 * recorded, its cost is added and the walk steps past its sub-blocks. The walk stops at a cut
 * picture, or once `keep` pictures are seen when `countAll` is false.
 */
#include "gif_structure.h"

#include "file_bytes.h"

#include <algorithm>

namespace trimconv::loading {

namespace {

// Past a run of data sub-blocks starting at `at`; -1 when the file ends inside them.
qint64 skipSubBlocks(FileBytes& file, qint64 at) {
    for (int length = file.byte(at); length != 0; length = file.byte(at)) {
        if (length < 0) {
            return -1;
        }
        at += 1 + length;
    }
    return at + 1;
}

qint64 colourTableBytes(int flags) {
    // Flags 0x81 give 2 << 1 = 4 entries, 12 bytes.
    return (flags & 0x80) != 0 ? 3 * (qint64{2} << (flags & 7)) : 0;
}

} // namespace

GifStructure walkGif(FileBytes& file, qint64 keep, bool countAll) {
    GifStructure gif;
    gif.screenWidth = file.le16(6);
    gif.screenHeight = file.le16(8);
    const int flags = file.byte(10);
    if (flags < 0) {
        return gif;
    }
    gif.globalTable = (flags & 0x80) != 0;
    const int background = file.byte(11);
    // The background colour is read only for an index inside the global table.
    if (gif.globalTable && background >= 0 && background < (2 << (flags & 7))) {
        const qint64 at = 13 + 3 * qint64{background};
        gif.background = (qint64{file.byte(at)} << 16) | (file.byte(at + 1) << 8) | file.byte(at + 2);
    }
    int disposal = 0;
    int transparent = -1;
    int delayMs = 100;
    for (qint64 at = 13 + colourTableBytes(flags);;) {
        const int block = file.byte(at);
        if (block == 0x21) {
            // A graphic control has label 0xf9 and a block of at least 4 bytes: packed flags at
            // +3, delay at +4, transparent index at +6.
            if (file.byte(at + 1) == 0xf9 && file.byte(at + 2) >= 4) {
                const int packed = file.byte(at + 3);
                disposal = (packed >> 2) & 7;
                disposal = disposal > 3 ? 0 : disposal;
                transparent = (packed & 1) != 0 ? file.byte(at + 6) : -1;
                const int delay = file.le16(at + 4);
                // The delay is in hundredths: 0 or 1 become 10, so 100 ms; 5 gives 50 ms.
                delayMs = (delay < 2 ? 10 : delay) * 10;
            }
            at = skipSubBlocks(file, at + 2);
            if (at < 0) {
                break;
            }
            continue;
        }
        if (block != 0x2c) {
            break; // the trailer, the end of the file, or bytes no reader goes past
        }
        GifImage image;
        image.at = at;
        image.left = file.le16(at + 1);
        image.top = file.le16(at + 3);
        image.width = file.le16(at + 5);
        image.height = file.le16(at + 7);
        image.disposal = disposal;
        image.transparent = transparent;
        image.delayMs = delayMs;
        const int local = file.byte(at + 9);
        // An unreadable local-table flag byte marks the picture cut; the final +1 skips the LZW
        // code size byte.
        at = local < 0 ? -1 : skipSubBlocks(file, at + 10 + colourTableBytes(local) + 1);
        image.cut = at < 0;
        image.end = at;
        // A graphic control is for the picture after it; the delay goes on as Qt's reader keeps it.
        disposal = 0;
        transparent = -1;
        if (gif.images == 0 && (gif.screenWidth == 0 || gif.screenHeight == 0)) {
            // No screen: the first picture's extent is the screen, as readers take it.
            gif.screenWidth = gif.screenWidth == 0 ? image.left + image.width : gif.screenWidth;
            gif.screenHeight = gif.screenHeight == 0 ? image.top + image.height : gif.screenHeight;
        }
        ++gif.images;
        if (static_cast<qint64>(gif.kept.size()) < keep) {
            gif.kept.push_back(image);
        }
        // On a 100 x 100 screen a 200 x 50 picture costs 10000, while a 300 x 300 one costs 90000
        // and clears allOnScreen.
        const long long screen = static_cast<long long>(gif.screenWidth) * gif.screenHeight;
        const long long claimed = static_cast<long long>(image.width) * image.height;
        gif.allOnScreen = gif.allOnScreen && claimed <= screen;
        gif.decodedPixels += std::max(screen, claimed);
        if (image.disposal == 3) {
            // The area is clipped to the screen: left 90 and width 20 on a 100-wide screen keeps
            // 10 columns.
            const long long w = std::max(0, std::min(image.left + image.width, gif.screenWidth) - image.left);
            const long long h = std::max(0, std::min(image.top + image.height, gif.screenHeight) - image.top);
            gif.largestRestoredToPrevious = std::max<qint64>(gif.largestRestoredToPrevious, w * h);
        }
        // With `keep` 0 and `countAll` false the walk stops after the first picture.
        if (image.cut || (!countAll && gif.images >= keep)) {
            break;
        }
    }
    return gif;
}

} // namespace trimconv::loading
