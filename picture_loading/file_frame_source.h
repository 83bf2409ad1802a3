#pragma once

#include "frame_source.h"
#include "image_pixels.h"
#include "load_error.h"
#include "picture_frames.h"

#include <cstdint>
#include <optional>

namespace trimconv {

// The same box in frames of a picture file, each decoded as it is asked for and dropped at the
// next; `frames` must outlive this.
class FileFrameSource final : public BoxInFrames {
public:
    FileFrameSource(PictureFrames& frames, const CellBox& box, std::int64_t first, std::int64_t count, bool labelled)
        : BoxInFrames(box, first, count, labelled), frames_(frames) {}
    // Every frame of the file, labelled NAME_k.
    FileFrameSource(PictureFrames& frames, const CellBox& box)
        : FileFrameSource(frames, box, 0, frames.count(), true) {}

    // Why the last frame asked for did not decode; empty while every one did.
    [[nodiscard]] const std::optional<LoadError>& error() const { return error_; }

protected:
    const PixelSource* picture(std::int64_t fileFrame, int& delayMs) override {
        pixels_.reset();
        PictureFrame frame = frames_.frame(static_cast<int>(fileFrame));
        if (!frame.picture.ok()) {
            error_ = frame.picture.error;
            return nullptr;
        }
        delayMs = frame.delayMs;
        pixels_.emplace(frame.picture.image, frame.picture.alpha);
        return &*pixels_;
    }

private:
    PictureFrames& frames_;
    std::optional<ImagePixels> pixels_;
    std::optional<LoadError> error_;
};

} // namespace trimconv
