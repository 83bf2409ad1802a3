#include "cli_output.h"

#include <QSaveFile>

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

} // namespace

// The pieces in one pass; a stream that refuses them (a full disk, a closed pipe) is an error.
QString writeToStream(std::FILE* out, const std::vector<std::string_view>& pieces) {
    bool complete = true;
    for (const std::string_view piece : pieces) {
        complete = complete && std::fwrite(piece.data(), 1, piece.size(), out) == piece.size();
    }
    if (std::fflush(out) != 0 || !complete || std::ferror(out) != 0) {
        return QStringLiteral("standard output: the text could not be written");
    }
    return QString();
}

// A temporary file beside the target, renamed into place on commit: a failed run leaves neither
// a half-written file nor a changed old one.
QString writeToFile(const QString& path, const std::vector<std::string_view>& pieces) {
    QSaveFile file(path);
    bool complete = file.open(QIODevice::WriteOnly);
    for (const std::string_view piece : pieces) {
        complete = complete &&
                   file.write(piece.data(), static_cast<qint64>(piece.size())) == static_cast<qint64>(piece.size());
    }
    if (!complete || !file.commit()) {
        return QStringLiteral("%1: cannot write: %2").arg(path, file.errorString());
    }
    return QString();
}

std::string makeDependencyRule(const QString& target, const QStringList& prerequisites, QString& problem) {
    const auto unwritable = [&problem](const QString& name) {
        problem = QStringLiteral("the file name '%1' holds a line break, which a dependency file cannot hold")
                      .arg(QString(name).replace(QLatin1Char('\n'), QLatin1String("\\n")));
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

} // namespace trimconv
