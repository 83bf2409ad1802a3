#include "convert_command.h"

#include "cli_messages.h"
#include "cli_options.h"
#include "cli_run.h"
#include "depfile.h"
#include "job_file.h"
#include "label_rule.h"
#include "output_file.h"
#include "output_plan.h"
#include "picture_file.h"
#include "picture_module_loader.h"

#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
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

// Opens a picture, by rows where it can and through the picture module otherwise. Neither pixels
// nor a reason: the module did not load, and `moduleFailure` says why.
OpenedPicture openQuietly(const QString& path, QString& moduleFailure) {
    FileOpening opening = openWithoutDecoding(path);
    if (!opening.toDecode) {
        return std::move(opening.picture);
    }
    const PictureModule* module = pictureModule(&moduleFailure);
    if (module == nullptr) {
        return {};
    }
    const MutedStandardError muted;
    return module->decodePicture(*opening.toDecode, kMaxImageSide);
}

// Takes the block the result window would gain.
class BlockSink final : public ResultSink {
public:
    [[nodiscard]] std::string resultText() const override { return {}; }
    void setResultText(std::string text) override {
        text_ = std::move(text);
        delivered_ = true;
    }
    void showResult() override {}

    [[nodiscard]] bool delivered() const { return delivered_; }
    [[nodiscard]] std::string take() { return std::move(text_); }

private:
    std::string text_;
    bool delivered_ = false;
};

// Puts the blocks into the text in job order while images are decoded in order of first use: a
// block that comes early waits in a spool (on disk when large) until those before it are out.
// Only the block being made is held in memory.
class BlockOrder {
public:
    explicit BlockOrder(OutputFile& text) : text_(text) {}

    void add(std::size_t index, std::string block) {
        if (index != next_) {
            const std::int64_t offset = waiting_.size();
            error_ = error_ != 0 ? error_ : waiting_.append(block);
            early_[index] = {offset, static_cast<std::int64_t>(block.size())};
            return;
        }
        text_.write(block);
        block = std::string();
        ++next_;
        for (auto found = early_.find(next_); found != early_.end(); found = early_.find(next_)) {
            const int error = waiting_.read(found->second.first, found->second.second, [this](std::string_view piece) {
                text_.write(piece);
                return true;
            });
            error_ = error_ != 0 ? error_ : error;
            early_.erase(found);
            ++next_;
        }
    }
    // The errno of a failed spool write or read, or 0.
    [[nodiscard]] int error() const { return error_; }

private:
    OutputFile& text_;
    std::size_t next_ = 0;
    Spool waiting_;
    std::map<std::size_t, std::pair<std::int64_t, std::int64_t>> early_; // offset and length
    int error_ = 0;
};

