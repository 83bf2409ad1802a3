/*
 * Turns the program's arguments, or one job-file line, into a CliOptions. parseCliOptions
 * registers the conversion and run options on a QCommandLineParser. It answers help and version
 * first, hands --decode to decodeOptions, and otherwise applies the conversion options, then
 * checks paths, inputs and limits before making one Job per IMAGE. parseJobLine reuses the same
 * conversion option set on a line's words, starting from the command line's request as defaults.
 * Every refusal comes back as action UsageError with a one-line message, plus the OptionProblem
 * where options were refused.
 */
#include "cli_options.h"

#include "byte_names.h"
#include "change.h"
#include "cli_failure_messages.h"
#include "cli_help.h"
#include "cli_limits.h"
#include "cli_messages.h"
#include "cli_option_messages.h"
#include "job_file.h"
#include "option_table.h"
#include "option_values.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <initializer_list>
#include <optional>
#include <utility>

namespace trimconv {

namespace {

// Only the action and message are set; every other field keeps its default.
CliOptions usageError(const QString& message) {
    CliOptions options;
    options.action = CliOptions::Action::UsageError;
    options.message = message;
    return options;
}

// Options refused: the problem as data for a job line's fault, and worded for the command line.
CliOptions usageError(const OptionProblem& problem) {
    // Both the wording and the raw problem are kept, so a caller can use either.
    CliOptions options = usageError(optionProblemText(problem));
    options.problem = problem;
    return options;
}

// A parser error ending in '.' loses it, so a hint can follow on the same line, as in "... (see
// --help)".
QString withoutFinalStop(QString reason) {
    if (reason.endsWith(QLatin1Char('.'))) {
        reason.chop(1);
    }
    return reason;
}

// --decode reads one text; of the conversion's options it takes --name (which block), --mask (the
// block's mask too) and --output.
CliOptions decodeOptions(const QCommandLineParser& parser, const ConversionOptionSet& conversionOptions,
                         std::initializer_list<const QCommandLineOption*> alsoExcluded,
                         const QCommandLineOption& outputOption) {
    // Every conversion option except --name and --mask is refused with --decode. The run options
    // the caller passes are added to the list. The first one set, in list order, is the one
    // reported.
    std::vector<const QCommandLineOption*> excluded = {
        &conversionOptions.rect,        &conversionOptions.target,       &conversionOptions.mode,
        &conversionOptions.tone,        &conversionOptions.dither,       &conversionOptions.invert,
        &conversionOptions.transparent, &conversionOptions.nameFromFile, &conversionOptions.frameSize,
        &conversionOptions.frameGap,    &conversionOptions.frameOrder,   &conversionOptions.frameCount,
        &conversionOptions.imageFrame,  &conversionOptions.font,         &conversionOptions.size,
        &conversionOptions.chars,       &conversionOptions.charsFrom,    &conversionOptions.cell,
        &conversionOptions.codes,       &conversionOptions.missing};
    excluded.insert(excluded.end(), alsoExcluded);
    for (const QCommandLineOption* option : excluded) {
        if (parser.isSet(*option)) {
            // The option's first name is the one quoted back with its dashes.
            return usageError(QStringLiteral("--%1 does not go with --decode").arg(option->names().constFirst()));
        }
    }
    const QStringList positional = parser.positionalArguments();
    // Exactly one non-empty word is required; "-" passes as standard input.
    if (positional.size() != 1 || positional.constFirst().isEmpty()) {
        return usageError(QStringLiteral("--decode takes one TEXTFILE (- for standard input) (see --help)"));
    }
    CliOptions options;
    options.action = CliOptions::Action::Decode;
    options.decode.textPath = positional.constFirst();
    if (parser.isSet(conversionOptions.name)) {
        // The label is kept as the name's bytes, as bytesOfName gives them.
        options.decode.label = bytesOfName(parser.value(conversionOptions.name)).toStdString();
    }
    // pickMask writes --mask into the decode options, or refuses it with a problem.
    if (const OptionProblem problem = conversionOptions.pickMask(parser, options.decode.mask); problem.refused()) {
        return usageError(problem);
    }
    if (parser.isSet(outputOption)) {
        options.decode.outputPath = parser.value(outputOption);
        // --output was given but left empty; an absent --output leaves outputPath empty instead.
        if (options.decode.outputPath.isEmpty()) {
            return usageError(QStringLiteral("--output: the file name is empty"));
        }
    }
    return options;
}

Job jobFor(const QString& imagePath, const ConversionRequest& request) {
    Job job;
    job.imagePath = imagePath;
    job.request = request;
    if (request.nameFromFile) {
        // With --name-from-file, the copied label is replaced by one made from this image's file
        // name, so each IMAGE gets its own.
        job.request.settings.name = labelFromFileName(imagePath);
    }
    return job;
}

} // namespace

CliOptions parseCliOptions(const QStringList& args) {
    QCommandLineParser parser;
    const QString description = programDescription();
    parser.setApplicationDescription(description);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const ConversionOptionSet conversionOptions;
    conversionOptions.addTo(parser);
    const RunOptionSet runOptions;
    const QCommandLineOption& jobsOption = runOptions.jobs;
    const QCommandLineOption& outputOption = runOptions.output;
    const QCommandLineOption& depfileOption = runOptions.depfile;
    const QCommandLineOption& previewOption = runOptions.preview;
    const QCommandLineOption& decodeOption = runOptions.decode;
    parser.addOptions({jobsOption, outputOption, depfileOption, previewOption, decodeOption});
    const QString imageText = imageArgumentText();
    parser.addPositionalArgument(QStringLiteral("IMAGE"), imageText, QStringLiteral("IMAGE..."));

    // A parser refusal, such as an unknown option, is bounded and followed by a pointer to --help.
    if (!parser.parse(args)) {
        return usageError(shownName(withoutFinalStop(parser.errorText())) + QStringLiteral(" (see --help)"));
    }
    // --help-all comes with addHelpOption; with no window system there are no further options to show.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        // The help lists help and version first, then the conversion options, then the run
        // options.
        std::vector<const QCommandLineOption*> listed = {&helpOption, &versionOption};
        const std::vector<const QCommandLineOption*> conversion = conversionOptions.all();
        listed.insert(listed.end(), conversion.begin(), conversion.end());
        const std::vector<const QCommandLineOption*> run = runOptions.all();
        listed.insert(listed.end(), run.begin(), run.end());
        CliOptions options;
        options.action = CliOptions::Action::Help;
        options.message = helpText(description, listed,
                                   QStringLiteral("The same as --help: the command line has no window system options."),
                                   QStringLiteral("IMAGE..."), imageText);
        return options;
    }
    if (parser.isSet(versionOption)) {
        CliOptions options;
        options.action = CliOptions::Action::Version;
        // Unlike error messages, the version text carries its own line end.
        options.message = QStringLiteral("%1 %2\n").arg(QLatin1String(kProgramName), QLatin1String(TRIMCONV_VERSION));
        return options;
    }

