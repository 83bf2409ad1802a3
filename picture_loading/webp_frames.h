#pragma once
// An animated WebP's frames composed on its canvas, each frame decoded by libwebp: the area the
// frame before gave back to the background cleared to transparent (whether that frame had alpha or
// not), then the frame blended over what is under it or put in its place, as its header says. The
// canvas starts transparent and the file's background colour is not used, as browsers show it;
// translucent pixels blend as Qt's painter blends them, as the window always showed them. A frame
// that replaces what is under it is decoded straight into the canvas, so the canvas is the only copy
// of the picture this keeps beside libwebp's own buffer.

#include "load_error.h"

#include <QByteArray>
#include <QImage>

#include <optional>
#include <vector>

class QIODevice;
struct WebPDemuxer;

namespace trimconv::loading {

// Whether the device, read from its start, holds an animated WebP.
[[nodiscard]] bool isAnimatedWebp(QIODevice& device);

class WebpFrames {
public:
    // Reads the animation on `device` (which must be able to seek) with the checks loadPicture makes
    // on any WebP: its canvas's size, the memory a frame takes, a file that ends early. Nothing is
    // decoded yet. `oneFrame`: only frame 0 is asked for.
    WebpFrames(QIODevice& device, int maxSide, bool oneFrame = false);
    ~WebpFrames();
    WebpFrames(const WebpFrames&) = delete;
    WebpFrames& operator=(const WebpFrames&) = delete;

    [[nodiscard]] const std::optional<LoadError>& error() const { return error_; }
    [[nodiscard]] int count() const { return static_cast<int>(delays_.size()); }
    [[nodiscard]] QSize canvasSize() const { return size_; }

    // Frame k as ARGB32 with straight alpha, or why it is not there (damaged data, memory that ran
    // out). Going back starts again from frame 0. With `oneFrame`, frame 0 hands the canvas over.
    [[nodiscard]] QImage frame(int k, std::optional<LoadError>& error);
    // How long frame k shows, in milliseconds.
    [[nodiscard]] int delayMs(int k) const { return delays_[static_cast<std::size_t>(k)]; }

private:
    [[nodiscard]] std::optional<LoadError> start();
    [[nodiscard]] std::optional<LoadError> drawNext();

    QByteArray data_; // the RIFF form, which the demuxer reads in place
    WebPDemuxer* demux_ = nullptr;
    bool alpha_ = false; // the file says it has alpha: frames are blended as it says
    bool oneFrame_;
    QSize size_;
    std::vector<int> delays_;
    std::optional<LoadError> error_;
    QImage canvas_;
    QRect disposed_; // what the frame drawn last gives back to the background before the next
    int next_ = -1;  // the frame drawNext draws; -1 until the canvas is made
};

} // namespace trimconv::loading
