#pragma once
// Opening an image for the command line: by rows where Qt Core can, through the picture module
// otherwise.

#include "frame_source.h"
#include "picture_file.h"
#include "picture_module.h"
#include "picture_pixels.h"

#include <QString>

#include <memory>
#include <optional>

namespace trimconv {

// Opens the picture at `path`. Neither pixels nor a reason: the picture module did not load, and
// `moduleFailure` says why. What decoder libraries print on their own goes nowhere meanwhile; the
// command line reports one line of its own.
[[nodiscard]] OpenedPicture openImage(const QString& path, QString& moduleFailure);

// The frames of an image, for --image-frame: a picture read without a decoder is one frame, any
// other is decoded frame by frame through the picture module.
class ImageFrames {
public:
    explicit ImageFrames(const QString& path);
    ~ImageFrames();
    ImageFrames(const ImageFrames&) = delete;
    ImageFrames& operator=(const ImageFrames&) = delete;

    // Why the image did not open; with neither, the picture module did not load (moduleFailure()).
    [[nodiscard]] bool ok() const { return count_ > 0; }
    [[nodiscard]] const std::optional<LoadError>& error() const { return error_; }
    [[nodiscard]] const QString& moduleFailure() const { return moduleFailure_; }
    [[nodiscard]] int count() const { return count_; }
    // Frame k, asked for in order.
    [[nodiscard]] OpenedPicture frame(int k);

private:
    FileOpening opening_;
    std::unique_ptr<PictureFrameSource> source_;
    std::optional<LoadError> error_;
    QString moduleFailure_;
    int count_ = 0;
    bool keepsBlocks_ = false; // large blocks are kept for reuse while the frames convert
};

// Every frame of an image (--image-frame all): the same box in each, or each frame's whole picture,
// so that pages of different sizes keep theirs. Frame k is labelled NAME_k.
class EveryImageFrame final : public FrameSource {
public:
    // `box` empty: each frame's whole picture. `frames` must outlive this.
    EveryImageFrame(ImageFrames& frames, std::optional<CellBox> box) : frames_(frames), box_(box) {}

    [[nodiscard]] std::int64_t count() const override { return frames_.count(); }
    [[nodiscard]] SourceFrame frame(std::int64_t k) override;
    [[nodiscard]] std::string label(const std::string& name, std::int64_t k) const override {
        return frameLabel(name, k);
    }

    // The picture of the frame last given; null when it did not decode, and error() says why.
    [[nodiscard]] const PicturePixels* picture() const { return picture_.pixels.get(); }
    [[nodiscard]] const std::optional<LoadError>& error() const { return picture_.error; }

private:
    ImageFrames& frames_;
    std::optional<CellBox> box_;
    OpenedPicture picture_;
};

} // namespace trimconv
