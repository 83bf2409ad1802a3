#include "cli_options.h"

#include "byte_names.h"
#include "change.h"
#include "cli_limits.h"
#include "cli_messages.h"
#include "dialect.h"
#include "job_file.h"
#include "mask.h"
#include "preparation.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace trimconv {

namespace {

struct Choice {
    const char* word;
    std::int16_t value;
};
constexpr Choice kModes[] = {{"mmp", 0}, {"tcp", 1}};

// --target's word, in any case like the other choices.
bool pickTarget(const QString& given, std::int16_t& Target) {
    for (const Dialect& dialect : kDialects) {
        if (given.compare(QLatin1String(dialect.word), Qt::CaseInsensitive) == 0) {
            Target = engineValue(dialect.target);
            return true;
        }
    }
    return false;
}

// The dialects' words joined: "ruputer|c-bit", or "ruputer or c-bit" with " or ".
QString targetWords(const QString& between, const QString& beforeLast) {
    QString words;
    for (std::size_t i = 0; i < kDialects.size(); ++i) {
        if (i > 0) {
            words += i + 1 == kDialects.size() ? beforeLast : between;
        }
        words += QLatin1String(kDialects[i].word);
    }
    return words;
}

// "ruputer (.byte, 0x.. values) or c-bit (db, 0..h values)" for the help.
QString targetsExplained() {
    QString text;
    for (std::size_t i = 0; i < kDialects.size(); ++i) {
        const Dialect& dialect = kDialects[i];
        if (i > 0) {
            text += i + 1 == kDialects.size() ? QStringLiteral(" or ") : QStringLiteral(", ");
        }
        text +=
            QStringLiteral("%1 (%2, %3 values)")
                .arg(QLatin1String(dialect.word), QLatin1String(dialect.directive), QLatin1String(dialect.valueShape));
    }
    return text;
}

CliOptions usageError(const QString& message) {
    CliOptions options;
    options.action = CliOptions::Action::UsageError;
    options.message = message;
    return options;
}

template <std::size_t N> bool pickChoice(const QString& given, const Choice (&choices)[N], std::int16_t& value) {
    for (const Choice& choice : choices) {
        if (given.compare(QLatin1String(choice.word), Qt::CaseInsensitive) == 0) {
            value = choice.value;
            return true;
        }
    }
    return false;
}

// A preparation word, taken in any case like the other choices.
template <typename Value, typename Parse> bool pickWord(const QString& given, Parse parse, Value& value) {
    const std::optional<Value> parsed = parse(given.toLower().toStdString());
    if (parsed) {
        value = *parsed;
    }
    return parsed.has_value();
}

QString unknownWord(const QString& option, const QString& given, std::string_view choices) {
    return QStringLiteral("--%1: unknown %1 '%2'; use %3")
        .arg(option, shownName(given), QString::fromLatin1(choices.data(), static_cast<qsizetype>(choices.size())));
}

// Fills the box from "X,Y,W,H"; on a bad value returns the reason.
QString parseRect(const QString& text, ConversionRequest& options) {
    const QStringList parts = text.split(QLatin1Char(','));
    qint64 values[4] = {};
    bool allIntegers = parts.size() == 4;
    for (int i = 0; allIntegers && i < 4; ++i) {
        values[i] = parts[i].trimmed().toLongLong(&allIntegers);
    }
    if (!allIntegers) {
        return QStringLiteral("--rect: expected four integers X,Y,W,H, got '%1'").arg(shownName(text));
    }
    const qint64 x = values[0];
    const qint64 y = values[1];
    const qint64 width = values[2];
    const qint64 height = values[3];
    // The window's "範囲を指定" takes the same boxes by the same rule.
    switch (checkBox(x, y, width, height)) {
    case BoxFault::None:
        break;
    case BoxFault::NoSize:
        return QStringLiteral("--rect: width and height must be at least 1, got '%1'").arg(shownName(text));
    case BoxFault::CornerPast16:
        // Every corner becomes a 16-bit selection variable; a wrapped corner would convert another box.
        return QStringLiteral("--rect: X, Y, X+W and Y+H must lie in -32768..32767, got '%1'").arg(shownName(text));
    case BoxFault::TooManyCells:
        // Refused before anything is allocated for it: the run holds one block's text at a time.
        return QStringLiteral("--rect: the box has %1 x %2 = %3 cells; a box holds at most %4 (%5 x %5)")
            .arg(QString::number(width), QString::number(height), QString::number(width * height),
                 QString::number(kMaxBoxCells), QString::number(kMaxImageSide));
    }
    options.wholeImage = false;
    options.rectX = static_cast<int>(x);
    options.rectY = static_cast<int>(y);
    options.rectWidth = static_cast<int>(width);
    options.rectHeight = static_cast<int>(height);
    return QString();
}

// Two integers "A,B"; false when the text is not that.
bool parsePair(const QString& text, qint64& a, qint64& b) {
    const QStringList parts = text.split(QLatin1Char(','));
    bool ok = parts.size() == 2;
    if (ok) {
        a = parts[0].trimmed().toLongLong(&ok);
    }
    if (ok) {
        b = parts[1].trimmed().toLongLong(&ok);
    }
    return ok;
}

// The frame grid's values; on a bad one returns the reason.
QString parseFrameSize(const QString& text, FrameGrid& grid) {
    qint64 width = 0;
    qint64 height = 0;
    if (!parsePair(text, width, height)) {
        return QStringLiteral("--frame-size: expected two integers W,H, got '%1'").arg(shownName(text));
    }
    if (width < 1 || height < 1) {
        return QStringLiteral("--frame-size: width and height must be at least 1, got '%1'").arg(shownName(text));
    }
    grid.width = width;
    grid.height = height;
    return QString();
}

QString parseFrameGap(const QString& text, FrameGrid& grid) {
    qint64 x = 0;
    qint64 y = 0;
    if (!parsePair(text, x, y)) {
        return QStringLiteral("--frame-gap: expected two integers X,Y, got '%1'").arg(shownName(text));
    }
    if (x < 0 || y < 0) {
        return QStringLiteral("--frame-gap: gaps must be 0 or more, got '%1'").arg(shownName(text));
    }
    grid.gapX = x;
    grid.gapY = y;
    return QString();
}

QString parseFrameCount(const QString& text, FrameGrid& grid) {
    bool ok = false;
    const qint64 count = text.trimmed().toLongLong(&ok);
    if (!ok) {
        return QStringLiteral("--frame-count: expected an integer, got '%1'").arg(shownName(text));
    }
    if (count < 1) {
        return QStringLiteral("--frame-count: the count must be at least 1, got '%1'").arg(shownName(text));
    }
    grid.count = count;
    return QString();
}

QString parseImageFrame(const QString& text, int& frame) {
    if (text.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        frame = ConversionRequest::kAllImageFrames;
        return QString();
    }
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok || number < 0) {
        return QStringLiteral("--image-frame: expected a frame number from 0, or all, got '%1'").arg(shownName(text));
    }
    frame = number;
    return QString();
}

