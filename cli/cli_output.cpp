#include "cli_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace trimconv {

namespace {

// A file name as a word of a Make rule. Backslashes before a space or tab are doubled, so the
// escape that follows still reads as one; '#' would start a comment, '$' a variable.
bool appendMakeWord(std::string& rule, const QString& name) {
    const std::string bytes = name.toStdString();
    std::size_t backslashes = 0;
    for (const char c : bytes) {
        if (c == '\n' || c == '\r') {
            return false;
        }
        if (c == ' ' || c == '\t') {
            rule.append(backslashes, '\\');
            rule += '\\';
        } else if (c == '#') {
            rule += '\\';
        } else if (c == '$') {
            rule += '$';
        }
        backslashes = c == '\\' ? backslashes + 1 : 0;
        rule += c;
    }
    return true;
}

QString cannotWrite(const QString& path, const QString& reason) {
    return QStringLiteral("%1: cannot write: %2").arg(path, reason);
}

// A temporary file beside the target, renamed into place on commit: a failed run leaves neither
// a half-written file nor a changed old one.
QString replaceAtomically(const QString& path, const std::vector<std::string_view>& pieces) {
    QSaveFile file(path);
    bool complete = file.open(QIODevice::WriteOnly);
    // A write the disk cuts short returns what fit and sets no error of Qt's: errno says why.
    int writeError = 0;
    for (const std::string_view piece : pieces) {
        errno = 0;
        if (complete &&
            file.write(piece.data(), static_cast<qint64>(piece.size())) != static_cast<qint64>(piece.size())) {
            complete = false;
            writeError = errno;
        }
    }
    // Flushed here: commit() would flush too, but then forget why the write failed.
    errno = 0;
    if (complete && !file.flush()) {
        complete = false;
        writeError = errno;
    }
    if (complete && file.commit()) {
        return QString();
    }
    if (file.error() == QFileDevice::ResourceError) {
        writeError = ENOSPC; // how Qt reports a write that found the disk full
    }
    if (writeError != 0) {
        return cannotWrite(path, reasonForError(writeError));
    }
    QString reason = file.errorString();
    if (reason.size() > 1 && reason[1].isLower()) {
        reason[0] = reason[0].toLower(); // as the other reasons read
    }
    return cannotWrite(path, reason);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Into a FIFO or device, as `> path` would: no temporary file and no rename, which would put a
// regular file where the device was.
QString writeInto(const QString& path, const std::vector<std::string_view>& pieces) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return cannotWrite(path, reasonForError(errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // Replaced by a regular file since it was looked at: that one is replaced as a whole.
        ::close(fd);
        return replaceAtomically(path, pieces);
    }
    bool complete = true;
    for (const std::string_view piece : pieces) {
        complete = complete && writeAll(fd, piece);
    }
    const int writeError = complete ? 0 : errno;
    const bool closed = ::close(fd) == 0;
    if (!complete || !closed) {
        return cannotWrite(path, reasonForError(complete ? errno : writeError));
    }
    return QString();
}

} // namespace

// The pieces in one pass; a stream that refuses them (a full disk, a closed pipe) is an error.
QString writeToStream(std::FILE* out, const std::vector<std::string_view>& pieces) {
    errno = 0;
    bool complete = true;
    for (const std::string_view piece : pieces) {
        complete = complete && std::fwrite(piece.data(), 1, piece.size(), out) == piece.size();
    }
    const int writeError = errno;
    if (std::fflush(out) != 0 || !complete || std::ferror(out) != 0) {
        const int error = writeError != 0 ? writeError : errno;
        return QStringLiteral("standard output: cannot write: %1")
            .arg(error != 0 ? reasonForError(error) : QStringLiteral("the text was refused"));
    }
    return QString();
}

QString writeToFile(const QString& path, const std::vector<std::string_view>& pieces) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return writeInto(path, pieces);
    }
    return replaceAtomically(path, pieces);
}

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

QString reasonForError(int errorNumber) {
    // The common ones in English even where the locale translates the system's own words.
    struct Reason {
        int number;
        const char* text;
    };
    static const Reason kReasons[] = {
        {ENOSPC, "no space left on device"},
        {EDQUOT, "disk quota exceeded"},
        {EFBIG, "file too large"},
        {EACCES, "permission denied"},
        {EPERM, "operation not permitted"},
        {EROFS, "read-only file system"},
        {ENOENT, "no such file or directory"},
        {ENOTDIR, "not a directory"},
        {EISDIR, "is a directory"},
        {ENXIO, "no such device or address"},
        {EPIPE, "nothing reads from it any more"},
        {EIO, "input/output error"},
    };
    for (const Reason& reason : kReasons) {
        if (reason.number == errorNumber) {
            return QString::fromLatin1(reason.text);
        }
    }
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString escapeControls(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        switch (unit) {
        case u'\n':
            escaped += QLatin1String("\\n");
            continue;
        case u'\r':
            escaped += QLatin1String("\\r");
            continue;
        case u'\t':
            escaped += QLatin1String("\\t");
            continue;
        default:
            break;
        }
        if (unit < 0x20 || unit == 0x7F) {
            escaped += QLatin1String("\\x") + QString::number(unit, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        } else if ((unit >= 0x80 && unit < 0xA0) || unit == 0x2028 || unit == 0x2029) {
            escaped += QLatin1String("\\u") + QString::number(unit, 16).toUpper().rightJustified(4, QLatin1Char('0'));
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string makeDependencyRule(const QString& target, const QStringList& prerequisites, QString& problem) {
    const auto unwritable = [&problem](const QString& name) {
        problem =
            QStringLiteral("the file name '%1' holds a line break, which a dependency file cannot hold").arg(name);
        return std::string();
    };
    std::string rule;
    if (!appendMakeWord(rule, target)) {
        return unwritable(target);
    }
    rule += ':';
    for (const QString& prerequisite : prerequisites) {
        rule += " \\\n ";
        if (!appendMakeWord(rule, prerequisite)) {
            return unwritable(prerequisite);
        }
    }
    rule += '\n';
    return rule;
}

QString readWhole(const QString& path, QByteArray& bytes) {
    const bool fromStdin = path == QLatin1String("-");
    QFile file(fromStdin ? QString() : path);
    const bool opened = fromStdin ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    bytes = opened ? file.readAll() : QByteArray();
    if (!opened || file.error() != QFileDevice::NoError) {
        bytes.clear();
        return file.errorString();
    }
    return {};
}

QString inputName(const QString& path) {
    return path == QLatin1String("-") ? QStringLiteral("<stdin>") : path;
}

} // namespace trimconv