    if (parser.isSet(decodeOption)) {
        // --decode is handled before the conversion options are applied, so their values are never
        // read on this path.
        return decodeOptions(parser, conversionOptions, {&jobsOption, &depfileOption, &previewOption}, outputOption);
    }

    CliOptions options;
    options.action = CliOptions::Action::Convert;
    // Zoom is set before apply, so the request starts with kViewZoom.
    options.settings.Zoom = kViewZoom;
    if (const OptionProblem problem = conversionOptions.apply(parser, options); problem.refused()) {
        return usageError(problem);
    }
    // The four path options share one rule: set but empty is refused. For example, "--jobs=" gives
    // "--jobs: the file name is empty".
    const std::pair<const QCommandLineOption*, QString*> paths[] = {{&outputOption, &options.outputPath},
                                                                    {&jobsOption, &options.jobsPath},
                                                                    {&depfileOption, &options.depfilePath},
                                                                    {&previewOption, &options.previewPath}};
    for (const auto& [option, path] : paths) {
        if (parser.isSet(*option)) {
            *path = parser.value(*option);
            if (path->isEmpty()) {
                return usageError(QStringLiteral("--%1: the file name is empty").arg(option->names().constFirst()));
            }
        }
    }
    // "-" for output becomes empty, which stands for standard output.
    if (options.outputPath == QLatin1String("-")) {
        options.outputPath.clear();
    }
    const QStringList positional = parser.positionalArguments();
    // A font conversion takes no IMAGE and no job file. Its one job's path is the font file.
    if (options.font.used) {
        if (!positional.isEmpty()) {
            OptionProblem problem;
            problem.fault = OptionFault::FontAndImage;
            problem.given = positional.join(QStringLiteral("', '"));
            return usageError(problem);
        }
        if (!options.jobsPath.isEmpty()) {
            return usageError(QStringLiteral("--font and --jobs exclude each other; a job line may take --font"));
        }
        options.jobs.push_back(jobFor(parser.value(conversionOptions.font), options));
        return options;
    }
    // With --jobs, no jobs are made here: the list stays empty and the run's jobs come from the
    // job file.
    if (!options.jobsPath.isEmpty()) {
        if (!positional.isEmpty()) {
            return usageError(QStringLiteral("IMAGE arguments and --jobs exclude each other, got '%1' (see --help)")
                                  .arg(shownName(positional.join(QStringLiteral("', '")))));
        }
        // One preview file shows one box; which of a job file's boxes would be a guess.
        if (!options.previewPath.isEmpty()) {
            return usageError(QStringLiteral("--preview takes one IMAGE and does not go with --jobs"));
        }
        return options;
    }
    if (positional.isEmpty()) {
        return usageError(QStringLiteral("no IMAGE given (see --help)"));
    }
    if (!options.previewPath.isEmpty() && positional.size() != 1) {
        return usageError(QStringLiteral("--preview takes one IMAGE, got %1").arg(positional.size()));
    }
    // The count of IMAGEs is checked alone first, before the product below.
    if (positional.size() > kMaxJobs) {
        return usageError(
            QStringLiteral("%1 IMAGEs; one run makes at most %2 conversions").arg(positional.size()).arg(kMaxJobs));
    }
    // Each IMAGE asks for the same frames; together they may ask for more than a run converts.
    if (const std::int64_t each = conversionsAsked(options); each * positional.size() > kMaxJobs) {
        return usageError(QStringLiteral("%1 IMAGEs of %2 frames each make %3 conversions; one run makes at most %4")
                              .arg(QString::number(positional.size()), QString::number(each),
                                   QString::number(each * positional.size()), QString::number(kMaxJobs)));
    }
    // A preview sheet no PNG can hold is refused before any image opens, where the options tell its size.
    if (const std::int64_t frames = conversionsAsked(options);
        !options.previewPath.isEmpty() && frames > 1 &&
        !previewSheetFits(frames, options.grid.width, options.grid.height)) {
        return usageError(
            failureText(PreviewTooLarge{options.previewPath, frames, options.grid.width, options.grid.height}));
    }
    for (const QString& image : positional) {
        // Checked per word before its job is made, so an empty word anywhere refuses the whole
        // line.
        if (image.isEmpty()) {
            return usageError(QStringLiteral("an IMAGE file name is empty"));
        }
        options.jobs.push_back(jobFor(image, options));
    }
    // Labels are compared only after every job exists, since --name-from-file resolves them per
    // image.
    if (const std::optional<DuplicateLabel> duplicate = duplicateLabel(options.jobs)) {
        return usageError(failureText(*duplicate));
    }
    return options;
}

