#include "convert_command.h"

#include "block_order.h"
#include "cli_limits.h"
#include "cli_messages.h"
#include "cli_options.h"
#include "cli_run.h"
#include "cli_warning_messages.h"
#include "depfile.h"
#include "dialect.h"
#include "font_opening.h"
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

#include <algorithm>
#include <functional>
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

// Rows widened to `width` with cells the sprite leaves to the screen.
class PaddedRows final : public LevelRows {
public:
    PaddedRows(LevelRows& rows, std::int64_t width) : rows_(rows), width_(width) {}
    [[nodiscard]] std::int64_t width() const override { return width_; }
    [[nodiscard]] std::int64_t height() const override { return rows_.height(); }
    [[nodiscard]] bool masked() const override { return true; }
    void row(std::int64_t y, std::uint8_t* levels, std::uint8_t* covered) override {
        const auto own = static_cast<std::size_t>(rows_.width());
        std::fill(levels, levels + width_, 0);
        std::fill(covered, covered + width_, 0);
        rows_.row(y, levels, rows_.masked() ? covered : nullptr);
        if (!rows_.masked()) {
            std::fill(covered, covered + own, 1);
        }
    }

private:
    LevelRows& rows_;
    std::int64_t width_;
};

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
        QStringList fonts;
        QStringList charsTexts;
        for (const Job& job : jobs) {
            if (job.request.font.used) {
                fonts << job.imagePath;
                if (!job.request.font.charsFrom.isEmpty()) {
                    charsTexts << job.request.font.charsFrom;
                }
            }
        }
        for (const QString& image : groups.paths) {
            plan.reads(fonts.contains(image) ? FileRole::Font : FileRole::Image, image);
        }
        for (const QString& text : charsTexts) {
            if (text == QLatin1String("-")) {
                plan.readsStream(FileRole::CharsText, streams_.in);
            } else {
                plan.reads(FileRole::CharsText, text);
            }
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
            for (const QString& text : charsTexts) {
                if (text != QLatin1String("-") && !prerequisites.contains(text)) {
                    prerequisites << text;
                }
            }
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
            const JobContext context{jobs[index], index, several, order, warnings[index]};
            if (context.job.request.font.used) {
                if (Failure failed = convertFont(context); failed.failed()) {
                    return failed;
                }
                continue;
            }
            if (context.job.request.imageFrame != ConversionRequest::kNoImageFrame) {
                if (Failure failed = convertFileFrames(context); failed.failed()) {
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
            if (Failure failed = convertPicture(context, *picture.pixels); failed.failed()) {
                return failed;
            }
        }
        return {};
    }

    // One job as the steps below see it: where its blocks go and where its warnings are kept.
    struct JobContext {
        const Job& job;
        std::size_t index;
        bool several; // the run has other jobs
        BlockOrder& order;
        QStringList& warnings;
    };

    // Converts the box of a job in the frames of its file it asks for: one frame as a picture of its
    // own, or every frame.
    Failure convertFileFrames(const JobContext& context) {
        const Job& job = context.job;
        const int asked = job.request.imageFrame;
        ImageFrames frames(job.imagePath);
        if (!frames.ok()) {
            return ImageFault{refer(job, false), frames.error(), frames.moduleFailure()};
        }
        if (asked >= frames.count()) {
            return NoSuchFrame{refer(job, context.several), asked, frames.count()};
        }
        if (asked != ConversionRequest::kAllImageFrames) {
            OpenedPicture picture = frames.frame(asked);
            if (!picture.ok()) {
                return ImageFault{refer(job, false), picture.error, QString()};
            }
            return convertPicture(context, *picture.pixels);
        }
        EveryImageFrame source(frames, boxOf(job.request));
        return convertFrames(
            context, source, [&source] { return source.picture(); },
            [&] {
                return ImageFault{refer(job, false), source.error(), QString()};
            });
    }

    // Converts the glyphs of a font job, frame k glyph k, then the tables a game finds them by.
    Failure convertFont(const JobContext& context) {
        const Job& job = context.job;
        const JobRef ref = refer(job, context.several);
        FontGlyphs glyphs;
        if (Failure failed = openFontGlyphs(job, ref, streams_.in, glyphs); failed.failed()) {
            return failed;
        }
        const GlyphLayout& layout = glyphs.layout;
        const FontRequest& asked = job.request.font;
        GlyphTables tables =
            glyphTables(layout, job.request.settings.name, asked.codes, asked.cell, job.request.settings.Target);
        if (!tables.uncoded.empty()) {
            return glyphsLeftOut(ref, GlyphsLeftOut::Why::NoShiftJis, tables.uncoded);
        }
        if (!tables.tooWide.empty()) {
            return glyphsLeftOut(ref, GlyphsLeftOut::Why::TooWide, tables.tooWide);
        }
        GlyphFrames source(*glyphs.font, layout, glyphs.grey);
        GlyphPicture picture(source.cell());
        const std::int64_t widest = *std::max_element(layout.widths.begin(), layout.widths.end());
        if (Failure failed = convertFrames(
                context, source, [&picture] { return &picture; },
                [&] {
                    return FontFailure{ref, source.problem()};
                },
                widest, true);
            failed.failed()) {
            return failed;
        }
        context.order.add(context.index, std::move(tables.text), true);
        for (std::string& label : tables.labels) {
            frameLabels_.push_back({context.index, std::move(label)});
        }
        for (const auto& [how, chars] :
             {std::pair{GlyphsChanged::How::Blank, &layout.missing}, std::pair{GlyphsChanged::How::Cut, &layout.cut}}) {
            if (!chars->empty()) {
                GlyphsChanged warning{ref, how, {}, static_cast<std::int64_t>(chars->size())};
                warning.named.assign(chars->begin(), chars->begin() + std::min<std::ptrdiff_t>(1, warning.count));
                context.warnings << warningText(warning);
            }
        }
        return {};
    }

    static GlyphsLeftOut glyphsLeftOut(const JobRef& ref, GlyphsLeftOut::Why why, const std::vector<char32_t>& chars) {
        GlyphsLeftOut fault{ref, why, {}, static_cast<std::int64_t>(chars.size())};
        fault.named.assign(chars.begin(), chars.begin() + std::min<std::ptrdiff_t>(1, fault.count));
        return fault;
    }

    // The box a job asks for; empty for the whole picture.
    static std::optional<CellBox> boxOf(const ConversionRequest& request) {
        if (request.wholeImage) {
            return std::nullopt;
        }
        return CellBox{request.rectX, request.rectY, request.rectWidth, request.rectHeight};
    }

    // Converts the box of a job in one picture: one block, or one a frame of its grid.
    Failure convertPicture(const JobContext& context, const PicturePixels& pixels) {
        const ConversionRequest& request = context.job.request;
        const CellBox box = boxOf(request).value_or(CellBox{0, 0, pixels.width(), pixels.height()});
        const auto picture = [&pixels] { return &pixels; };
        const auto unread = [&] { return ImageFault{refer(context.job, false), pixels.readError(), QString()}; };
        if (!request.framed) {
            OneBox source(pixels, box);
            return convertFrames(context, source, picture, unread);
        }
        FrameLayout layout;
        if (const FrameFit fit = layFrames(box, request.grid, layout); fit.fault != FrameFault::None) {
            return FrameGridFault{refer(context.job, context.several), fit, request.grid, box.width, box.height};
        }
        SheetFrames source(pixels, layout);
        if (Failure failed = convertFrames(context, source, picture, unread); failed.failed()) {
            return failed;
        }
        // A count below the grid's frames leaves the rest out on purpose: nothing to warn of.
        if (layout.count == layout.columns * layout.rows && layout.leavesCells()) {
            context.warnings << warningText(FramesLeaveCells{refer(context.job, context.several), request.grid.width,
                                                             request.grid.height, box.width, box.height,
                                                             layout.leftRight, layout.leftBelow});
        }
        return {};
    }

    // Converts every frame of `source` into a block of the job; `picture` gives the picture of the
    // frame last had, `unread` the failure of a frame that could not be had.
    // A preview sheet's places are `placeWidth` wide where frames differ in width (a font's
    // proportional cells), else the first frame's; with `moreAfter` the job's blocks go on after the
    // frames.
    Failure convertFrames(const JobContext& context, FrameSource& source,
                          const std::function<const PicturePixels*()>& picture, const std::function<Failure()>& unread,
                          std::int64_t placeWidth = 0, bool moreAfter = false) {
        const Job& job = context.job;
        const ConversionRequest& request = job.request;
        const std::int64_t count = source.count();
        const bool sheet = preview_ && count > 1;
        NoProgress progress;
        ConversionSettings settings = request.settings;
        CellBox firstBox;
        for (std::int64_t k = 0; k < count; ++k) {
            const SourceFrame frame = source.frame(k);
            const PicturePixels* pixels = picture();
            if (frame.pixels == nullptr || pixels == nullptr) {
                return unread();
            }
            const auto pixelsMissing = [&] { return ImageFault{refer(job, false), pixels->readError(), QString()}; };
            const CellBox& cells = frame.box;
            if (k == 0) {
                firstBox = cells;
                // Refused before a frame converts: a sheet no PNG can hold would fail only once it is drawn.
                firstBox.width = std::max(firstBox.width, placeWidth);
                if (sheet && !previewSheetFits(count, firstBox.width, cells.height)) {
                    return PreviewTooLarge{options_.previewPath, count, firstBox.width, cells.height};
                }
                if (sheet) {
                    const auto [sheetWidth, sheetHeight] = sheetSize(count, firstBox.width, cells.height);
                    sheetPng_.emplace(sheetWidth, sheetHeight, true, *preview_);
                    sheet_.emplace(count, firstBox.width, cells.height,
                                   [this](const std::uint8_t* levels, const std::uint8_t* covered) {
                                       sheetPng_->addRow(levels, covered);
                                   });
                }
            } else if (sheet && ((placeWidth == 0 && cells.width != firstBox.width) || cells.width > firstBox.width ||
                                 cells.height != firstBox.height)) {
                // Pages of one file may differ in size; a sheet's places are all one size.
                return PreviewFramesDiffer{options_.previewPath, k, cells.width, cells.height, firstBox.width,
                                           firstBox.height};
            }
            settings.name = source.label(request.settings.name, k);
            runCells_ += cells.width * cells.height;
            if (runCells_ > kMaxRunCells) {
                return TooManyCells{refer(job, context.several), runCells_};
            }
            // Each frame is a conversion of its own.
            if (++conversions_ > kMaxJobs) {
                return TooManyJobs{job.origin.isEmpty() ? shownName(job.imagePath) : job.origin};
            }
            Selection sel = selectionOf(cells);
            if (preview_) {
                if (const Failure failed = drawPreview(sel, settings, *pixels, sheet, k, firstBox.width);
                    failed.failed()) {
                    return failed;
                }
                if (pixels->readError()) {
                    return pixelsMissing();
                }
            }
            BlockSink sink(context.order, context.index);
            change(sel, settings, *pixels, progress, sink);
            if (pixels->readError()) {
                return pixelsMissing();
            }
            if (!sink.delivered()) {
                // Only a selection without cells converts nothing, and the options rule that out.
                return NothingConverted{refer(job, context.several)};
            }
            context.order.add(context.index, std::string(), k + 1 == count && !moreAfter);
            if (request.labelsFrames()) {
                frameLabels_.push_back({context.index, settings.name});
            }
            if (k == 0) {
                Job labelled = job;
                labelled.request.settings.name = settings.name;
                // The blocks of this job share the first one's size: a warning about it stands for all.
                const std::optional<std::string> lastLabel =
                    request.labelsFrames() && count > 1
                        ? std::optional<std::string>(source.label(request.settings.name, count - 1))
                        : std::nullopt;
                context.warnings = warningsFor(labelled, static_cast<int>(cells.width), static_cast<int>(cells.height),
                                               context.several, lastLabel);
            }
        }
        return sheet ? writeSheet() : Failure{};
    }

    // The preview of one block: today's PNG alone, or its place in the sheet of several.
    Failure drawPreview(const Selection& sel, const ConversionSettings& settings, const PicturePixels& pixels,
                        bool sheet, std::int64_t k, std::int64_t placeWidth) {
        const bool masked = settings.mask != MaskPolarity::None;
        if (sheet) {
            BoxLevelRows rows(sel, settings, pixels, masked);
            if (rows.width() < placeWidth) {
                // A narrower cell stands at its place's left, the rest of the place transparent.
                PaddedRows padded(rows, placeWidth);
                sheet_->place(k, padded);
            } else {
                sheet_->place(k, rows);
            }
            return {};
        }
        // With a mask, the cells the sprite leaves to the screen are transparent. The levels are made a
        // row at a time from the block's bit planes, never whole.
        BoxLevelRows rows(sel, settings, pixels, masked);
        const QString failure = writeLevelRowsPngInto(rows, *preview_).reason;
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
    std::int64_t runCells_ = 0;             // the cells converted so far
    std::int64_t conversions_ = 0;          // blocks made so far, each frame one
    std::optional<SheetRows> sheet_;        // the preview of several frames, while they are drawn
    std::optional<LevelsPngInto> sheetPng_; // ... written as its rows are made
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
