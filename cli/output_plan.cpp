/*
 * Records which files a run reads and writes, so that clash() can find, before anything is
 * written, an output that would replace an input or another output. Files that exist are compared
 * by device and inode. Names that do not exist yet are compared by their resolved folder and name,
 * so different spellings of one file match. Standard output is special: "-" is never checked
 * against inputs, and any two outputs that reach standard output clash. reads, readsStream and
 * writes are called first, then clash().
 */
#include "output_plan.h"

#include "byte_names.h"
#include "output_file.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace trimconv {

namespace {

// stat follows links, so a link to a regular file counts as that file.
bool statRegular(const QString& path, struct stat& info) {
    return ::stat(bytesOfName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// Whether writing `target` replaces the regular file open as `stream`.
bool replacesStream(const QString& target, std::FILE* stream) {
    // Compares the named file with whatever file lies open behind the stream's descriptor, which
    // has no name to compare.
    struct stat first {};
    struct stat second {};
    return statRegular(target, first) && ::fstat(fileno(stream), &second) == 0 && S_ISREG(second.st_mode) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

bool replacesFile(const QString& target, const QString& other) {
    struct stat first {};
    struct stat second {};
    const bool targetExists = ::stat(bytesOfName(target).constData(), &first) == 0;
    const bool otherExists = ::stat(bytesOfName(other).constData(), &second) == 0;
    // When only one of the two exists, they cannot be the same file, so the answer is false.
    if (targetExists || otherExists) {
        return targetExists && otherExists && S_ISREG(first.st_mode) && S_ISREG(second.st_mode) &&
               first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    // Neither exists yet: the same name in the same folder, however the folder is spelled, and
    // wherever a link to nothing points.
    const auto place = [](const QString& name) {
        int error = 0;
        const std::string made = missingTarget(bytesOfName(name).toStdString(), error);
        const std::size_t slash = made.rfind('/');
        // std::max keeps the root folder: for "/x" the slash is at 0 and the folder is "/" rather
        // than empty; a bare name uses ".".
        const std::string folder = slash == std::string::npos ? "." : made.substr(0, std::max<std::size_t>(slash, 1));
        char resolved[PATH_MAX];
        // A folder that cannot be resolved falls back to Qt's cleaned absolute path, so
        // "./out/../x" and "x" still compare equal.
        if (::realpath(folder.c_str(), resolved) == nullptr) {
            return bytesOfName(
                       QDir::cleanPath(QFileInfo(nameFromBytes(QByteArray::fromStdString(made))).absoluteFilePath()))
                .toStdString();
        }
        return std::string(resolved) + "/" + (slash == std::string::npos ? made : made.substr(slash + 1));
    };
    return place(target) == place(other);
}

bool OutputPlan::goesToStandardOutput(const QString& path) const {
    if (namesStandardOutput(path)) {
        return true;
    }
    struct stat named {};
    struct stat open {};
    // When standard output is a character device, such as a terminal, only the names
    // namesStandardOutput knows count as reaching it.
    return ::stat(bytesOfName(path).constData(), &named) == 0 && ::fstat(fileno(standardOutput_), &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino && !S_ISCHR(open.st_mode);
}

void OutputPlan::reads(FileRole role, const QString& path) {
    read_.push_back({{role, path}, nullptr});
}

void OutputPlan::readsStream(FileRole role, std::FILE* in) {
    // A stream input is recorded under "-" and kept open for the inode comparison.
    read_.push_back({{role, QStringLiteral("-")}, in});
}

void OutputPlan::writes(FileRole role, const QString& path) {
    // An empty path is not recorded, so it takes part in no clash.
    if (!path.isEmpty()) {
        written_.push_back({{role, path}, nullptr});
    }
}

std::optional<OutputClash> OutputPlan::clash() const {
    // Inputs are checked first, output by output, so the first output that would replace any input
    // is the one reported.
    for (const Entry& target : written_) {
        if (target.file.path == QLatin1String("-")) {
            continue; // standard output is written into where the shell left it, never replaced
        }
        for (const Entry& source : read_) {
            const bool same = source.stream != nullptr ? replacesStream(target.file.path, source.stream)
                                                       : replacesFile(target.file.path, source.file.path);
            if (same) {
                return OutputClash{target.file, source.file};
            }
        }
    }
    // Pairs each output with every earlier one and reports them in that order; the final true
    // marks the shared standard output case.
    for (std::size_t later = 1; later < written_.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const QString& path = written_[later].file.path;
            const QString& other = written_[earlier].file.path;
            // Two outputs into one stream would mix a PNG and the text, whatever the stream is.
            if (goesToStandardOutput(path) && goesToStandardOutput(other)) {
                return OutputClash{written_[later].file, written_[earlier].file, true};
            }
            if (replacesFile(path, other)) {
                return OutputClash{written_[later].file, written_[earlier].file};
            }
        }
    }
    return std::nullopt;
}

} // namespace trimconv
