/*
 * Loads the WebP RIFF form into memory, demuxes it and records each frame's delay up front. Frames
 * are then composed in order onto a straight-alpha ARGB32 canvas. frame() replays from frame 0
 * through start() when asked for a frame earlier than the last one drawn, then calls drawNext()
 * until the asked-for frame is on the canvas. drawNext() clears the area the previous frame
 * disposed, then decodes the frame straight into the canvas or paints a separately decoded copy
 * over it. An error found while reading the file is returned by every later frame() call.
 */
#include "webp_frames.h"

#include "quiet_decoders.h"
#include "webp_picture.h"

#include <QIODevice>
#include <QPainter>

#include <webp/demux.h>

#include <algorithm>
#include <new>
#include <utility>

namespace trimconv::loading {

namespace {

// 12 bytes of RIFF header, an 8-byte chunk header and the 10-byte VP8X payload, whose first byte
// (offset 20) holds the feature flags.
constexpr qint64 kHead = 12 + 8 + 10; // the RIFF header and a VP8X chunk

// The demuxer's frame iterator, released however the frame ends.
class FrameAt {
public:
    // The demuxer counts frames from 1, so index k is asked for as k + 1.
    FrameAt(WebPDemuxer* demux, int k) { found_ = WebPDemuxGetFrame(demux, k + 1, &iterator_) != 0; }
    ~FrameAt() { WebPDemuxReleaseIterator(&iterator_); }
    FrameAt(const FrameAt&) = delete;
    FrameAt& operator=(const FrameAt&) = delete;

