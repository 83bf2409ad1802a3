#pragma once
// What the command line needs Qt Gui for: decoding a picture whole and encoding a PNG. It lives in
// a module the command line loads on the first such need, so a call that only meets pictures read
// without a decoder, and writes no PNG, never starts Qt Gui and its libraries.

#include "change.h"
#include "picture_pixels.h"

#include <QString>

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
    // Writes them as an 8-bit grey + alpha PNG into `sink`, alpha 0 where `covered` holds 0 (the
    // sprite leaves the cell to the screen); `covered` has their size.
    [[nodiscard]] virtual PngWriting writeMaskedLevelsPng(const LevelImage& levels, const LevelImage& covered,
                                                          QIODevice& sink) const = 0;
};

// The name of the function the module exports; it returns the module's one PictureModule.
inline constexpr char kPictureModuleEntry[] = "trimconvPictureModule";
using PictureModuleEntry = const PictureModule* (*)();

} // namespace trimconv
