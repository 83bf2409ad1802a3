/*
 * Finds the picture module that encodes PNGs and decodes pictures, and routes level images into
 * it. pictureModule gives the module handed in through usePictureModule if there is one; otherwise
 * it loads the shared library once and keeps either the module or the reason loading failed for
 * every later call. The PNG writers go through the module, and return NotEncoded with that reason
 * when no module is at hand.
 */
#include "picture_module_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <utility>
#include <vector>

namespace trimconv {

namespace {

const PictureModule* linkedIn = nullptr;

struct Loaded {
    const PictureModule* module = nullptr;
    QString failure;
};

// Looks beside the program first, then in the module folder under it. A file that exists but lacks
// the entry point replaces the "in neither" message with the library's own error, so the reason
// returned is that of the last file tried.
Loaded load() {
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral("trimconv-cli-pictures.so");
    QString failure = QStringLiteral("%1 is in neither %2 nor %3")
                          .arg(name, programFolder.path(),
                               QDir::cleanPath(programFolder.filePath(QStringLiteral(TRIMCONV_PICTURE_MODULE_DIR))));
    // Kept loaded for the rest of the run: the module's objects live as long as the program.
    static QLibrary library;
    for (const QString& path : {programFolder.filePath(name),
                                programFolder.filePath(QStringLiteral(TRIMCONV_PICTURE_MODULE_DIR "/") + name)}) {
        if (!QFileInfo::exists(path)) {
            continue;
        }
        library.setFileName(path);
        const auto entry = reinterpret_cast<PictureModuleEntry>(library.resolve(kPictureModuleEntry));
        if (entry != nullptr) {
            return {entry(), QString()};
        }
        failure = library.errorString();
    }
    return {nullptr, failure};
}

PngWriting notLoaded(const QString& failure) {
    return {PngWriting::Step::NotEncoded, QStringLiteral("cannot load the image encoders: %1").arg(failure)};
}

} // namespace

const PictureModule* pictureModule(QString* failure) {
    if (linkedIn != nullptr) {
        return linkedIn;
    }
    // Loaded once: a failure is kept and not retried on later calls.
    static const Loaded loaded = load();
    if (loaded.module == nullptr && failure != nullptr) {
        *failure = loaded.failure;
    }
    return loaded.module;
}

// pictureModule checks this before any loading, so it takes effect even after the library has been
// loaded.
void usePictureModule(const PictureModule& module) {
    linkedIn = &module;
}

PngWriting writeLevelsPngInto(LevelImage levels, OutputFile& file) {
    QString failure;
    const PictureModule* module = pictureModule(&failure);
    if (module == nullptr) {
        return notLoaded(failure);
    }
    OutputDevice device(file);
    return module->writeLevelsPng(std::move(levels), device);
}

PngWriting writeMaskedLevelsPngInto(const LevelImage& levels, const LevelImage& covered, OutputFile& file) {
    if (covered.width != levels.width || covered.height != levels.height) {
        return {PngWriting::Step::NotEncoded, QStringLiteral("there is no picture to write")};
    }
    LevelImageRows rows(levels, &covered);
    return writeLevelRowsPngInto(rows, file);
}

PngWriting writeLevelRowsPngInto(LevelRows& rows, OutputFile& file) {
    LevelsPngInto png(rows.width(), rows.height(), rows.masked(), file);
    sendRows(rows, png);
    return png.finish();
}

LevelsPngInto::LevelsPngInto(std::int64_t width, std::int64_t height, bool masked, OutputFile& file) : device_(file) {
    QString failure;
    const PictureModule* module = pictureModule(&failure);
    if (module == nullptr) {
        // Without a module png_ stays null, so addRow does nothing and finish gives this failure.
        failed_ = notLoaded(failure);
        return;
    }
    png_ = module->startLevelsPng(width, height, masked, device_);
}

void LevelsPngInto::addRow(const std::uint8_t* levels, const std::uint8_t* covered) {
    if (png_) {
        png_->addRow(levels, covered);
    }
}

PngWriting LevelsPngInto::finish() {
    return png_ ? png_->finish() : failed_;
}

} // namespace trimconv
