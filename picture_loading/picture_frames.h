#pragma once

#include "load_error.h"
#include "picture_limits.h"
#include "picture_loading.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QFile;
class QIODevice;
class QImageReader;

namespace trimconv {

namespace loading {
class GifFrames;
class WebpFrames;
} // namespace loading

// One frame of a picture file: the picture as a viewer shows it at that step, and how long the file
// shows it.
struct PictureFrame {
    LoadedPicture picture; // as loadPicture gives a picture, or why this frame did not decode
    int delayMs = 0;       // the file's delay after this frame; 0 where it states none
};

// The frames of a picture file: an animated GIF or WebP, a multi-page TIFF, any file whose reader
// gives several images, composed as the file's disposal says (a GIF and a WebP by our own rules,
// the others by Qt's readers). A still picture, a PNG and a still WebP among them, has one frame, which is what
// loadPicture gives. Frames are decoded one at a time as they are asked for and never kept: stepping
// forward decodes the next frame, stepping back decodes again from the first. QtGui only.
class PictureFrames {
public:
    // Opens the file with loadPicture's checks and counts its frames; error() says why it did not
    // open, including a file with more than kMaxFileFrames frames or frames that would decode to
    // more than kMaxRunCells pixels together: each frame counts its picture, or the screen it is
    // composed on where that is larger.
    // `copies`: what each frame with transparency keeps, as fromDecodedImage says.
    explicit PictureFrames(const QString& path, int maxSide = kMaxImageSide,
                           PictureCopies copies = PictureCopies::OverWhiteAndStraight);
    // The same on a device open at its start, which must outlive this and may be read from the
    // start again (a file openWithoutDecoding handed back).
    explicit PictureFrames(QIODevice& device, int maxSide = kMaxImageSide,
                           PictureCopies copies = PictureCopies::OverWhiteAndStraight);
    ~PictureFrames();
    PictureFrames(const PictureFrames&) = delete;
    PictureFrames& operator=(const PictureFrames&) = delete;

    [[nodiscard]] bool ok() const { return !error_.has_value(); }
    [[nodiscard]] const std::optional<LoadError>& error() const { return error_; }
    // Frames in the file, at least 1 when it opened.
    [[nodiscard]] int count() const { return count_; }

    // Frame k, 0 <= k < count(). Frame 0 is exactly what loadPicture gives for the file.
    [[nodiscard]] PictureFrame frame(int k);

private:
    void open();
    void openGif();
    void openWebp();
    // A new reader at frame k (0, or a page of a file that is no animation); a TIFF's page is read
    // as the first page of a view of the file, so no page before it is walked.
    [[nodiscard]] std::optional<LoadError> restart(int k = 0);
    [[nodiscard]] PictureFrame readNext();

    std::unique_ptr<QFile> file_; // when opened by path
    QIODevice* device_ = nullptr;
    int maxSide_ = kMaxImageSide;
    PictureCopies copies_ = PictureCopies::OverWhiteAndStraight;
    bool png_ = false;                          // read by our own reader: one frame
    bool stillWebp_ = false;                    // decoded by libwebp: one frame
    std::unique_ptr<loading::GifFrames> gif_;   // a GIF, composed by our own rules
    std::unique_ptr<loading::WebpFrames> webp_; // an animated WebP, composed over libwebp's frames
    std::vector<qint64> tiffPages_;             // each TIFF page's directory, when the walk found every page
    std::unique_ptr<QIODevice> pageView_;       // the file seen from the page being read; outlives reader_
    bool animated_ = false; // frames composed in order (GIF, WebP); otherwise pages that stand alone
    std::unique_ptr<QImageReader> reader_;
    std::optional<LoadError> error_;
    int count_ = 0;
    int next_ = 0;                // the frame the reader gives next
    long long decodedPixels_ = 0; // decoded since the reader last started
};

} // namespace trimconv