// Why a grid laid over a box gives no frames; empty when it gives some.
// The options one conversion takes, on the command line and on a job line alike.
struct ConversionOptionSet {
    QCommandLineOption rect{
        QStringLiteral("rect"),
        QStringLiteral("Box in image pixels: left, top, width, height. It may start left of or above the image and "
                       "reach past it; pixels outside the image count as white. Default: the whole image."),
        QStringLiteral("X,Y,W,H")};
    QCommandLineOption target{QStringLiteral("target"),
                              QStringLiteral("Assembler dialect: %1. Default: %2.")
                                  .arg(targetsExplained(), QLatin1String(dialectOf(ConversionSettings().Target).word)),
                              targetWords(QStringLiteral("|"), QStringLiteral("|"))};
    QCommandLineOption mode{
        QStringLiteral("mode"),
        QStringLiteral("mmp: one bit plane, two levels; tcp: two bit planes, four levels. Default: mmp."),
        QStringLiteral("mmp|tcp")};
    QCommandLineOption name{QStringLiteral("name"),
                            QStringLiteral("Label name, used exactly as given, also when empty. Default: Name."),
                            QStringLiteral("NAME")};
    QCommandLineOption tone{
        QStringLiteral("tone"),
        QStringLiteral("What a cell's darkness is read from: red (the red component alone) or luma (the colour's "
                       "luminance in linear light). Default: red."),
        QString::fromLatin1(toneChoices().data(), static_cast<qsizetype>(toneChoices().size()))};
    QCommandLineOption dither{
        QStringLiteral("dither"),
        QStringLiteral("Dithering to the device's greys, measured in linear light: none (with luma, the grey nearest "
                       "in lightness), ordered (an 8 x 8 matrix), floyd-steinberg or atkinson (error diffusion over "
                       "the box). Default: none."),
        QString::fromLatin1(ditherChoices().data(), static_cast<qsizetype>(ditherChoices().size()))};
    QCommandLineOption invert{QStringLiteral("invert"),
                              QStringLiteral("Convert a negative of the picture (255 minus each colour component).")};
    QCommandLineOption transparent{
        QStringLiteral("transparent"),
        QStringLiteral("What shows through transparent pixels and points outside the image: white or black; a partly "
                       "transparent pixel is blended over it in linear light. Default: white."),
        QString::fromLatin1(backdropChoices().data(), static_cast<qsizetype>(backdropChoices().size()))};
    QCommandLineOption mask{
        QStringLiteral("mask"),
        QStringLiteral("Also write a mask block NAME_mask after each block, one bit a cell: set where the pixel is "
                       "opaque (alpha 128 or more), or with transparent where it is not; outside the image is "
                       "transparent. The block itself does not change. Default: none."),
        QString::fromLatin1(maskChoices().data(), static_cast<qsizetype>(maskChoices().size()))};
    QCommandLineOption nameFromFile{
        QStringLiteral("name-from-file"),
        QStringLiteral("Take each label from its image's file name, without folder and suffix; characters other "
                       "than letters, digits and _ become _, and a leading digit gets a _ in front.")};
    QCommandLineOption frameSize{
        QStringLiteral("frame-size"),
        QStringLiteral("Cut the box (--rect, or the whole image) into frames of W x H pixels, laid from its top-left "
                       "corner; only whole frames count. Frame k (from 0) is written as the block NAME_k, exactly as "
                       "converting its box alone writes it. A box the frames do not fill exactly gets a warning."),
        QStringLiteral("W,H")};
    QCommandLineOption frameGap{QStringLiteral("frame-gap"),
                                QStringLiteral("Pixels between frames side by side and one above the other, with "
                                               "--frame-size. Default: 0,0."),
                                QStringLiteral("X,Y")};
    QCommandLineOption frameOrder{
        QStringLiteral("frame-order"),
        QStringLiteral("With --frame-size, the order of the frames: rows (left to right, then the next row) or "
                       "columns (top to bottom, then the next column). Default: rows."),
        QStringLiteral("rows|columns")};
    QCommandLineOption frameCount{
        QStringLiteral("frame-count"),
        QStringLiteral("With --frame-size, convert only the first N frames in order. Default: every whole frame."),
        QStringLiteral("N")};
    QCommandLineOption imageFrame{
        QStringLiteral("image-frame"),
        QStringLiteral("Which frame of an animated or multi-page image to convert, from 0, as a viewer shows it; or "
                       "all: the box in every frame, frame k as the block NAME_k (not with --frame-size). At most "
                       "10000 frames. Default: the image as it opens (its first frame)."),
        QStringLiteral("N|all")};

