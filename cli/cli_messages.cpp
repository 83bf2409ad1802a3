#include "cli_messages.h"

#include "cli_limits.h"
#include "load_error_text.h"
#include "picture_limits.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>

namespace trimconv {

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

QString shownName(const QString& name) {
    if (name.size() <= kMaxShownNameChars) {
        return name;
    }
    const int kept = (kMaxShownNameChars - 3) / 2;
    return name.left(kept) + QLatin1String("...") + name.right(kept);
}

QString inputName(const QString& path) {
    return path == QLatin1String("-") ? QStringLiteral("<stdin>") : shownName(path);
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
        {ELOOP, "too many levels of symbolic links"},
        {ENAMETOOLONG, "file name too long"},
    };
    for (const Reason& reason : kReasons) {
        if (reason.number == errorNumber) {
            return QString::fromLatin1(reason.text);
        }
    }
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString cannotWrite(const QString& path, const QString& reason) {
    return QStringLiteral("%1: cannot write: %2").arg(shownName(path), reason);
}

QString loadFailureMessage(const std::optional<LoadError>& error) {
    return error ? loadErrorText(*error) : QString();
}

void reportError(std::FILE* err, const QString& message) {
    const QByteArray bytes =
        QStringLiteral("%1: %2\n").arg(QLatin1String(kProgramName), escapeControls(message)).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), err);
    std::fflush(err);
}

} // namespace trimconv
