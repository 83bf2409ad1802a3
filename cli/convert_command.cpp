#include "convert_command.h"

#include "block_order.h"
#include "cli_limits.h"
#include "cli_messages.h"
#include "cli_options.h"
#include "cli_run.h"
#include "depfile.h"
#include "device_choices.h"
#include "job_file.h"
#include "label_rule.h"
#include "mask.h"
#include "output_file.h"
#include "output_plan.h"
#include "picture_module_loader.h"
#include "picture_opening.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trimconv {

namespace {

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

// A job as messages name it; the label only where it tells the job from others.
JobRef refer(const Job& job, bool withLabel) {
    JobRef ref{{job.origin, job.imagePath}, std::nullopt};
    if (withLabel) {
        ref.label = job.request.settings.name;
    }
    return ref;
}

// What the run warns of for a block: the text stays as the window program writes it, but a label an
// assembler refuses, or a Ruputer header whose size wraps, is worth a word.
QStringList warningsFor(const Job& job, int width, int height, bool several) {
    QStringList warnings;
    const ConversionSettings& settings = job.request.settings;
    const DeviceTarget target = deviceTarget(settings.Target);
    std::vector<LabelCheck> refused;
    if (LabelCheck check = checkLabel(settings.name, target); check.fault != LabelFault::None) {
        refused.push_back(std::move(check));
    }
    if (settings.mask != MaskPolarity::None) {
        LabelCheck check = checkLabel(maskLabel(settings.name), target);
        // Refused for the same character as NAME: one warning names the mask block's labels too.
        if (check.fault != LabelFault::None && !refused.empty() && refused.front().fault == check.fault &&
            refused.front().offset == check.offset) {
            std::vector<std::string>& names = refused.front().names;
            names.insert(names.end(), check.names.begin(), check.names.end());
        } else if (check.fault != LabelFault::None) {
            refused.push_back(std::move(check));
        }
    }
    for (const LabelCheck& check : refused) {
        warnings << warningText(LabelRefused{refer(job, false), check});
    }
    if (target == DeviceTarget::Ruputer && ruputerHeaderWraps(width, height)) {
        warnings << warningText(HeaderWraps{refer(job, several), width, height});
    }
    return warnings;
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
            if (std::optional<DuplicateLabel> duplicate = duplicateLabel(jobs)) {
                return std::move(*duplicate);
            }
        }
        const ImageGroups groups = groupByImage(jobs);
        // The boxes known before any image opens may pass the run's bound at once.
        std::int64_t boxCells = 0;
        for (const Job& job : jobs) {
            const ConversionRequest& request = job.request;
            boxCells += request.wholeImage ? 0 : std::int64_t{request.rectWidth} * request.rectHeight;
            if (boxCells > kMaxRunCells) {
                return TooManyCells{refer(job, jobs.size() > 1), boxCells};
            }
        }

        // Every file the run reads and writes, checked before anything is written.
        OutputPlan plan;
        if (options_.jobsPath == QLatin1String("-")) {
            plan.readsStream(FileRole::JobFile, streams_.in);
        } else if (!options_.jobsPath.isEmpty()) {
            plan.reads(FileRole::JobFile, options_.jobsPath);
        }
        for (const QString& image : groups.paths) {
            plan.reads(FileRole::Image, image);
        }
        plan.writes(FileRole::Output, options_.outputPath);
        plan.writes(FileRole::Depfile, options_.depfilePath);
        plan.writes(FileRole::Preview, options_.previewPath);
        if (std::optional<OutputClash> clash = plan.clash()) {
            return std::move(*clash);
        }

        std::string rule;
        if (!options_.depfilePath.isEmpty()) {
            QStringList prerequisites = groups.paths;
            if (!options_.jobsPath.isEmpty() && options_.jobsPath != QLatin1String("-")) {
                prerequisites.prepend(options_.jobsPath);
            }
            // With standard output the dependency file is the one file of the run that has a name.
            const bool toStandardOutput = options_.outputPath.isEmpty() || namesStandardOutput(options_.outputPath);
            const QString target = toStandardOutput ? options_.depfilePath : options_.outputPath;
            std::optional<DepfileName> problem;
            rule = makeDependencyRule(target, prerequisites, problem);
            if (problem) {
                return std::move(*problem);
            }
        }