CliOptions parseJobLine(const QStringList& words, const ConversionRequest& defaults) {
    QCommandLineParser parser;
    const ConversionOptionSet conversionOptions;
    conversionOptions.addTo(parser);
    // The words of a line are never program arguments: no program name, and "--" keeps its meaning.
    if (!parser.parse(QStringList{QString::fromLatin1(kProgramName)} + words)) {
        OptionProblem problem;
        problem.fault = OptionFault::ParserRefused;
        problem.given = withoutFinalStop(parser.errorText());
        return usageError(problem);
    }
    CliOptions options;
    options.action = CliOptions::Action::Convert;
    // The defaults fill the request part first; the line's own options then apply on top of them.
    static_cast<ConversionRequest&>(options) = defaults;
    if (const OptionProblem problem = conversionOptions.apply(parser, options); problem.refused()) {
        return usageError(problem);
    }
    const QStringList positional = parser.positionalArguments();
    // font.used may come from the defaults. Only a line that sets --font itself becomes a font
    // conversion; otherwise the line must name an IMAGE.
    if (options.font.used && parser.isSet(conversionOptions.font)) {
        if (!positional.isEmpty()) {
            OptionProblem problem;
            problem.fault = OptionFault::FontAndImage;
            problem.given = positional.join(QStringLiteral("', '"));
            return usageError(problem);
        }
        options.jobs.push_back(jobFor(parser.value(conversionOptions.font), options));
        return options;
    }
    // A line needs exactly one non-empty IMAGE. For example, two words give "one IMAGE expected,
    // got 2".
    if (positional.size() != 1 || positional.first().isEmpty()) {
        OptionProblem problem;
        problem.fault = OptionFault::ImageCount;
        problem.frames = positional.size();
        return usageError(problem);
    }
    options.jobs.push_back(jobFor(positional.first(), options));
    return options;
}

} // namespace trimconv
