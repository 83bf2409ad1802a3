#include "cli_output.h"

#include <QSaveFile>

namespace trimconv {

// The whole text in one write; a stream that refuses it (a full disk, a closed pipe) is an error.
QString writeToStream(std::FILE* out, const std::string& text) {
    const std::size_t written = std::fwrite(text.data(), 1, text.size(), out);
    if (std::fflush(out) != 0 || written != text.size() || std::ferror(out) != 0) {
        return QStringLiteral("standard output: the text could not be written");
    }
    return QString();
}

// A temporary file beside the target, renamed into place on commit: a failed run leaves neither
// a half-written file nor a changed old one.
QString writeToFile(const QString& path, const std::string& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit()) {
        return QStringLiteral("%1: cannot write: %2").arg(path, file.errorString());
    }
    return QString();
}

} // namespace trimconv
