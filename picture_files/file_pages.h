#pragma once
// The pictures inside a file of several (a TIFF's pages, an icon's images), found from the file's
// own structure: where each starts and the size it states, so every one of them is counted before
// any is decoded.

#include <QtGlobal>

#include <vector>

namespace trimconv::loading {

class FileBytes;

struct PageOfFile {
    qint64 at = 0; // a TIFF page's directory; an icon image's data
    qint64 width = 0;
    qint64 height = 0;
};

// A classic TIFF's directories in the order of their chain, at most `keep`; the walk stops at the
// end of the chain, a directory outside the file or one seen before. Empty for a BigTIFF.
[[nodiscard]] std::vector<PageOfFile> tiffPages(FileBytes& file, qint64 keep);

// The frames of an animated WebP (its ANMF chunks); 1 for a still one.
[[nodiscard]] qint64 webpFrames(FileBytes& file);

// The pictures an MNG holds (its PNG and JNG images).
[[nodiscard]] qint64 mngPictures(FileBytes& file);

// An icon's images, each the size its own header states (a PNG's, or a bitmap's without its mask
// rows), which need not be what the directory says.
[[nodiscard]] std::vector<PageOfFile> iconPictures(FileBytes& file);

} // namespace trimconv::loading
