/*
 * Adapts the picture-loading and PNG-writing code to the PictureModule interface that the command
 * line loads for work that needs Qt Gui. Whole pictures decode through decodePicture, and the
 * frames of a file come through FileFrames over PictureFrames. Levels become greyscale PNGs either
 * whole or row by row through LevelsPng. One static GuiPictureModule is handed both to code that
 * links it in and through the exported C entry.
 */
#include "gui_picture_module.h"

#include "device_picture.h"
#include "image_pixels.h"
#include "picture_frames.h"
#include "picture_loading.h"

#include <QImage>

#include <utility>

namespace trimconv {

namespace {

// Each frame is moved out of PictureFrames into an ImagePixels holding the image and its alpha.
class FileFrames final : public PictureFrameSource {
public:
    // A run samples each frame: its straight pixels are enough.
    FileFrames(QIODevice& file, int maxSide) : frames_(file, maxSide, PictureCopies::StraightAlone) {}
    [[nodiscard]] const PictureFrames& frames() const { return frames_; }
    [[nodiscard]] int count() const override { return frames_.count(); }
    [[nodiscard]] OpenedPicture frame(int k) override {
        PictureFrame decoded = frames_.frame(k);
        // A failed frame gives null pixels with that frame's error.
        if (!decoded.picture.ok()) {
            return {nullptr, std::move(decoded.picture.error)};
        }
        return {std::make_unique<ImagePixels>(std::move(decoded.picture.image), std::move(decoded.picture.alpha)),
                std::nullopt};
    }

private:
    PictureFrames frames_;
};

// The empty QString that LevelsPngRows::finish returns becomes a written PngWriting, and any other
// becomes NotEncoded with that text.
class LevelsPng final : public LevelRowsPng {
public:
    LevelsPng(std::int64_t width, std::int64_t height, bool masked, QIODevice& sink)
        : png_(width, height, masked, sink) {}
    void addRow(const std::uint8_t* levels, const std::uint8_t* covered) override { png_.addRow(levels, covered); }
    [[nodiscard]] PngWriting finish() override {
        const QString failure = png_.finish();
        if (!failure.isEmpty()) {
            return {PngWriting::Step::NotEncoded, failure};
        }
        return {};
    }

private:
    LevelsPngRows png_;
};

class GuiPictureModule final : public PictureModule {
public:
    [[nodiscard]] OpenedPicture decodePicture(QIODevice& file, int maxSide) const override {
        return trimconv::decodePicture(file, maxSide);
    }

    [[nodiscard]] std::unique_ptr<PictureFrameSource> openFrames(QIODevice& file, int maxSide,
                                                                 std::optional<LoadError>& error) const override {
        // The frames are built before they are checked; on failure the error is copied out, and
        // the object is destroyed when `frames` leaves scope.
        auto frames = std::make_unique<FileFrames>(file, maxSide);
        if (!frames->frames().ok()) {
            error = frames->frames().error();
            return nullptr;
        }
        return frames;
    }

    [[nodiscard]] PngWriting writeLevelsPng(LevelImage levels, QIODevice& sink) const override {
        // Over the levels' own memory: the largest decoded picture is held once, not twice.
        const QImage picture = levelsPictureInPlace(levels);
        if (picture.isNull()) {
            // A null picture means it could not be made at all, which is told apart from a failure
            // while encoding.
            return {PngWriting::Step::NotMade, QStringLiteral("the picture is too large to make")};
        }
        const QString failure = writeGreyPngInto(picture, sink);
        if (!failure.isEmpty()) {
            return {PngWriting::Step::NotEncoded, failure};
        }
        return {};
    }

    [[nodiscard]] std::unique_ptr<LevelRowsPng> startLevelsPng(std::int64_t width, std::int64_t height, bool masked,
                                                               QIODevice& sink) const override {
        return std::make_unique<LevelsPng>(width, height, masked, sink);
    }
};

} // namespace

const PictureModule& guiPictureModule() {
    // A function-local static, built on the first call, so both entries share one instance.
    static const GuiPictureModule module;
    return module;
}

} // namespace trimconv

// The entry the command line resolves after loading the module.
extern "C" Q_DECL_EXPORT const trimconv::PictureModule* trimconvPictureModule() {
    // extern "C" keeps the name unmangled, so it matches kPictureModuleEntry.
    return &trimconv::guiPictureModule();
}