    // Every conversion option, in the order the help lists them.
    [[nodiscard]] std::vector<const QCommandLineOption*> all() const {
        return {&rect, &target,       &mode,      &tone,     &dither,     &invert,     &transparent, &mask,
                &name, &nameFromFile, &frameSize, &frameGap, &frameOrder, &frameCount, &imageFrame};
    }

    void addTo(QCommandLineParser& parser) const {
        for (const QCommandLineOption* option : all()) {
            parser.addOption(*option);
        }
    }

    // Takes --mask when it is given; on an unknown word returns the reason.
    QString pickMask(const QCommandLineParser& parser, MaskPolarity& polarity) const {
        if (parser.isSet(mask) && !pickWord(parser.value(mask), parseMask, polarity)) {
            return unknownWord(QStringLiteral("mask"), parser.value(mask), maskChoices());
        }
        return QString();
    }

    // Overrides the fields of `request` whose options are given; on a bad value returns the reason.
    QString apply(const QCommandLineParser& parser, ConversionRequest& request) const {
        if (parser.isSet(target) && !pickTarget(parser.value(target), request.settings.Target)) {
            return QStringLiteral("--target: unknown target '%1'; use %2")
                .arg(shownName(parser.value(target)), targetWords(QStringLiteral(", "), QStringLiteral(" or ")));
        }
        if (parser.isSet(mode) && !pickChoice(parser.value(mode), kModes, request.settings.ColorMode)) {
            return QStringLiteral("--mode: unknown mode '%1'; use mmp or tcp").arg(shownName(parser.value(mode)));
        }
        Preparation& preparation = request.settings.preparation;
        if (parser.isSet(tone) && !pickWord(parser.value(tone), parseTone, preparation.tone)) {
            return unknownWord(QStringLiteral("tone"), parser.value(tone), toneChoices());
        }
        if (parser.isSet(dither) && !pickWord(parser.value(dither), parseDither, preparation.dither)) {
            return unknownWord(QStringLiteral("dither"), parser.value(dither), ditherChoices());
        }
        if (parser.isSet(transparent) && !pickWord(parser.value(transparent), parseBackdrop, preparation.transparent)) {
            return unknownWord(QStringLiteral("transparent"), parser.value(transparent), backdropChoices());
        }
        if (parser.isSet(invert)) {
            preparation.invert = true;
        }
        if (const QString problem = pickMask(parser, request.settings.mask); !problem.isEmpty()) {
            return problem;
        }
        if (parser.isSet(name) && parser.isSet(nameFromFile)) {
            return QStringLiteral("--name and --name-from-file exclude each other");
        }
        if (parser.isSet(name) && bytesOfName(parser.value(name)).size() > kMaxLabelBytes) {
            return QStringLiteral("--name: the label is longer than %1 bytes, the most a label may hold")
                .arg(kMaxLabelBytes);
        }
        if (parser.isSet(name)) {
            request.settings.name = bytesOfName(parser.value(name)).toStdString();
            request.nameFromFile = false;
        }
        if (parser.isSet(nameFromFile)) {
            request.nameFromFile = true;
        }
        if (parser.isSet(rect)) {
            if (const QString problem = parseRect(parser.value(rect), request); !problem.isEmpty()) {
                return problem;
            }
        }
        return applyFrames(parser, request);
    }

