#pragma once
// What the command line needs Qt Gui for: decoding a picture whole and encoding a PNG. It lives in
// a module the command line loads on the first such need, so a call that only meets pictures read
// without a decoder, and writes no PNG, never starts Qt Gui and its libraries.

#include "change.h"
#include "picture_pixels.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QIODevice;

namespace trimconv {

// How far writing a PNG got.
struct PngWriting {
    enum class Step { Written, NotMade, NotEncoded };
    Step step = Step::Written;
    QString reason; // in English, when not written
    [[nodiscard]] bool written() const { return step == Step::Written; }
};

// A PNG of device levels being written a row at a time.
class LevelRowsPng {
public:
    virtual ~LevelRowsPng() = default;
    // The next row from the top: a level (0..3) and 1 (covered) or 0 a cell, the picture's width of
    // each. Once a row fails nothing more is written, and finish says why.
    virtual void addRow(const std::uint8_t* levels, const std::uint8_t* covered) = 0;
    // After the last row: the end of the PNG.
    [[nodiscard]] virtual PngWriting finish() = 0;
};

// The frames of a picture file, decoded one at a time.
class PictureFrameSource {
public:
    virtual ~PictureFrameSource() = default;
    // Frames in the file, at least 1.
    [[nodiscard]] virtual int count() const = 0;
    // Frame k (0 <= k < count()) as a viewer shows it, with the checks and reasons decodePicture
    // gives; frame 0 is what decodePicture gives. Asking in order decodes each frame once.
    [[nodiscard]] virtual OpenedPicture frame(int k) = 0;
};

class PictureModule {
public:
    virtual ~PictureModule() = default;
    // Decodes a picture openWithoutDecoding handed back open, with the checks and reasons the
    // window program gives.
    [[nodiscard]] virtual OpenedPicture decodePicture(QIODevice& file, int maxSide) const = 0;
    // The frames of a picture openWithoutDecoding handed back open; `file` must outlive them. Null,
    // and the reason in `error`, when the file does not open or holds more frames than open.
    [[nodiscard]] virtual std::unique_ptr<PictureFrameSource> openFrames(QIODevice& file, int maxSide,
                                                                         std::optional<LoadError>& error) const = 0;
    // Writes the device's levels as an 8-bit greyscale PNG into `sink`; the picture is made over
    // the levels' own memory, so it costs no second copy.
    [[nodiscard]] virtual PngWriting writeLevelsPng(LevelImage levels, QIODevice& sink) const = 0;
    // Starts writing `width` x `height` cells (at least 1 each) into `sink` a row at a time as the
    // rows are made: `masked`, as an 8-bit grey + alpha PNG, alpha 0 where a cell is not covered
    // (the sprite leaves it to the screen); otherwise as an 8-bit greyscale PNG. `sink` must outlive
    // the writer.
    [[nodiscard]] virtual std::unique_ptr<LevelRowsPng> startLevelsPng(std::int64_t width, std::int64_t height,
                                                                       bool masked, QIODevice& sink) const = 0;
};

// The name of the function the module exports; it returns the module's one PictureModule.
inline constexpr char kPictureModuleEntry[] = "trimconvPictureModule";
using PictureModuleEntry = const PictureModule* (*)();

} // namespace trimconv
