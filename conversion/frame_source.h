#pragma once
// Frames to convert, whatever holds them: a box alone, a sprite sheet split into a grid, the frames
// of an animated file, blocks read back as an animation, and in time the glyphs of a font. The
// converter, the preview and the command line walk frame 0 to count() - 1 through this one
// interface and never ask which source they hold.

#include "change.h"
#include "frame_grid.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace trimconv {

// Frame k of a source: the cells that make it and the pixels they are read from.
struct SourceFrame {
    // Null when the frame could not be had (a frame of a file that does not decode); the source
    // keeps the reason.
    const PixelSource* pixels = nullptr;
    CellBox box;     // in the cells of `pixels`
    int delayMs = 0; // how long an animation shows it; 0 where the source says nothing
};

class FrameSource {
public:
    virtual ~FrameSource() = default;

    [[nodiscard]] virtual std::int64_t count() const = 0;
    // Frame k, 0 <= k < count(). Its pixels stay valid until the next call or the source's end;
    // frames asked for in order are the cheapest to give.
    [[nodiscard]] virtual SourceFrame frame(std::int64_t k) = 0;
    // The label of frame k's block in a conversion labelled `name`.
    [[nodiscard]] virtual std::string label(const std::string& name, std::int64_t k) const = 0;
};

// One box of one picture: a single block, labelled as the conversion is.
class OneBox final : public FrameSource {
public:
    OneBox(const PixelSource& pixels, const CellBox& box) : pixels_(pixels), box_(box) {}

    [[nodiscard]] std::int64_t count() const override { return 1; }
    [[nodiscard]] SourceFrame frame(std::int64_t) override { return {&pixels_, box_, 0}; }
    [[nodiscard]] std::string label(const std::string& name, std::int64_t) const override { return name; }

private:
    const PixelSource& pixels_;
    CellBox box_;
};

// The frames of a grid laid over a box of one picture: a sprite sheet, or blocks read back as an
// animation and shown as their sheet. Frame k is layout.frame(k), labelled NAME_k.
class SheetFrames final : public FrameSource {
public:
    SheetFrames(const PixelSource& pixels, const FrameLayout& layout, int delayMs = 0)
        : pixels_(pixels), layout_(layout), delayMs_(delayMs) {}

    [[nodiscard]] std::int64_t count() const override { return layout_.count; }
    [[nodiscard]] SourceFrame frame(std::int64_t k) override { return {&pixels_, layout_.frame(k), delayMs_}; }
    [[nodiscard]] std::string label(const std::string& name, std::int64_t k) const override {
        return frameLabel(name, k);
    }

private:
    const PixelSource& pixels_;
    FrameLayout layout_;
    int delayMs_;
};

// Frames at boxes of one picture given one by one, each of its own size: a font's glyph cells
// shown as a sheet. Frame k is boxes[k], labelled NAME_k.
class PlacedFrames final : public FrameSource {
public:
    PlacedFrames(const PixelSource& pixels, std::vector<CellBox> boxes) : pixels_(pixels), boxes_(std::move(boxes)) {}

    [[nodiscard]] std::int64_t count() const override { return static_cast<std::int64_t>(boxes_.size()); }
    [[nodiscard]] SourceFrame frame(std::int64_t k) override {
        return {&pixels_, boxes_[static_cast<std::size_t>(k)], 0};
    }
    [[nodiscard]] std::string label(const std::string& name, std::int64_t k) const override {
        return frameLabel(name, k);
    }

private:
    const PixelSource& pixels_;
    std::vector<CellBox> boxes_;
};

// The same box in frames of a file (an animated GIF, a multi-page TIFF): frames `first` on, each
// read from its own picture. Labelled, frame k's block is NAME_k with k the file's frame; otherwise
// each block takes the plain label, as one frame of a file asked for alone does. A subclass decodes.
class BoxInFrames : public FrameSource {
public:
    BoxInFrames(const CellBox& box, std::int64_t first, std::int64_t count, bool labelled)
        : box_(box), first_(first), count_(count), labelled_(labelled) {}

    [[nodiscard]] std::int64_t count() const override { return count_; }
    [[nodiscard]] SourceFrame frame(std::int64_t k) override {
        int delayMs = 0;
        const PixelSource* pixels = picture(first_ + k, delayMs);
        return {pixels, box_, delayMs};
    }
    [[nodiscard]] std::string label(const std::string& name, std::int64_t k) const override {
        return labelled_ ? frameLabel(name, first_ + k) : name;
    }

protected:
    // The file's frame `fileFrame` as pixels valid until the next call, and its delay; null when it
    // does not decode.
    [[nodiscard]] virtual const PixelSource* picture(std::int64_t fileFrame, int& delayMs) = 0;

private:
    CellBox box_;
    std::int64_t first_;
    std::int64_t count_;
    bool labelled_;
};

// Told after each frame of a run how many are done; answering false stops the run there.
using FrameDone = std::function<bool(std::int64_t done)>;

// Converts frame after frame of `source`, frame k labelled source.label(settings.name, k): each
// block is exactly what a single conversion of that frame's box writes, so error diffusion and the
// mask run inside each frame. Returns the frames converted: count() unless a frame could not be had
// or `done` stopped the run.
std::int64_t changeFrames(FrameSource& source, const ConversionSettings& settings, ProgressDisplay& progress,
                          ResultSink& sink, const FrameDone& done = {});

} // namespace trimconv