    // The frame options over those of `request`; on a bad value or combination returns the reason.
    QString applyFrames(const QCommandLineParser& parser, ConversionRequest& request) const {
        FrameGrid& grid = request.grid;
        if (parser.isSet(frameSize)) {
            if (const QString problem = parseFrameSize(parser.value(frameSize), grid); !problem.isEmpty()) {
                return problem;
            }
            request.framed = true;
        }
        for (const QCommandLineOption* option : {&frameGap, &frameOrder, &frameCount}) {
            if (parser.isSet(*option) && !request.framed) {
                return QStringLiteral("--%1 needs --frame-size").arg(option->names().constFirst());
            }
        }
        if (parser.isSet(frameGap)) {
            if (const QString problem = parseFrameGap(parser.value(frameGap), grid); !problem.isEmpty()) {
                return problem;
            }
        }
        if (parser.isSet(frameOrder)) {
            const QString word = parser.value(frameOrder);
            if (word.compare(QLatin1String("rows"), Qt::CaseInsensitive) == 0) {
                grid.order = FrameOrder::Rows;
            } else if (word.compare(QLatin1String("columns"), Qt::CaseInsensitive) == 0) {
                grid.order = FrameOrder::Columns;
            } else {
                return unknownWord(QStringLiteral("frame-order"), word, "rows or columns");
            }
        }
        if (parser.isSet(frameCount)) {
            if (const QString problem = parseFrameCount(parser.value(frameCount), grid); !problem.isEmpty()) {
                return problem;
            }
        }
        if (parser.isSet(imageFrame)) {
            if (const QString problem = parseImageFrame(parser.value(imageFrame), request.imageFrame);
                !problem.isEmpty()) {
                return problem;
            }
        }
        if (request.framed && request.imageFrame == ConversionRequest::kAllImageFrames) {
            return QStringLiteral("--image-frame all does not go with --frame-size");
        }
        // With --rect the box is known now, so a grid that gives no frame is refused before any image opens.
        if (request.framed && !request.wholeImage) {
            return frameGridProblem(request, request.rectWidth, request.rectHeight);
        }
        return QString();
    }
};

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
    std::vector<const QCommandLineOption*> excluded = {
        &conversionOptions.rect,        &conversionOptions.target,       &conversionOptions.mode,
        &conversionOptions.tone,        &conversionOptions.dither,       &conversionOptions.invert,
        &conversionOptions.transparent, &conversionOptions.nameFromFile, &conversionOptions.frameSize,
        &conversionOptions.frameGap,    &conversionOptions.frameOrder,   &conversionOptions.frameCount,
        &conversionOptions.imageFrame};
    excluded.insert(excluded.end(), alsoExcluded);
    for (const QCommandLineOption* option : excluded) {
        if (parser.isSet(*option)) {
            return usageError(QStringLiteral("--%1 does not go with --decode").arg(option->names().constFirst()));
        }
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1 || positional.constFirst().isEmpty()) {
        return usageError(QStringLiteral("--decode takes one TEXTFILE (- for standard input) (see --help)"));
    }
    CliOptions options;
    options.action = CliOptions::Action::Decode;
    options.decode.textPath = positional.constFirst();
    if (parser.isSet(conversionOptions.name)) {
        options.decode.label = bytesOfName(parser.value(conversionOptions.name)).toStdString();
    }
    if (const QString problem = conversionOptions.pickMask(parser, options.decode.mask); !problem.isEmpty()) {
        return usageError(problem);
    }
    if (parser.isSet(outputOption)) {
        options.decode.outputPath = parser.value(outputOption);
        if (options.decode.outputPath.isEmpty()) {
            return usageError(QStringLiteral("--output: the file name is empty"));
        }
    }
    return options;
}

