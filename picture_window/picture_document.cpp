/*
 * Holds the state behind the main window's picture and drives FileFrames, which reports back
 * through three signals wired in the constructor. counted re-emits changed; stepped puts a decoded
 * frame into the view and emits frameArrived; walked stores the preview frames. Each open calls
 * forgetFrames first, so the frames, split, font and preview of the previous picture are dropped.
 * walkedFrames caches one walk's result by box and settings and starts a walk only when its key
 * differs from the walk under way.
 */
#include "picture_document.h"

#include "file_frames.h"

#include <utility>

namespace trimconv {

bool PictureDocument::WalkKey::operator==(const WalkKey& other) const {
    // Only Target, ColorMode, mask and preparation of the settings take part, so a change to any
    // other settings field reuses the walked frames.
    return box.x == other.box.x && box.y == other.box.y && box.width == other.box.width &&
           box.height == other.box.height && settings.Target == other.settings.Target &&
           settings.ColorMode == other.settings.ColorMode && settings.mask == other.settings.mask &&
           settings.preparation == other.settings.preparation;
}

PictureDocument::PictureDocument(QSize client, std::int16_t Zoom, QObject* parent)
    : QObject(parent), view_(client, Zoom), fileFrames_(new FileFrames(this)) {
    connect(fileFrames_, &FileFrames::counted, this, &PictureDocument::changed);
    connect(fileFrames_, &FileFrames::stepped, this, [this](int k, const LoadedPicture& picture) {
        // A frame that failed to decode leaves the current image in the view; its error still goes
        // out with frameArrived.
        if (picture.ok()) {
            view_.replaceImage(picture.image, picture.alpha);
        }
        emit frameArrived(k, picture.error);
    });
    connect(fileFrames_, &FileFrames::walked, this, [this](const QList<QImage>& pictures, const QList<int>& delays) {
        walked_ = {pictures, delays};
        // The result is recorded as made for the key of the walk started last.
        walkedFor_ = walkingFor_;
        emit changed();
    });
}

PictureDocument::~PictureDocument() = default;

void PictureDocument::forgetFrames() {
    // Clears both walk keys as well, so the next walkedFrames call on the new picture starts a
    // fresh walk.
    fileFrames_->close();
    split_.reset();
    font_.reset();
    walked_ = {};
    walkedFor_.reset();
    walkingFor_.reset();
}

ScrollSetup PictureDocument::openFile(const QString& path, QImage image, QImage alpha) {
    forgetFrames();
    path_ = path;
    // The view holds frame 0 before background counting of the file's frames begins.
    const ScrollSetup setup = view_.install(std::move(image), std::move(alpha));
    fileFrames_->open(path);
    return setup;
}

ScrollSetup PictureDocument::openPicture(QImage image, QImage alpha) {
    forgetFrames();
    path_.clear();
    return view_.install(std::move(image), std::move(alpha));
}

ScrollSetup PictureDocument::openFont(std::unique_ptr<FontSheet> font) {
    forgetFrames();
    path_.clear();
    font_ = std::move(font);
    // font_ is set before install reads its picture; the sheet stays owned by the document.
    return view_.install(font_->picture());
}

FontSheetProblem PictureDocument::redrawFont(bool grey, ScrollSetup& setup) {
    // font_ is dereferenced unchecked, so this needs a font opened by openFont.
    FontSheetProblem problem = font_->redraw(grey);
    if (!problem.failed()) {
        setup = view_.install(font_->picture());
    }
    return problem;
}

int PictureDocument::frameCount() const {
    return fileFrames_->count();
}

int PictureDocument::frameShown() const {
    return fileFrames_->shown();
}

void PictureDocument::stepFrame(int delta) {
    fileFrames_->stepBy(delta);
}

void PictureDocument::setSplit(std::optional<FrameGrid> grid) {
    split_ = grid;
}

std::optional<WalkedFrames> PictureDocument::walkedFrames(const CellBox& box, const ConversionSettings& settings) {
    const WalkKey key{box, settings};
    // Example: the first call with key A starts a walk and returns nothing. Later calls with A
    // return nothing and start no new walk until walked arrives, after which they return the
    // frames. A call with key B starts a new walk.
    if (walkedFor_ && *walkedFor_ == key) {
        return walked_;
    }
    if (!walkingFor_ || !(*walkingFor_ == key)) {
        walkingFor_ = key;
        fileFrames_->walk(box, settings);
    }
    return std::nullopt;
}

} // namespace trimconv
