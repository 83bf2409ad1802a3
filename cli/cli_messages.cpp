/*
 * Provides the shared wording and output of the command line's messages. The message_parts helpers
 * word byte labels, numbers and job places; shownName bounds quoted names; reasonForError gives
 * fixed English for common errno values. Messages are built from already-bounded pieces and
 * escaped once, as a whole, in reportError just before one UTF-8 line goes to the error stream.
 * reportFailure sits on top and drops the no-fault and lost-reader cases.
 */
#include "cli_messages.h"

#include "byte_names.h"
#include "cli_failure_messages.h"
#include "cli_limits.h"
#include "cli_message_parts.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <string>

namespace trimconv {

namespace message_parts {

QString fromStd(const std::string& text) {
    return nameFromBytes(QByteArray::fromStdString(text));
}

QString number(std::int64_t value) {
    return QString::number(value);
}

QString describe(const JobRef& job) {
    // A job from a job line reads "origin: name"; an IMAGE argument has an empty origin and gives
    // the bounded path alone.
    QString text = job.place.origin.isEmpty()
                       ? shownName(job.place.imagePath)
                       : QStringLiteral("%1: %2").arg(job.place.origin, shownName(job.place.imagePath));
    if (job.label) {
        // The label's bytes become text through fromStd and are then bounded like any quoted name.
        text += QStringLiteral(" (label '%1')").arg(shownName(fromStd(*job.label)));
    }
    return text;
}

} // namespace message_parts

QString escapeControls(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    bool pairOpen = false; // the unit before was the first half of a surrogate pair
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // True only for a low surrogate directly after a high one, that is, the second half of a
        // genuine pair.
        const bool pairEnd = pairOpen && c.isLowSurrogate();
        pairOpen = c.isHighSurrogate();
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
        // keptByte yields a byte value (non-negative) for units it maps back to bytes, and a
        // negative number otherwise. Such a unit is shown as \xHH unless it completes a real
        // surrogate pair, which stays as text.
        if (const int byte = keptByte(unit); byte >= 0 && !pairEnd) {
            // A byte of a name that is not UTF-8.
            escaped += QLatin1String("\\x") + QString::number(byte, 16).toUpper();
        } else if (unit < 0x20 || unit == 0x7F) {
            // Controls below 0x20 and DEL become two hex digits: ESC (0x1B) gives \x1B and 0x07
            // gives \x07.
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
    // Each end keeps (max - 3) / 2 characters around "...". With a bound of 80, kept is 38 and the
    // result has 79 characters, so it never exceeds the bound.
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
    // These are looked up before strerror so the common errors read the same under any locale; any
    // other number falls back to strerror in the local encoding.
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

void reportError(std::FILE* err, const QString& message) {
    const QByteArray bytes =
        QStringLiteral("%1: %2\n").arg(QLatin1String(kProgramName), escapeControls(message)).toUtf8();
    // The whole line goes out in one write and is flushed at once, so it appears before anything
    // the program does next.
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), err);
    std::fflush(err);
}

void reportFailure(std::FILE* err, const Failure& failure) {
    if (!failure.fault) {
        return;
    }
    // A WriteError with an empty path and EPIPE is the lost-reader case, and it is skipped.
    if (const auto* unwritten = std::get_if<WriteError>(&*failure.fault);
        unwritten != nullptr && unwritten->path.isEmpty() && unwritten->errorNumber == EPIPE) {
        return;
    }
    reportError(err, failureText(failure));
}

} // namespace trimconv
