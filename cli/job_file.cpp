/*
 * Reads a job file and checks its jobs. Each line that is neither blank nor a comment is split
 * like a shell command and parsed as one conversion job. Its relative image and --chars-from paths
 * are resolved against the job file's folder, and reading stops at the first bad line, named as
 * file:line. duplicateLabel looks for a symbol defined twice across jobs, mask blocks included.
 * groupByImage gathers the jobs that name the same image file, in first-seen order.
 */
#include "job_file.h"

#include "block_labels.h"
#include "bounded_input.h"
#include "byte_names.h"
#include "cli_failure_messages.h"
#include "cli_limits.h"
#include "cli_messages.h"
#include "mask.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <glib.h>

#include <unordered_map>
#include <utility>

namespace trimconv {

LineSplit splitJobLine(const QByteArray& line, QStringList& words) {
    words.clear();
    gint count = 0;
    gchar** argv = nullptr;
    GError* error = nullptr;
    // On failure argv is not filled, so only the error is freed; on success argv is freed after
    // its words are copied.
    if (!g_shell_parse_argv(line.constData(), &count, &argv, &error)) {
        const bool badQuoting = g_error_matches(error, G_SHELL_ERROR, G_SHELL_ERROR_BAD_QUOTING);
        const bool empty = g_error_matches(error, G_SHELL_ERROR, G_SHELL_ERROR_EMPTY_STRING);
        g_error_free(error);
        if (empty) {
            return LineSplit::Words; // only a comment
        }
        return badQuoting ? LineSplit::OpenQuote : LineSplit::Unsplittable;
    }
    for (gint i = 0; i < count; ++i) {
        words << nameFromBytes(QByteArray(argv[i]));
    }
    g_strfreev(argv);
    // The word count is checked after splitting, so an overlong line leaves words empty rather
    // than partly filled.
    if (words.size() > kMaxJobLineWords) {
        words.clear();
        return LineSplit::TooManyWords;
    }
    return LineSplit::Words;
}

Failure readJobFile(const CliOptions& options, std::FILE* in, std::vector<Job>& jobs) {
    const QString name = inputName(options.jobsPath);
    QByteArray bytes;
    const Failure unreadable = readBounded(
        options.jobsPath, in, InputBounds{kMaxJobFileBytes, kMaxJobLineBytes, BoundedInput::JobFile}, bytes);
    if (unreadable.failed()) {
        return unreadable;
    }
    const bool fromStdin = options.jobsPath == QLatin1String("-");
    // Relative paths are joined to this folder: for "jobs/list.txt" it is "jobs/" and "a.png"
    // becomes "jobs/a.png". For "list.txt" QFileInfo gives ".", which is cleared, and for standard
    // input there is no folder.
    QString folder = fromStdin ? QString() : QFileInfo(options.jobsPath).path();
    if (folder == QLatin1String(".")) {
        folder.clear();
    } else if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    // An editor's byte order mark marks the encoding, not the first line's words.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    // Lines are numbered by their place in this split, blank and comment lines included. trimmed()
    // below also drops a Windows '\r'.
    const QList<QByteArray> lines = bytes.split('\n');
    bytes = QByteArray();
    QStringList words;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        const QString origin = QStringLiteral("%1:%2").arg(name, QString::number(i + 1));
        const LineSplit split = splitJobLine(line, words);
        if (split == LineSplit::TooManyWords) {
            return JobLineTooManyWords{origin};
        }
        if (split != LineSplit::Words) {
            return JobLineFault{origin, split, {}};
        }
        if (words.isEmpty()) {
            continue;
        }
        // Only a line that parses as a conversion is a job; any other action, such as help, is
        // reported with the parser's problem.
        CliOptions parsed = parseJobLine(words, options);
        if (parsed.action != CliOptions::Action::Convert) {
            return JobLineFault{origin, LineSplit::Words, parsed.problem};
        }
        // Checked before adding, so at most kMaxJobs jobs are kept.
        if (static_cast<std::int64_t>(jobs.size()) >= kMaxJobs) {
            return TooManyJobs{origin};
        }
        Job& job = parsed.jobs.front();
        job.origin = origin;
        QString& charsFrom = job.request.font.charsFrom;
        // "-" means standard input and is left as given, as are absolute paths.
        if (!charsFrom.isEmpty() && charsFrom != QLatin1String("-") && QFileInfo(charsFrom).isRelative()) {
            charsFrom.prepend(folder);
        }
        if (QFileInfo(job.imagePath).isRelative()) {
            job.imagePath.prepend(folder);
        }
        jobs.push_back(std::move(job));
    }
    if (jobs.empty()) {
        return NoJobs{options.jobsPath};
    }
    return {};
}

// Each character outside ASCII letters, digits and '_' becomes one '_', and a leading digit or
// empty name gets '_' in front. For example, "3d-logo.v2.png" gives "3d-logo.v2", then
// "3d_logo_v2", then "_3d_logo_v2".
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

// Jobs that label their frames add no names here; their labels are checked once their image is
// read.
std::optional<DuplicateLabel> duplicateLabel(const std::vector<Job>& jobs) {
    std::vector<std::vector<std::string>> labels;
    labels.reserve(jobs.size());
    for (const Job& job : jobs) {
        // The labels of frames are known once their image is: the run checks them then.
        labels.push_back(job.request.labelsFrames() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{job.request.settings.name});
    }
    return duplicateLabel(jobs, labels);
}

std::optional<DuplicateLabel> duplicateLabel(const std::vector<Job>& jobs,
                                             const std::vector<std::vector<std::string>>& labels) {
    // Every symbol with the job that defines it first: owner 2i is job i's block, 2i + 1 its mask block.
    SymbolBook book;
    // labels must hold one entry per job, in job order. Each name is defined in the job's target
    // dialect, and with a mask its mask label too. For example, a clash whose first owner is 7
    // points to job 3's mask block, since 7 / 2 = 3 and 7 % 2 = 1.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const ConversionSettings& settings = jobs[i].request.settings;
        const Dialect& dialect = dialectOf(settings.Target);
        for (const std::string& name : labels[i]) {
            for (const bool mask : {false, true}) {
                if (mask && settings.mask == MaskPolarity::None) {
                    continue;
                }
                if (std::optional<SymbolBook::Clash> clash =
                        book.define(mask ? maskLabel(name) : name, dialect, 2 * i + (mask ? 1 : 0))) {
                    const Job& first = jobs[clash->first / 2];
                    return DuplicateLabel{std::move(clash->symbol),
                                          {first.origin, first.imagePath},
                                          {jobs[i].origin, jobs[i].imagePath},
                                          clash->first % 2 == 1,
                                          mask};
                }
            }
        }
    }
    return std::nullopt;
}

// Jobs are keyed by cleaned absolute path, so "a.png" and "./a.png" fall into one group. paths
// keeps the first job's path as written, and the group index is its place in jobsOfImage.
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
