#include "cli_run.h"

#include "cli_options.h"
#include "cli_output.h"
#include "image_pixels.h"
#include "load_error_text.h"
#include "picture_loading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trimconv {

namespace {

// Some decoder libraries (libpng among them) print their complaints straight to the standard error
// stream. While an image decodes they go nowhere; the command line reports one line of its own.
class MutedStandardError {
public:
    MutedStandardError() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) {
            ::dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    ~MutedStandardError() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    MutedStandardError(const MutedStandardError&) = delete;
    MutedStandardError& operator=(const MutedStandardError&) = delete;

private:
    int saved_ = -1;
};

LoadedPicture loadQuietly(const QString& path) {
    const MutedStandardError muted;
    return loadPicture(path);
}

// Takes the block the result window would gain; `take` hands it on or keeps it.
class BlockSink final : public ResultSink {
public:
    explicit BlockSink(std::function<void(std::string&&)> take) : take_(std::move(take)) {}

    [[nodiscard]] std::string resultText() const override { return {}; }
    void setResultText(std::string text) override {
        delivered_ = true;
        take_(std::move(text));
    }
    void showResult() override {}

    [[nodiscard]] bool delivered() const { return delivered_; }

private:
    std::function<void(std::string&&)> take_;
    bool delivered_ = false;
};

void writeMessage(std::FILE* stream, const QString& message) {
    const QByteArray bytes = message.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// Every message ends here, so a file name or value with a line break in it cannot split one.
void reportError(std::FILE* err, const QString& message) {
    writeMessage(err, QStringLiteral("%1: %2\n").arg(QLatin1String(kProgramName), escapeControls(message)));
}

struct Failure {
    int status = kExitOk;
    QString message;
};

// The job file's lines as jobs, each resolved against the file's folder and its defaults.
Failure readJobs(const CliOptions& options, std::vector<Job>& jobs) {
    const bool fromStdin = options.jobsPath == QLatin1String("-");
    const QString name = inputName(options.jobsPath);
    QByteArray bytes;
    const QString unreadable = readWhole(options.jobsPath, bytes);
    if (!unreadable.isEmpty()) {
        return {kExitFailure, QStringLiteral("%1: cannot read: %2").arg(name, unreadable)};
    }
    QString folder = fromStdin ? QString() : QFileInfo(options.jobsPath).path();
    if (folder == QLatin1String(".")) {
        folder.clear();
    } else if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QString origin = QStringLiteral("%1:%2").arg(name).arg(i + 1);
        CliOptions parsed = parseJobLine(QProcess::splitCommand(line), options);
        if (parsed.action != CliOptions::Action::Convert) {
            return {kExitUsage, QStringLiteral("%1: %2").arg(origin, parsed.message)};
        }
        Job& job = parsed.jobs.front();
        job.origin = origin;
        if (QFileInfo(job.imagePath).isRelative()) {
            job.imagePath.prepend(folder);
        }
        jobs.push_back(std::move(job));
    }
    if (jobs.empty()) {
        return {kExitUsage, QStringLiteral("%1: no conversion in the job file").arg(name)};
    }
    return {};
}

QString describe(const Job& job, bool several) {
    QString text = job.origin.isEmpty() ? job.imagePath : QStringLiteral("%1: %2").arg(job.origin, job.imagePath);
    if (several) {
        text += QStringLiteral(" (label '%1')").arg(QString::fromStdString(job.request.settings.name));
    }
    return text;
}

// Ruputer's header holds width - 1 and height - 1 in two hexadecimal digits each; the text stays as
// the window program writes it, but a wrapped size is worth a word.
QString ruputerWrapWarning(const Job& job, int width, int height, bool several) {
    if (job.request.settings.Target != 0 || !ruputerHeaderWraps(width, height)) {
        return QString();
    }
    return QStringLiteral("warning: %1: the box is %2 x %3 pixels, but the Ruputer header holds width - 1 and "
                          "height - 1 in two hexadecimal digits: it says %4,%5")
        .arg(describe(job, several))
        .arg(width)
        .arg(height)
        .arg(QString::fromStdString(BinHex(width - 1, 0)), QString::fromStdString(BinHex(height - 1, 0)));
}

// Jobs grouped by image in order of first use, so each image is decoded once and only one is held
// at a time.
struct ImageGroups {
    std::vector<std::vector<std::size_t>> jobsOfImage;
    QStringList paths; // as the jobs name them
};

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

// A run that replaced a file it reads would destroy its own input, and --output and --depfile on
// one file would leave only the second. Returns the usage error, or an empty string.
QString sameFileError(const CliOptions& options, const QStringList& imagesRead) {
    struct Named {
        QString role;
        QString path;
    };
    std::vector<Named> read;
    if (options.jobsPath == QLatin1String("-")) {
        read.push_back({QStringLiteral("the job file (standard input)"), QStringLiteral("/dev/stdin")});
    } else if (!options.jobsPath.isEmpty()) {
        read.push_back({QStringLiteral("the job file '%1'").arg(options.jobsPath), options.jobsPath});
    }
    for (const QString& image : imagesRead) {
        read.push_back({QStringLiteral("the image '%1'").arg(image), image});
    }
    const Named written[] = {{QStringLiteral("--output"), options.outputPath},
                             {QStringLiteral("--depfile"), options.depfilePath}};
    for (const Named& target : written) {
        if (target.path.isEmpty()) {
            continue;
        }
        for (const Named& source : read) {
            if (replacesFile(target.path, source.path)) {
                return QStringLiteral("%1 '%2' names the same file as %3, which this run reads; name another file")
                    .arg(target.role, target.path, source.role);
            }
        }
    }
    if (!options.outputPath.isEmpty() && !options.depfilePath.isEmpty() &&
        replacesFile(options.depfilePath, options.outputPath)) {
        return QStringLiteral("--depfile '%1' names the same file as --output '%2'; name another file")
            .arg(options.depfilePath, options.outputPath);
    }
    return QString();
}

// The dependency file first, then the text: a failed run leaves --output as it was. Returns the
// reason it failed, or an empty string.
QString deliver(const CliOptions& options, const QStringList& imagesRead, const std::vector<std::string_view>& text,
                std::FILE* out) {
    if (!options.depfilePath.isEmpty()) {
        QStringList prerequisites = imagesRead;
        if (!options.jobsPath.isEmpty() && options.jobsPath != QLatin1String("-")) {
            prerequisites.prepend(options.jobsPath);
        }
        // With standard output the dependency file is the one file of the run that has a name.
        const QString target = options.outputPath.isEmpty() ? options.depfilePath : options.outputPath;
        QString problem;
        const std::string rule = makeDependencyRule(target, prerequisites, problem);
        if (!problem.isEmpty()) {
            return QStringLiteral("--depfile: ") + problem;
        }
        problem = writeToFile(options.depfilePath, {rule});
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    return options.outputPath.isEmpty() ? writeToStream(out, text) : writeToFile(options.outputPath, text);
}

} // namespace

int runCli(const QStringList& args, std::FILE* out, std::FILE* err) {
    const CliOptions options = parseCliOptions(args);
    switch (options.action) {
    case CliOptions::Action::Help:
    case CliOptions::Action::Version:
        writeMessage(out, options.message);
        return kExitOk;
    case CliOptions::Action::UsageError:
        reportError(err, options.message);
        return kExitUsage;
    case CliOptions::Action::Decode: {
        const QString failure = runDecode(options.decode, out);
        if (!failure.isEmpty()) {
            reportError(err, failure);
            return kExitFailure;
        }
        return kExitOk;
    }
    case CliOptions::Action::Convert:
        break;
    }

    std::vector<Job> jobs = options.jobs;
    if (!options.jobsPath.isEmpty()) {
        Failure failure = readJobs(options, jobs);
        if (failure.status == kExitOk) {
            failure.message = duplicateLabelError(jobs);
            failure.status = failure.message.isEmpty() ? kExitOk : kExitUsage;
        }
        if (failure.status != kExitOk) {
            reportError(err, failure.message);
            return failure.status;
        }
    }
    const bool several = jobs.size() > 1;
    const ImageGroups groups = groupByImage(jobs);
    const QString clash = sameFileError(options, groups.paths);
    if (!clash.isEmpty()) {
        reportError(err, clash);
        return kExitUsage;
    }

    // Every block is kept until the last one is made; that one goes out with them straight from the
    // run, so the largest single block is never copied.
    const std::size_t lastJob = groups.jobsOfImage.back().back();
    std::vector<std::string> blocks(jobs.size());
    QString deliveryFailure;
    std::vector<QString> warnings(jobs.size()); // in job order, whatever the order of decoding
    NoProgress progress;
    for (const std::vector<std::size_t>& group : groups.jobsOfImage) {
        const Job& first = jobs[group.front()];
        LoadedPicture picture = loadQuietly(first.imagePath);
        if (!picture.ok()) {
            reportError(err, QStringLiteral("%1: %2").arg(describe(first, false), loadErrorText(*picture.error)));
            return kExitFailure;
        }
        const int imageWidth = picture.image.width();
        const int imageHeight = picture.image.height();
        const ImagePixels pixels(std::move(picture.image));
        for (const std::size_t index : group) {
            const Job& job = jobs[index];
            const ConversionRequest& request = job.request;
            const int width = request.wholeImage ? imageWidth : request.rectWidth;
            const int height = request.wholeImage ? imageHeight : request.rectHeight;
            Selection sel = request.wholeImage
                                ? selectionFor(0, 0, width, height)
                                : selectionFor(request.rectX, request.rectY, request.rectWidth, request.rectHeight);
            if (!options.previewPath.isEmpty()) {
                // Before the text: a preview that cannot be written stops the run with no text out.
                const QString failure = writePreview(sel, request.settings, pixels, options.previewPath);
                if (!failure.isEmpty()) {
                    reportError(err, failure);
                    return kExitFailure;
                }
            }
            BlockSink sink([&](std::string&& text) {
                if (index != lastJob) {
                    blocks[index] = std::move(text);
                    return;
                }
                std::vector<std::string_view> pieces(blocks.begin(), blocks.end());
                pieces[lastJob] = text;
                deliveryFailure = deliver(options, groups.paths, pieces, out);
            });
            change(sel, request.settings, pixels, progress, sink);
            if (!sink.delivered()) {
                // Only a selection without cells converts nothing, and the options rule that out.
                reportError(err, QStringLiteral("%1: nothing was converted").arg(describe(job, several)));
                return kExitFailure;
            }
            warnings[index] = ruputerWrapWarning(job, width, height, several);
        }
    }
    if (!deliveryFailure.isEmpty()) {
        reportError(err, deliveryFailure);
        return kExitFailure;
    }
    for (const QString& warning : warnings) {
        if (!warning.isEmpty()) {
            reportError(err, warning);
        }
    }
    return kExitOk;
}

} // namespace trimconv