    [[nodiscard]] bool found() const { return found_; }
    [[nodiscard]] const WebPIterator* operator->() const { return &iterator_; }
    [[nodiscard]] QRect area() const {
        return {iterator_.x_offset, iterator_.y_offset, iterator_.width, iterator_.height};
    }

private:
    WebPIterator iterator_{};
    bool found_ = false;
};

LoadError damaged() {
    return {LoadErrorKind::DamagedData, {}};
}

uchar* at(QImage& image, QPoint point) {
    return image.scanLine(point.y()) + qsizetype{4} * point.x();
}

} // namespace

bool isAnimatedWebp(QIODevice& device) {
    const QByteArray head = device.peek(kHead);
    // A device holding fewer than 30 bytes counts as not animated.
    return head.size() == kHead && head.startsWith("RIFF") && head.mid(8, 8) == "WEBPVP8X" &&
           (static_cast<uchar>(head[20]) & ANIMATION_FLAG) != 0;
}

WebpFrames::WebpFrames(QIODevice& device, int maxSide, bool oneFrame) : oneFrame_(oneFrame) {
    try {
        if ((error_ = readWebpForm(device, maxSide, data_))) {
            return;
        }
        const WebPData data{reinterpret_cast<const uint8_t*>(data_.constData()), static_cast<size_t>(data_.size())};
        demux_ = WebPDemux(&data);
        if (demux_ == nullptr) {
            error_ = damaged();
            return;
        }
        size_ = QSize(static_cast<int>(WebPDemuxGetI(demux_, WEBP_FF_CANVAS_WIDTH)),
                      static_cast<int>(WebPDemuxGetI(demux_, WEBP_FF_CANVAS_HEIGHT)));
        alpha_ = (WebPDemuxGetI(demux_, WEBP_FF_FORMAT_FLAGS) & ALPHA_FLAG) != 0;
        // With oneFrame only frame 0 is checked, so count() is 1 whatever the file holds.
        const int frames = oneFrame ? 1 : static_cast<int>(WebPDemuxGetI(demux_, WEBP_FF_FRAME_COUNT));
        for (int k = 0; k < frames; ++k) {
            const FrameAt frame(demux_, k);
            if (!frame.found()) {
                error_ = damaged();
                return;
            }
            delays_.push_back(std::max(0, frame->duration));
        }
        // A file with no frames is damaged, so whenever error_ is empty, count() is at least 1.
        if (delays_.empty()) {
            error_ = damaged();
        }
    } catch (const std::bad_alloc&) {
        error_ = LoadError{LoadErrorKind::OutOfMemory, {}};
    }
}

WebpFrames::~WebpFrames() {
    WebPDemuxDelete(demux_);
}

std::optional<LoadError> WebpFrames::start() {
    // The old canvas is freed before the new one is allocated, so at most one canvas is held.
    canvas_ = QImage();
    canvas_ = QImage(size_, QImage::Format_ARGB32);
    if (canvas_.isNull()) {
        return LoadError{LoadErrorKind::OutOfMemory, {}};
    }
    canvas_.fill(0);
    disposed_ = QRect();
    next_ = 0;
    return std::nullopt;
}

QImage WebpFrames::frame(int k, std::optional<LoadError>& error) {
    error = error_;
    if (!error && (k < 0 || k >= count())) {
        error = LoadError{LoadErrorKind::NoPixels, {}};
    }
    if (error) {
        return QImage();
    }
    const QuietDecoders quiet; // a failed allocation is said as out of memory, once
    try {
        // next_ is one past the last frame drawn. For example, after frame 3 is drawn next_ is 4:
        // asking for frame 3 again returns the canvas as it stands, frame 5 draws on, and frame 2
        // starts over.
        if (next_ < 0 || k + 1 < next_) {
            error = start();
        }
        while (!error && next_ <= k) {
            error = drawNext();
        }
    } catch (const std::bad_alloc&) {
        error = LoadError{LoadErrorKind::OutOfMemory, {}};
    }
    if (error) {
        canvas_ = QImage();
        next_ = -1; // the canvas is half drawn: the next frame starts again
        return QImage();
    }
    if (oneFrame_) {
        next_ = -1;
        return std::exchange(canvas_, QImage());
    }
    // QImage is implicitly shared, so the caller's copy detaches when the next frame writes to the
    // canvas.
    return canvas_;
}

std::optional<LoadError> WebpFrames::drawNext() {
    const FrameAt frame(demux_, next_);
    const QRect area = frame.area();
    // The frame is decoded straight into canvas memory at its offset, so an area reaching past the
    // canvas is refused.
    if (!frame.found() || !QRect(QPoint(0, 0), size_).contains(area)) {
        return damaged();
    }
    // An empty QRect has bottom() = top() - 1, so nothing is cleared after a frame that keeps its
    // area.
    for (int y = disposed_.top(); y <= disposed_.bottom(); ++y) {
        std::fill_n(reinterpret_cast<QRgb*>(canvas_.scanLine(y)) + disposed_.left(), disposed_.width(), QRgb{0});
    }
    disposed_ = frame->dispose_method == WEBP_MUX_DISPOSE_BACKGROUND ? area : QRect();
    const auto* bytes = frame->fragment.bytes;
    const std::size_t size = frame->fragment.size;
    const bool blend = alpha_ && frame->blend_method == WEBP_MUX_BLEND;
    const bool overNothing = next_ == 0; // the canvas is still transparent throughout
    ++next_;
    if (!blend || overNothing) {
        // Put in place as it is, the frame is decoded where it goes.
        if (Problem problem =
                decodeWebpInto(bytes, size, at(canvas_, area.topLeft()), canvas_.bytesPerLine(), area.size())) {
            return problem;
        }
        if (blend) {
            // Blended over nothing, a pixel is what Qt's painter leaves of it over transparency.
            QImage row(area.width(), 1, QImage::Format_ARGB32);
            if (row.isNull()) {
                return LoadError{LoadErrorKind::OutOfMemory, {}};
            }
            QPainter painter(&canvas_);
            // Each row is copied out and its place cleared to transparent. Drawing the copy back
            // then gives the painter's result over nothing, using one row of extra memory instead
            // of a second frame.
            for (int y = area.top(); y <= area.bottom(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(at(canvas_, QPoint(area.left(), y)));
                std::copy_n(line, area.width(), reinterpret_cast<QRgb*>(row.bits()));
                std::fill_n(line, area.width(), QRgb{0});
                painter.drawImage(QPoint(area.left(), y), row);
            }
        }
        return std::nullopt;
    }
    // Blending needs the pixels beneath, so this frame is decoded apart and painted over them.
    QImage decoded(area.size(), QImage::Format_ARGB32);
    if (decoded.isNull()) {
        return LoadError{LoadErrorKind::OutOfMemory, {}};
    }
    if (Problem problem = decodeWebpInto(bytes, size, decoded.bits(), decoded.bytesPerLine(), area.size())) {
        return problem;
    }
    QPainter painter(&canvas_);
    painter.drawImage(area.topLeft(), decoded);
    return std::nullopt;
}

} // namespace trimconv::loading
