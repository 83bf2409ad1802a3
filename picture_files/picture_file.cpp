/*
 * Opens a picture file by its name's bytes after stat checks, then lets its first bytes choose who
 * reads it. A PNG is decoded here by readPng, and a BMP that passes its structure check and has a
 * row layout within the side bound is handed, with its open file, to BmpRows. Every other file
 * comes back open and at its start for a decoder.
 */
#include "picture_file.h"

#include "bmp_rows.h"
#include "file_bytes.h"
#include "first_bytes.h"
#include "png_reading.h"
#include "raster.h"
#include "structure_checks.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace trimconv {

std::optional<LoadError> openPictureFile(QFile& file) {
    return openPictureFile(file, QFile::encodeName(file.fileName()));
}

std::optional<LoadError> openPictureFile(QFile& file, const QByteArray& name) {
    struct stat info {};
    // Any stat failure, not only a missing file, is reported as NoSuchFile.
    if (::stat(name.constData(), &info) != 0) {
        return LoadError{LoadErrorKind::NoSuchFile, {}};
    }
    if (S_ISDIR(info.st_mode)) {
        return LoadError{LoadErrorKind::Folder, {}};
    }
    if (!S_ISREG(info.st_mode)) {
        return LoadError{LoadErrorKind::NotRegularFile, {}};
    }
    if (info.st_size == 0) {
        return LoadError{LoadErrorKind::EmptyFile, {}};
    }
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) {
            return LoadError{LoadErrorKind::PermissionDenied, {}};
        }
        return LoadError{LoadErrorKind::OpenFailed, {QString::fromLocal8Bit(std::strerror(errno))}};
    }
    // On success the QFile owns the descriptor and closes it; on failure it is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return LoadError{LoadErrorKind::OpenFailed, {file.errorString()}};
    }
    return std::nullopt;
}

FileOpening openWithoutDecoding(const QString& path, int maxSide) {
    return openWithoutDecoding(QFile::encodeName(path), path, maxSide);
}

FileOpening openWithoutDecoding(const QByteArray& nativeName, const QString& path, int maxSide) {
    auto file = std::make_unique<QFile>(path);
    if (std::optional<LoadError> problem = openPictureFile(*file, nativeName)) {
        return {{nullptr, std::move(problem)}, nullptr};
    }
    // 16 bytes cover the longest signature checked, 9 bytes, and peeking leaves the file position
    // at the start.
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
    // An unreadable layout, or a side past maxSide, is left to the decoder as well.
    if (!rows || rows->width > maxSide || rows->height > maxSide) {
        return {{}, std::move(file)};
    }
    // BmpRows takes the file, so nothing is left to decode.
    return {{std::make_unique<BmpRows>(std::move(file), *rows), std::nullopt}, nullptr};
}

} // namespace trimconv