QString describe(const Job& job, bool several) {
    QString text = job.origin.isEmpty() ? shownName(job.imagePath)
                                        : QStringLiteral("%1: %2").arg(job.origin, shownName(job.imagePath));
    if (several) {
        text += QStringLiteral(" (label '%1')").arg(shownName(QString::fromStdString(job.request.settings.name)));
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

// A label an assembler refuses is still written as given, as the window program writes it, but the
// user hears of it before the assembler says so.
QString labelWarning(const Job& job) {
    const LabelCheck check = checkLabel(job.request.settings.name, job.request.settings.Target);
    if (check.fault == LabelFault::None) {
        return QString();
    }
    QString reason;
    switch (check.fault) {
    case LabelFault::Empty:
        reason = QStringLiteral("it is empty");
        break;
    case LabelFault::LeadingDigit:
        reason = QStringLiteral("it starts with a digit");
        break;
    case LabelFault::Space:
        reason = QStringLiteral("it holds a space at byte %1").arg(check.offset + 1);
        break;
    default:
        reason = QStringLiteral("it holds '%1' at byte %2")
                     .arg(QString::fromStdString(check.character))
                     .arg(check.offset + 1);
        break;
    }
    QStringList names;
    for (const std::string& name : check.names) {
        names << QStringLiteral("'%1'").arg(shownName(QString::fromStdString(name)));
    }
    return QStringLiteral("warning: %1: an assembler will refuse the label%2 %3: %4 (labels take ASCII letters, "
                          "digits, _ . $ and ?, and do not start with a digit); written as given")
        .arg(describe(job, false), names.size() > 1 ? QStringLiteral("s") : QString(), names.join(QStringLiteral(", ")),
             reason);
}

// Every file the run reads and writes, checked before anything is written.
QString planClash(const CliOptions& options, const CliStreams& streams, const QStringList& images) {
    OutputPlan plan;
    if (options.jobsPath == QLatin1String("-")) {
        plan.readsStream(QStringLiteral("the job file (standard input)"), streams.in);
    } else if (!options.jobsPath.isEmpty()) {
        plan.reads(QStringLiteral("the job file '%1'").arg(shownName(options.jobsPath)), options.jobsPath);
    }
    for (const QString& image : images) {
        plan.reads(QStringLiteral("the image '%1'").arg(shownName(image)), image);
    }
    plan.writes(QStringLiteral("--output"), options.outputPath);
    plan.writes(QStringLiteral("--depfile"), options.depfilePath);
    plan.writes(QStringLiteral("--preview"), options.previewPath);
    return plan.clash();
}

class Conversion {
public:
    Conversion(const CliOptions& options, const CliStreams& streams) : options_(options), streams_(streams) {}

    Failure run() {
        std::vector<Job> jobs = options_.jobs;
        if (!options_.jobsPath.isEmpty()) {
            const Failure unread = readJobFile(options_, streams_.in, jobs);
            if (unread.failed()) {
                return unread;
            }
            const QString duplicate = duplicateLabelError(jobs);
            if (!duplicate.isEmpty()) {
                return usageFailure(duplicate);
            }
        }
        const ImageGroups groups = groupByImage(jobs);
        const QString clash = planClash(options_, streams_, groups.paths);
        if (!clash.isEmpty()) {
            return usageFailure(clash);
        }
        std::string rule;
        if (!options_.depfilePath.isEmpty()) {
            QStringList prerequisites = groups.paths;
            if (!options_.jobsPath.isEmpty() && options_.jobsPath != QLatin1String("-")) {
                prerequisites.prepend(options_.jobsPath);
            }
            // With standard output the dependency file is the one file of the run that has a name.
            const QString target = options_.outputPath.isEmpty() ? options_.depfilePath : options_.outputPath;
            QString problem;
            rule = makeDependencyRule(target, prerequisites, problem);
            if (!problem.isEmpty()) {
                return runFailure(QStringLiteral("--depfile: ") + problem);
            }
        }

        // The text is renamed into place last, so it is never older than the dependency file.
        std::vector<OutputFile*> outputs;
        std::unique_ptr<OutputFile> depfile;
        std::unique_ptr<OutputFile> preview;
        for (auto [path, file] :
             {std::pair{&options_.depfilePath, &depfile}, std::pair{&options_.previewPath, &preview}}) {
            if (!path->isEmpty()) {
                *file = std::make_unique<OutputFile>(*path, nullptr);
                outputs.push_back(file->get());
            }
        }
        OutputFile text(options_.outputPath, streams_.out);
        outputs.push_back(&text);
        for (OutputFile* output : outputs) {
            const QString unwritable = output->open();
            if (!unwritable.isEmpty()) {
                return runFailure(unwritable);
            }
        }

        BlockOrder order(text);
        const bool several = jobs.size() > 1;
        std::vector<QStringList> warnings(jobs.size()); // in job order, whatever the order of decoding
        NoProgress progress;
        for (const std::vector<std::size_t>& group : groups.jobsOfImage) {
            const Job& first = jobs[group.front()];
            QString moduleFailure;
            const OpenedPicture picture = openQuietly(first.imagePath, moduleFailure);
            if (!picture.ok()) {
                const QString reason = picture.error
                                           ? loadFailureMessage(picture.error)
                                           : QStringLiteral("cannot load the image decoders: %1").arg(moduleFailure);
                return runFailure(QStringLiteral("%1: %2").arg(describe(first, false), reason));
            }
            const PicturePixels& pixels = *picture.pixels;
            const int imageWidth = pixels.width();
            const int imageHeight = pixels.height();
            // Pixels read as they are sampled go missing when the file shrinks meanwhile.
            const auto pixelsMissing = [&] {
                return runFailure(
                    QStringLiteral("%1: %2").arg(describe(first, false), loadFailureMessage(pixels.readError())));
            };
            for (const std::size_t index : group) {
                const Job& job = jobs[index];
                const ConversionRequest& request = job.request;
                const int width = request.wholeImage ? imageWidth : request.rectWidth;
                const int height = request.wholeImage ? imageHeight : request.rectHeight;
                Selection sel = request.wholeImage
                                    ? selectionFor(0, 0, width, height)
                                    : selectionFor(request.rectX, request.rectY, request.rectWidth, request.rectHeight);
                if (preview) {
                    const QString failure =
                        writeLevelsPngInto(deviceLevels(sel, request.settings, pixels), *preview).reason;
                    if (pixels.readError()) {
                        return pixelsMissing();
                    }
                    if (!failure.isEmpty()) {
                        return runFailure(QStringLiteral("%1: the preview could not be encoded as PNG: %2")
                                              .arg(shownName(options_.previewPath), failure));
                    }
                }
                BlockSink sink;
                change(sel, request.settings, pixels, progress, sink);
                if (pixels.readError()) {
                    return pixelsMissing();
                }
                if (!sink.delivered()) {
                    // Only a selection without cells converts nothing, and the options rule that out.
                    return runFailure(QStringLiteral("%1: nothing was converted").arg(describe(job, several)));
                }
                order.add(index, sink.take());
                for (const QString& warning : {labelWarning(job), ruputerWrapWarning(job, width, height, several)}) {
                    if (!warning.isEmpty()) {
                        warnings[index] << warning;
                    }
                }
            }
        }
        if (order.error() != 0) {
            return runFailure(
                text.path().isEmpty()
                    ? QStringLiteral("standard output: cannot write: %1").arg(reasonForError(order.error()))
                    : cannotWrite(text.path(), reasonForError(order.error())));
        }
        if (depfile) {
            depfile->write(rule);
        }
        const QString failure = commitAll(outputs);
        if (!failure.isEmpty()) {
            return runFailure(failure);
        }
        for (const QStringList& jobWarnings : warnings) {
            for (const QString& warning : jobWarnings) {
                reportError(streams_.err, warning);
            }
        }
        return {};
    }

private:
    const CliOptions& options_;
    const CliStreams& streams_;
};

} // namespace

int runConvert(const CliOptions& options, const CliStreams& streams) {
    const Failure failure = Conversion(options, streams).run();
    if (failure.failed()) {
        reportError(streams.err, failure.message);
    }
    return failure.status;
}

} // namespace trimconv
