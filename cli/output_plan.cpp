#include "output_plan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace trimconv {

namespace {

bool statRegular(const QString& path, struct stat& info) {
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// Whether writing `target` replaces the regular file open as `stream`.
bool replacesStream(const QString& target, std::FILE* stream) {
    struct stat first {};
    struct stat second {};
    return statRegular(target, first) && ::fstat(fileno(stream), &second) == 0 && S_ISREG(second.st_mode) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

bool replacesFile(const QString& target, const QString& other) {
    struct stat first {};
    struct stat second {};
    const bool targetExists = ::stat(QFile::encodeName(target).constData(), &first) == 0;
    const bool otherExists = ::stat(QFile::encodeName(other).constData(), &second) == 0;
    if (targetExists || otherExists) {
        return targetExists && otherExists && S_ISREG(first.st_mode) && S_ISREG(second.st_mode) &&
               first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    // Neither exists yet: the same name in the same folder, however the folder is spelled.
    const auto place = [](const QString& name) {
        const QFileInfo info(name);
        const QString folder = info.absoluteDir().canonicalPath();
        return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                                : folder + QLatin1Char('/') + info.fileName();
    };
    return place(target) == place(other);
}

void OutputPlan::reads(FileRole role, const QString& path) {
    read_.push_back({{role, path}, nullptr});
}

void OutputPlan::readsStream(FileRole role, std::FILE* in) {
    read_.push_back({{role, QStringLiteral("-")}, in});
}

void OutputPlan::writes(FileRole role, const QString& path) {
    if (!path.isEmpty()) {
        written_.push_back({{role, path}, nullptr});
    }
}

std::optional<OutputClash> OutputPlan::clash() const {
    for (const Entry& target : written_) {
        for (const Entry& source : read_) {
            const bool same = source.stream != nullptr ? replacesStream(target.file.path, source.stream)
                                                       : replacesFile(target.file.path, source.file.path);
            if (same) {
                return OutputClash{target.file, source.file};
            }
        }
    }
    for (std::size_t later = 1; later < written_.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (replacesFile(written_[later].file.path, written_[earlier].file.path)) {
                return OutputClash{written_[later].file, written_[earlier].file};
            }
        }
    }
    return std::nullopt;
}

} // namespace trimconv
