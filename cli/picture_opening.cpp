#include "picture_opening.h"

#include "byte_names.h"
#include "picture_file.h"
#include "picture_limits.h"
#include "picture_module_loader.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace trimconv {

namespace {

// Some decoder libraries (libpng among them) print their complaints straight to the standard error
// stream. While an image decodes they go nowhere.
class MutedStandardError {
public:
    MutedStandardError() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) {
            ::dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    ~MutedStandardError() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    MutedStandardError(const MutedStandardError&) = delete;
    MutedStandardError& operator=(const MutedStandardError&) = delete;

private:
    int saved_ = -1;
};

} // namespace

OpenedPicture openImage(const QString& path, QString& moduleFailure) {
    FileOpening opening = openWithoutDecoding(bytesOfName(path), path);
    if (!opening.toDecode) {
        return std::move(opening.picture);
    }
    const PictureModule* module = pictureModule(&moduleFailure);
    if (module == nullptr) {
        return {};
    }
    const MutedStandardError muted;
    return module->decodePicture(*opening.toDecode, kMaxImageSide);
}

ImageFrames::ImageFrames(const QString& path) : opening_(openWithoutDecoding(bytesOfName(path), path)) {
    if (!opening_.toDecode) {
        error_ = opening_.picture.error;
        count_ = opening_.picture.ok() ? 1 : 0;
        return;
    }
    const PictureModule* module = pictureModule(&moduleFailure_);
    if (module == nullptr) {
        return;
    }
    const MutedStandardError muted;
    source_ = module->openFrames(*opening_.toDecode, kMaxImageSide, error_);
    count_ = source_ ? source_->count() : 0;
    // Each frame needs the same few pictures again, of up to 64 MB each; mapped afresh every time
    // they would be faulted in page by page, a third of a run at the pixel bound on a virtual
    // machine. While the frames convert, large blocks come from the heap and are kept once freed.
    if (count_ > 1) {
        keepsBlocks_ = mallopt(M_MMAP_MAX, 0) == 1 && mallopt(M_TRIM_THRESHOLD, 1 << 30) == 1;
    }
}

ImageFrames::~ImageFrames() {
    if (keepsBlocks_) {
        // glibc's own defaults: a single picture's blocks go back to the system when freed.
        mallopt(M_MMAP_MAX, 65536);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    }
}

OpenedPicture ImageFrames::frame(int k) {
    if (!source_) {
        // A picture read without a decoder is its one frame.
        return std::move(opening_.picture);
    }
    const MutedStandardError muted;
    return source_->frame(k);
}

SourceFrame EveryImageFrame::frame(std::int64_t k) {
    picture_ = {}; // the frame before goes before the next decodes
    picture_ = frames_.frame(static_cast<int>(k));
    if (!picture_.ok()) {
        return {};
    }
    const PicturePixels& pixels = *picture_.pixels;
    return {&pixels, box_.value_or(CellBox{0, 0, pixels.width(), pixels.height()}), 0};
}

} // namespace trimconv