        // The text is renamed into place last, so it is never older than the dependency file.
        std::vector<OutputFile*> outputs;
        std::unique_ptr<OutputFile> depfile;
        for (auto [path, file] :
             {std::pair{&options_.depfilePath, &depfile}, std::pair{&options_.previewPath, &preview_}}) {
            if (!path->isEmpty()) {
                *file = std::make_unique<OutputFile>(*path, streams_.out);
                outputs.push_back(file->get());
            }
        }
        OutputFile text(options_.outputPath, streams_.out);
        outputs.push_back(&text);
        for (OutputFile* output : outputs) {
            if (std::optional<WriteError> unwritable = output->open()) {
                return std::move(*unwritable);
            }
        }

        BlockOrder order([&text](std::string_view block) { text.write(block); });
        std::vector<QStringList> warnings(jobs.size()); // in job order, whatever the order of decoding
        for (const std::vector<std::size_t>& group : groups.jobsOfImage) {
            const Failure failed = convertImage(jobs, group, order, warnings);
            if (failed.failed()) {
                return failed;
            }
        }
        if (order.error() != 0) {
            return WriteError{text.path(), order.error()};
        }
        if (depfile) {
            depfile->write(rule);
        }
        if (std::optional<WriteError> failure = commitAll(outputs)) {
            return std::move(*failure);
        }
        for (const QStringList& jobWarnings : warnings) {
            for (const QString& warning : jobWarnings) {
                reportError(streams_.err, warning);
            }
        }
        return {};
    }

private:
    // Converts the jobs of one image (`group`, indices into `jobs`), decoding it once.
    Failure convertImage(const std::vector<Job>& jobs, const std::vector<std::size_t>& group, BlockOrder& order,
                         std::vector<QStringList>& warnings) {
        const bool several = jobs.size() > 1;
        const Job& first = jobs[group.front()];
        QString moduleFailure;
        const OpenedPicture picture = openImage(first.imagePath, moduleFailure);
        if (!picture.ok()) {
            return ImageFault{refer(first, false), picture.error, moduleFailure};
        }
        const PicturePixels& pixels = *picture.pixels;
        // Pixels read as they are sampled go missing when the file shrinks meanwhile.
        const auto pixelsMissing = [&] { return ImageFault{refer(first, false), pixels.readError(), QString()}; };
        NoProgress progress;
        for (const std::size_t index : group) {
            const Job& job = jobs[index];
            const ConversionRequest& request = job.request;
            const int width = request.wholeImage ? pixels.width() : request.rectWidth;
            const int height = request.wholeImage ? pixels.height() : request.rectHeight;
            runCells_ += std::int64_t{width} * height;
            if (runCells_ > kMaxRunCells) {
                return TooManyCells{refer(job, several), runCells_};
            }
            Selection sel = request.wholeImage
                                ? selectionFor(0, 0, width, height)
                                : selectionFor(request.rectX, request.rectY, request.rectWidth, request.rectHeight);
            if (preview_) {
                const ConversionSettings& settings = request.settings;
                // With a mask, the cells the sprite leaves to the screen are transparent.
                const QString failure =
                    settings.mask == MaskPolarity::None
                        ? writeLevelsPngInto(deviceLevels(sel, settings, pixels), *preview_).reason
                        : writeMaskedLevelsPngInto(deviceLevels(sel, settings, pixels),
                                                   coveredCells(sel, pixels, settings.Zoom), *preview_)
                              .reason;
                if (pixels.readError()) {
                    return pixelsMissing();
                }
                if (!failure.isEmpty()) {
                    return PngNotEncoded{PngNotEncoded::Picture::Preview, options_.previewPath, failure};
                }
            }
            BlockSink sink;
            change(sel, request.settings, pixels, progress, sink);
            if (pixels.readError()) {
                return pixelsMissing();
            }
            if (!sink.delivered()) {
                // Only a selection without cells converts nothing, and the options rule that out.
                return NothingConverted{refer(job, several)};
            }
            order.add(index, sink.take());
            warnings[index] = warningsFor(job, width, height, several);
        }
        return {};
    }

    const CliOptions& options_;
    const CliStreams& streams_;
    std::unique_ptr<OutputFile> preview_;
    std::int64_t runCells_ = 0; // the cells converted so far
};

} // namespace

int runConvert(const CliOptions& options, const CliStreams& streams) {
    const Failure failure = Conversion(options, streams).run();
    reportFailure(streams.err, failure);
    return failure.status();
}

} // namespace trimconv