// `text` in lines of at most kHelpColumns columns, each starting with `indent` spaces.
constexpr int kHelpColumns = 80;
QString wrapped(const QString& text, int indent) {
    const QString margin(indent, QLatin1Char(' '));
    QString lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > kHelpColumns) {
            lines += margin + line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return line.isEmpty() ? lines : lines + margin + line + QLatin1Char('\n');
}

// The help as a manual page lays it out: each option on its line, its text indented below.
QString helpText(const QString& description, const std::vector<const QCommandLineOption*>& options,
                 const QString& helpAllText, const QString& argument, const QString& argumentText) {
    const QString program = QLatin1String(kProgramName);
    QString help = QStringLiteral("Usage: %1 [options] IMAGE...\n"
                                  "       %1 [options] --jobs FILE|-\n"
                                  "       %1 --decode [--name LABEL] [--output FILE.png] TEXTFILE|-\n\n")
                       .arg(program);
    help += wrapped(description, 0) + QStringLiteral("\nOptions:\n");
    const auto item = [&help](const QString& names, const QString& text) {
        help += QStringLiteral("  ") + names + QLatin1Char('\n') + wrapped(text, 8);
    };
    for (const QCommandLineOption* option : options) {
        QStringList names;
        for (const QString& name : option->names()) {
            if (name != QLatin1String("?")) {
                names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            }
        }
        const QString value =
            option->valueName().isEmpty() ? QString() : QStringLiteral(" <%1>").arg(option->valueName());
        item(names.join(QStringLiteral(", ")) + value, option->description());
        if (option->names().contains(QLatin1String("help"))) {
            item(QStringLiteral("--help-all"), helpAllText);
        }
    }
    help += QStringLiteral("\nArguments:\n");
    item(argument, argumentText);
    return help;
}

Job jobFor(const QString& imagePath, const ConversionRequest& request) {
    Job job;
    job.imagePath = imagePath;
    job.request = request;
    if (request.nameFromFile) {
        job.request.settings.name = labelFromFileName(imagePath);
    }
    return job;
}

} // namespace

