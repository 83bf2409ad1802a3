#pragma once
// Opening an image for the command line: by rows where Qt Core can, through the picture module
// otherwise.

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
};

} // namespace trimconv
