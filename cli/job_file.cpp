#include "job_file.h"

#include "bounded_input.h"
#include "cli_limits.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <glib.h>

#include <unordered_map>
#include <utility>

namespace trimconv {

QString splitJobLine(const QByteArray& line, QStringList& words) {
    words.clear();
    gint count = 0;
    gchar** argv = nullptr;
    GError* error = nullptr;
    if (!g_shell_parse_argv(line.constData(), &count, &argv, &error)) {
        const bool badQuoting = g_error_matches(error, G_SHELL_ERROR, G_SHELL_ERROR_BAD_QUOTING);
        const bool empty = g_error_matches(error, G_SHELL_ERROR, G_SHELL_ERROR_EMPTY_STRING);
        g_error_free(error);
        if (empty) {
            return QString(); // only a comment
        }
        return badQuoting ? QStringLiteral("a quote is not closed, or a backslash ends the line")
                          : QStringLiteral("the line cannot be split into words");
    }
    for (gint i = 0; i < count; ++i) {
        words << QString::fromUtf8(argv[i]);
    }
    g_strfreev(argv);
    if (words.size() > kMaxJobLineWords) {
        words.clear();
        return QStringLiteral("more than %1 words, the most a job line may hold").arg(kMaxJobLineWords);
    }
    return QString();
}

Failure readJobFile(const CliOptions& options, std::FILE* in, std::vector<Job>& jobs) {
    const QString name = inputName(options.jobsPath);
    QByteArray bytes;
    const Failure unreadable =
        readBounded(options.jobsPath, in, InputBounds{kMaxJobFileBytes, kMaxJobLineBytes, "a job file"}, bytes);
    if (unreadable.failed()) {
        return unreadable;
    }
    const bool fromStdin = options.jobsPath == QLatin1String("-");
    QString folder = fromStdin ? QString() : QFileInfo(options.jobsPath).path();
    if (folder == QLatin1String(".")) {
        folder.clear();
    } else if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    const QList<QByteArray> lines = bytes.split('\n');
    bytes = QByteArray();
    QStringList words;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        const QString origin = QStringLiteral("%1:%2").arg(name).arg(i + 1);
        const QString unsplit = splitJobLine(line, words);
        if (!unsplit.isEmpty()) {
            return usageFailure(QStringLiteral("%1: %2").arg(origin, unsplit));
        }
        if (words.isEmpty()) {
            continue;
        }
        CliOptions parsed = parseJobLine(words, options);
        if (parsed.action != CliOptions::Action::Convert) {
            return usageFailure(QStringLiteral("%1: %2").arg(origin, parsed.message));
        }
        if (static_cast<std::int64_t>(jobs.size()) >= kMaxJobs) {
            return usageFailure(
                QStringLiteral("%1: more than %2 conversions, the most one run makes").arg(origin).arg(kMaxJobs));
        }
        Job& job = parsed.jobs.front();
        job.origin = origin;
        if (QFileInfo(job.imagePath).isRelative()) {
            job.imagePath.prepend(folder);
        }
        jobs.push_back(std::move(job));
    }
    if (jobs.empty()) {
        return usageFailure(QStringLiteral("%1: no conversion in the job file").arg(name));
    }
    return {};
}

std::string labelFromFileName(const QString& path) {
    const QString base = QFileInfo(path).completeBaseName();
    std::string label;
    for (const char32_t c : base.toUcs4()) {
        const bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        label += fits ? static_cast<char>(c) : '_';
    }
    if (label.empty() || (label.front() >= '0' && label.front() <= '9')) {
        label.insert(label.begin(), '_');
    }
    return label;
}

QString duplicateLabelError(const std::vector<Job>& jobs) {
    std::unordered_map<std::string, std::size_t> firstWithLabel;
    const auto where = [](const Job& job) {
        return job.origin.isEmpty() ? QStringLiteral("IMAGE '%1'").arg(shownName(job.imagePath)) : job.origin;
    };
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const auto [it, fresh] = firstWithLabel.emplace(jobs[i].request.settings.name, i);
        if (!fresh) {
            return QStringLiteral("label '%1' given twice, by %2 and by %3; use --name or --name-from-file")
                .arg(shownName(QString::fromStdString(jobs[i].request.settings.name)), where(jobs[it->second]),
                     where(jobs[i]));
        }
    }
    return QString();
}

ImageGroups groupByImage(const std::vector<Job>& jobs) {
    ImageGroups groups;
    QHash<QString, std::size_t> groupOfImage;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const QString key = QDir::cleanPath(QFileInfo(jobs[i].imagePath).absoluteFilePath());
        const auto found = groupOfImage.constFind(key);
        if (found != groupOfImage.constEnd()) {
            groups.jobsOfImage[*found].push_back(i);
            continue;
        }
        groupOfImage.insert(key, groups.jobsOfImage.size());
        groups.jobsOfImage.push_back({i});
        groups.paths << jobs[i].imagePath;
    }
    return groups;
}

} // namespace trimconv