CliOptions parseCliOptions(const QStringList& args) {
    QCommandLineParser parser;
    const QString description = QStringLiteral(
        "Converts a box of an image into assembler data directives, eight vertical pixels a byte. The text goes to "
        "standard output as UTF-8 with CR LF line ends; each block is followed by an empty line. Several IMAGEs, or "
        "the lines of a job file, make one block each, in order; the output is written only when every one of them "
        "converts.");
    parser.setApplicationDescription(description);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const ConversionOptionSet conversionOptions;
    conversionOptions.addTo(parser);
    const QCommandLineOption jobsOption(
        QStringLiteral("jobs"),
        QStringLiteral("Read one conversion a line from FILE (- for standard input): conversion options, then the "
                       "IMAGE, split and quoted as a POSIX shell splits a line, with no expansion. Lines starting "
                       "with # and blank lines are skipped; relative image paths are relative to FILE's folder; "
                       "options given on the command "
                       "line are the defaults for every line."),
        QStringLiteral("FILE"));
    const QCommandLineOption outputOption(
        QStringLiteral("output"),
        QStringLiteral("Write the text to FILE instead of standard output (- is standard output). FILE is "
                       "replaced as a whole and only when every conversion succeeds; a FIFO or device is written "
                       "into. FILE must not be one the run reads."),
        QStringLiteral("FILE"));
    const QCommandLineOption depfileOption(
        QStringLiteral("depfile"),
        QStringLiteral("Also write a Make-style dependency file: the output (or, with standard output, FILE itself) "
                       "depends on the job file and every image read."),
        QStringLiteral("FILE"));
    const QCommandLineOption previewOption(
        QStringLiteral("preview"),
        QStringLiteral("Also write the box as the device shows it to FILE.png: 8-bit grey, one pixel per cell, "
                       "black, 85, 170 or white; with --mask, grey and alpha. Several frames are drawn 16 a row, in "
                       "order, one transparent pixel apart, in grey and alpha. Takes one IMAGE; not with --jobs."),
        QStringLiteral("FILE.png"));
    const QCommandLineOption decodeOption(
        QStringLiteral("decode"),
        QStringLiteral("Read text this program wrote (the one argument is then that text file, - for standard "
                       "input) and write the picture of one block as an 8-bit grey PNG, one pixel per cell. --name "
                       "picks the block by its label (default: the first); --output names the PNG file (default: "
                       "standard output). With --mask opaque or transparent, the block NAME_mask is read as its "
                       "mask and the PNG gets alpha 0 where the sprite leaves the screen."));
    parser.addOptions({jobsOption, outputOption, depfileOption, previewOption, decodeOption});
    const QString imageText =
        QStringLiteral("Image files: BMP, PNG or any other format Qt reads. Each needs a label of its own.");
    parser.addPositionalArgument(QStringLiteral("IMAGE"), imageText, QStringLiteral("IMAGE..."));

    if (!parser.parse(args)) {
        return usageError(shownName(withoutFinalStop(parser.errorText())) + QStringLiteral(" (see --help)"));
    }
    // --help-all comes with addHelpOption; with no window system there are no further options to show.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        std::vector<const QCommandLineOption*> listed = {&helpOption, &versionOption};
        const std::vector<const QCommandLineOption*> conversion = conversionOptions.all();
        listed.insert(listed.end(), conversion.begin(), conversion.end());
        listed.insert(listed.end(), {&jobsOption, &outputOption, &depfileOption, &previewOption, &decodeOption});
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
        options.message = QStringLiteral("%1 %2\n").arg(QLatin1String(kProgramName), QLatin1String(TRIMCONV_VERSION));
        return options;
    }

    if (parser.isSet(decodeOption)) {
        return decodeOptions(parser, conversionOptions, {&jobsOption, &depfileOption, &previewOption}, outputOption);
    }

    CliOptions options;
    options.action = CliOptions::Action::Convert;
    options.settings.Zoom = kViewZoom;
    const QString problem = conversionOptions.apply(parser, options);
    if (!problem.isEmpty()) {
        return usageError(problem);
    }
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
    if (options.outputPath == QLatin1String("-")) {
        options.outputPath.clear();
    }
    if (options.depfilePath == QLatin1String("-")) {
        return usageError(QStringLiteral("--depfile: standard output carries the text; name a file"));
    }
    const QStringList positional = parser.positionalArguments();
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
    if (positional.size() > kMaxJobs) {
        return usageError(
            QStringLiteral("%1 IMAGEs; one run makes at most %2 conversions").arg(positional.size()).arg(kMaxJobs));
    }
    for (const QString& image : positional) {
        if (image.isEmpty()) {
            return usageError(QStringLiteral("an IMAGE file name is empty"));
        }
        options.jobs.push_back(jobFor(image, options));
    }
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
        return usageError(shownName(withoutFinalStop(parser.errorText())));
    }
    CliOptions options;
    options.action = CliOptions::Action::Convert;
    static_cast<ConversionRequest&>(options) = defaults;
    const QString problem = conversionOptions.apply(parser, options);
    if (!problem.isEmpty()) {
        return usageError(problem);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1 || positional.first().isEmpty()) {
        return usageError(QStringLiteral("one IMAGE expected, got %1").arg(positional.size()));
    }
    options.jobs.push_back(jobFor(positional.first(), options));
    return options;
}

QString frameGridProblem(const ConversionRequest& request, std::int64_t boxWidth, std::int64_t boxHeight) {
    FrameLayout layout;
    return frameGridText(layFrames({0, 0, boxWidth, boxHeight}, request.grid, layout), request.grid, boxWidth,
                         boxHeight);
}

} // namespace trimconv
