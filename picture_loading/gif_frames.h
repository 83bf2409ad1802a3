#pragma once
// A GIF's frames composed by the format's rules, its pictures read with giflib: each picture drawn
// on the logical screen where it lies on it, its transparent index leaving what is under it, and the
// frame before disposed of first (kept, its area cleared to transparent, or given back what was
// under it). An area given back to the background is transparent whatever the first frame was, as
// browsers and ImageMagick show it.

#include "gif_structure.h"
#include "load_error.h"

#include <QImage>

#include <optional>

class QIODevice;
struct GifFileType;

namespace trimconv::loading {

// A GIF about to be composed: its walk, or why it does not open (the checks loadPicture makes on
// any GIF, and the memory a frame takes: the screen, the picture made of it and the largest area
// kept aside for "restore to previous").
struct GifOpening {
    std::optional<LoadError> error;
    GifStructure gif;
};
[[nodiscard]] GifOpening openGif(QIODevice& device, int maxSide, qint64 keep, bool countAll);

class GifFrames {
public:
    // `device` must outlive this and start at the GIF's first byte; `gif` is its walk, which kept
    // every picture. `oneFrame`: only frame 0 is asked for, so nothing is kept aside for later.
    GifFrames(QIODevice& device, GifStructure gif, bool oneFrame = false);
    ~GifFrames();
    GifFrames(const GifFrames&) = delete;
    GifFrames& operator=(const GifFrames&) = delete;

    // Frame k as ARGB32 with straight alpha, or why it is not there: the file ends inside its
    // picture, its data is damaged, or memory ran out. Going back starts again from frame 0.
    [[nodiscard]] QImage frame(int k, std::optional<LoadError>& error);
    // How long frame k shows, in milliseconds.
    [[nodiscard]] int delayMs(int k) const { return gif_.kept[static_cast<std::size_t>(k)].delayMs; }

private:
    [[nodiscard]] std::optional<LoadError> start();
    [[nodiscard]] std::optional<LoadError> drawNext();
    [[nodiscard]] std::optional<LoadError> openAt(const GifImage& image);
    void close();

    QIODevice& device_;
    GifStructure gif_;
    bool oneFrame_;
    GifFileType* file_ = nullptr;
    QImage canvas_;
    QImage kept_;  // what the last frame covered, for "restore to previous"
    int next_ = 0; // the frame drawNext draws
};

} // namespace trimconv::loading
