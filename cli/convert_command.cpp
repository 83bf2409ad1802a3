#include "convert_command.h"

#include "block_order.h"
#include "cli_limits.h"
#include "cli_messages.h"
#include "cli_options.h"
#include "cli_run.h"
#include "cli_warning_messages.h"
#include "depfile.h"
#include "dialect.h"
#include "frame_grid.h"
#include "job_file.h"
#include "label_rule.h"
#include "mask.h"
#include "option_values.h"
#include "output_file.h"
#include "output_plan.h"
#include "picture_module_loader.h"
#include "picture_opening.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trimconv {

namespace {

// Hands the block the result window would gain to the run's text in pieces as it is made, so the
// largest block is never held whole.
class BlockSink final : public ResultSink {
public:
    BlockSink(BlockOrder& order, std::size_t index) : order_(order), index_(index) {}
    [[nodiscard]] std::string resultText() const override { return {}; }
    void setResultText(std::string text) override { appendPiece(text); }
    void showResult() override {}
    [[nodiscard]] bool takesPieces() const override { return true; }
    void appendPiece(std::string_view piece) override {
        order_.add(index_, std::string(piece), false);
        delivered_ = true;
    }

    [[nodiscard]] bool delivered() const { return delivered_; }

private:
    BlockOrder& order_;
    std::size_t index_;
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
QStringList warningsFor(const Job& job, int width, int height, bool several,
                        const std::optional<std::string>& lastLabel) {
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
    if (headerWraps(dialectOf(target), width, height)) {
        warnings << warningText(HeaderWraps{refer(job, several), width, height, lastLabel});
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
        OutputPlan plan(streams_.out);
        if (options_.jobsPath == QLatin1String("-")) {
            plan.readsStream(FileRole::JobFile, streams_.in);
        } else if (!options_.jobsPath.isEmpty()) {
            plan.reads(FileRole::JobFile, options_.jobsPath);
        }
        for (const QString& image : groups.paths) {
            plan.reads(FileRole::Image, image);
        }
        plan.writes(FileRole::Output, options_.outputPath.isEmpty() ? QStringLiteral("-") : options_.outputPath);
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
        if (!frameLabels_.empty()) {
            std::vector<std::vector<std::string>> labels(jobs.size());
            for (std::size_t i = 0; i < jobs.size(); ++i) {
                if (!jobs[i].request.labelsFrames()) {
                    labels[i].push_back(jobs[i].request.settings.name);
                }
            }
            for (auto& [index, label] : frameLabels_) {
                labels[index].push_back(std::move(label));
            }
            if (std::optional<DuplicateLabel> duplicate = duplicateLabel(jobs, labels)) {
                return std::move(*duplicate);
            }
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
    // Converts the jobs of one image (`group`, indices into `jobs`), decoding it once; a job that asks
    // for frames of the file decodes those.
    Failure convertImage(const std::vector<Job>& jobs, const std::vector<std::size_t>& group, BlockOrder& order,
                         std::vector<QStringList>& warnings) {
        const bool several = jobs.size() > 1;
        const Job& first = jobs[group.front()];
        OpenedPicture picture;
        for (const std::size_t index : group) {
            const Job& job = jobs[index];
            const ConversionRequest& request = job.request;
            if (request.imageFrame != ConversionRequest::kNoImageFrame) {
                if (Failure failed = convertFileFrames(job, index, several, order, warnings[index]); failed.failed()) {
                    return failed;
                }
                continue;
            }
            if (!picture.ok()) {
                QString moduleFailure;
                picture = openImage(first.imagePath, moduleFailure);
                if (!picture.ok()) {
                    return ImageFault{refer(first, false), picture.error, moduleFailure};
                }
            }
            const Failure failed = convertBox(job, index, several, *picture.pixels, -1, 1, order, warnings[index]);
            if (failed.failed()) {
                return failed;
            }
        }
        return {};
    }

    // Converts the box of `job` in the frames of its file it asks for.
    Failure convertFileFrames(const Job& job, std::size_t index, bool several, BlockOrder& order,
                              QStringList& warnings) {
        const int asked = job.request.imageFrame;
        ImageFrames frames(job.imagePath);
        if (!frames.ok()) {
            return ImageFault{refer(job, false), frames.error(), frames.moduleFailure()};
        }
        if (asked >= frames.count()) {
            return NoSuchFrame{refer(job, several), asked, frames.count()};
        }
        const bool all = asked == ConversionRequest::kAllImageFrames;
        const int firstFrame = all ? 0 : asked;
        const int lastFrame = all ? frames.count() - 1 : asked;
        for (int k = firstFrame; k <= lastFrame; ++k) {
            const OpenedPicture picture = frames.frame(k);
            if (!picture.ok()) {
                return ImageFault{refer(job, false), picture.error, QString()};
            }
            const std::int64_t fileFrame = all ? k : -1;
            const Failure failed = convertBox(job, index, several, *picture.pixels, fileFrame,
                                              lastFrame - firstFrame + 1, order, warnings);
            if (failed.failed()) {
                return failed;
            }
        }
        return {};
    }

    // Converts the box of `job` in `pixels`: one block, or one a frame of its grid. `fileFrame` is
    // the file's frame when every frame of it converts (the block is then labelled NAME_k), -1
    // otherwise; `fileFrames` how many of them the job converts.
    Failure convertBox(const Job& job, std::size_t index, bool several, const PicturePixels& pixels,
                       std::int64_t fileFrame, std::int64_t fileFrames, BlockOrder& order, QStringList& warnings) {
        const ConversionRequest& request = job.request;
        const auto pixelsMissing = [&] { return ImageFault{refer(job, false), pixels.readError(), QString()}; };
        const CellBox box = request.wholeImage
                                ? CellBox{0, 0, pixels.width(), pixels.height()}
                                : CellBox{request.rectX, request.rectY, request.rectWidth, request.rectHeight};
        FrameLayout layout;
        if (request.framed) {
            if (const FrameFit fit = layFrames(box, request.grid, layout); fit.fault != FrameFault::None) {
                return FrameGridFault{refer(job, several), fit, request.grid, box.width, box.height};
            }
        } else {
            layout.box = box;
            layout.count = 1;
        }
        // The blocks of this job's first picture carry its warnings; every frame has the same size and
        // its label the same verdict.
        const bool firstPicture = fileFrame <= 0;
        const std::int64_t units = layout.count;
        const CellBox frameBox = request.framed ? layout.frame(0) : box;
        const std::int64_t blocks = units * fileFrames;
        const bool sheet = preview_ && blocks > 1;
        if (sheet && firstPicture) {
            // Refused before a frame converts: a sheet no PNG can hold would fail only once it is drawn.
            if (!previewSheetFits(blocks, frameBox.width, frameBox.height)) {
                return PreviewTooLarge{options_.previewPath, blocks, frameBox.width, frameBox.height};
            }
            const auto [sheetWidth, sheetHeight] = sheetSize(blocks, frameBox.width, frameBox.height);
            sheetPng_.emplace(sheetWidth, sheetHeight, *preview_);
            sheet_.emplace(blocks, frameBox.width, frameBox.height,
                           [this](const std::uint8_t* levels, const std::uint8_t* covered) {
                               sheetPng_->addRow(levels, covered);
                           });
        }
        NoProgress progress;
        ConversionSettings settings = request.settings;
        for (std::int64_t unit = 0; unit < units; ++unit) {
            const CellBox cells = request.framed ? layout.frame(unit) : box;
            const std::int64_t k = request.framed ? unit : fileFrame;
            settings.name = request.labelsFrames() ? frameLabel(request.settings.name, k) : request.settings.name;
            runCells_ += cells.width * cells.height;
            if (runCells_ > kMaxRunCells) {
                return TooManyCells{refer(job, several), runCells_};
            }
            // Each frame is a conversion of its own.
            if (++conversions_ > kMaxJobs) {
                return TooManyJobs{job.origin.isEmpty() ? shownName(job.imagePath) : job.origin};
            }
            Selection sel = selectionOf(cells);
            if (preview_) {
                if (const Failure failed =
                        drawPreview(sel, settings, pixels, sheet, (fileFrame < 0 ? 0 : fileFrame) * units + unit);
                    failed.failed()) {
                    return failed;
                }
                if (pixels.readError()) {
                    return pixelsMissing();
                }
            }
            BlockSink sink(order, index);
            change(sel, settings, pixels, progress, sink);
            if (pixels.readError()) {
                return pixelsMissing();
            }
            if (!sink.delivered()) {
                // Only a selection without cells converts nothing, and the options rule that out.
                return NothingConverted{refer(job, several)};
            }
            const bool last = unit + 1 == units && (fileFrame < 0 || fileFrame + 1 == fileFrames);
            order.add(index, std::string(), last);
            if (request.labelsFrames()) {
                frameLabels_.push_back({index, settings.name});
            }
            if (firstPicture && unit == 0) {
                Job labelled = job;
                labelled.request.settings.name = settings.name;
                // The blocks of this job share the first one's size: a warning about it stands for all.
                const std::int64_t runBlocks = request.framed ? units : fileFrames;
                const std::optional<std::string> lastLabel =
                    request.labelsFrames() && runBlocks > 1
                        ? std::optional<std::string>(frameLabel(request.settings.name, runBlocks - 1))
                        : std::nullopt;
                warnings = warningsFor(labelled, static_cast<int>(cells.width), static_cast<int>(cells.height), several,
                                       lastLabel);
                // A count below the grid's frames leaves the rest out on purpose: nothing to warn of.
                const bool everyFrame = layout.count == layout.columns * layout.rows;
                if (request.framed && everyFrame && layout.leavesCells()) {
                    warnings << warningText(FramesLeaveCells{refer(job, several), request.grid.width,
                                                             request.grid.height, box.width, box.height,
                                                             layout.leftRight, layout.leftBelow});
                }
            }
        }
        if (sheet && (fileFrame < 0 || fileFrame + 1 == fileFrames)) {
            return writeSheet();
        }
        return {};
    }

    // The preview of one block: today's PNG alone, or its place in the sheet of several.
    Failure drawPreview(const Selection& sel, const ConversionSettings& settings, const PicturePixels& pixels,
                        bool sheet, std::int64_t k) {
        const bool masked = settings.mask != MaskPolarity::None;
        if (sheet) {
            BoxLevelRows rows(sel, settings, pixels, masked);
            sheet_->place(k, rows);
            return {};
        }
        // With a mask, the cells the sprite leaves to the screen are transparent; the levels are made
        // a row at a time then, beside the covered cells, never whole.
        QString failure;
        if (masked) {
            BoxLevelRows rows(sel, settings, pixels, true);
            failure = writeMaskedLevelsPngInto(rows, *preview_).reason;
        } else {
            failure = writeLevelsPngInto(deviceLevels(sel, settings, pixels), *preview_).reason;
        }
        if (!failure.isEmpty()) {
            return PngNotEncoded{PngNotEncoded::Picture::Preview, options_.previewPath, failure};
        }
        return {};
    }

    Failure writeSheet() {
        const QString failure = sheetPng_->finish().reason;
        sheet_.reset();
        sheetPng_.reset();
        if (!failure.isEmpty()) {
            return PngNotEncoded{PngNotEncoded::Picture::Preview, options_.previewPath, failure};
        }
        return {};
    }

    const CliOptions& options_;
    const CliStreams& streams_;
    std::unique_ptr<OutputFile> preview_;
    std::int64_t runCells_ = 0;                   // the cells converted so far
    std::int64_t conversions_ = 0;                // blocks made so far, each frame one
    std::optional<SheetRows> sheet_;              // the preview of several frames, while they are drawn
    std::optional<MaskedLevelsPngInto> sheetPng_; // ... written as its rows are made
    // The labels of frame blocks with their jobs, as they were made: checked against every other label
    // once the run knows how many frames each job has.
    std::vector<std::pair<std::size_t, std::string>> frameLabels_;
};

} // namespace

int runConvert(const CliOptions& options, const CliStreams& streams) {
    const Failure failure = Conversion(options, streams).run();
    reportFailure(streams.err, failure);
    return failure.status();
}

} // namespace trimconv
