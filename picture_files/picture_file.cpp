#include "picture_file.h"

#include "bmp_rows.h"
#include "file_bytes.h"
#include "first_bytes.h"
#include "png_reading.h"
#include "raster.h"
#include "structure_checks.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <utility>

namespace trimconv {

std::optional<LoadError> openPictureFile(QFile& file) {
    const QFileInfo info(file.fileName());
    if (!info.exists()) {
        return LoadError{LoadErrorKind::NoSuchFile, {}};
    }
    if (info.isDir()) {
        return LoadError{LoadErrorKind::Folder, {}};
    }
    if (!info.isFile()) {
        return LoadError{LoadErrorKind::NotRegularFile, {}};
    }
    if (info.size() == 0) {
        return LoadError{LoadErrorKind::EmptyFile, {}};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.error() == QFileDevice::PermissionsError) {
            return LoadError{LoadErrorKind::PermissionDenied, {}};
        }
        return LoadError{LoadErrorKind::OpenFailed, {file.errorString()}};
    }
    return std::nullopt;
}

FileOpening openWithoutDecoding(const QString& path, int maxSide) {
    auto file = std::make_unique<QFile>(path);
    if (std::optional<LoadError> problem = openPictureFile(*file)) {
        return {{nullptr, std::move(problem)}, nullptr};
    }
    const QByteArray format = loading::formatOfFirstBytes(file->peek(16));
    if (format == "png") {
        PngReading png = readPng(*file, maxSide);
        if (!png.raster) {
            return {{nullptr, std::move(png.error)}, nullptr};
        }
        return {{std::make_unique<RasterPixels>(std::move(*png.raster)), std::nullopt}, nullptr};
    }
    // Anything short of a sound row-readable BMP goes to the decoder, which words every refusal.
    if (format != "bmp" || loading::structureProblem(*file, "bmp", maxSide)) {
        return {{}, std::move(file)};
    }
    std::optional<BmpRowLayout> rows;
    {
        loading::FileBytes bytes(*file); // back at the file's start when it goes
        rows = bmpRowLayout(bytes);
    }
    if (!rows || rows->width > maxSide || rows->height > maxSide) {
        return {{}, std::move(file)};
    }
    return {{std::make_unique<BmpRows>(std::move(file), *rows), std::nullopt}, nullptr};
}

} // namespace trimconv
