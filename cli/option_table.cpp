#include "option_table.h"

#include "byte_names.h"
#include "cli_limits.h"
#include "cli_messages.h"
#include "option_values.h"
#include "preparation.h"

namespace trimconv {

std::vector<const QCommandLineOption*> ConversionOptionSet::all() const {
    return {&rect, &target,       &mode,      &tone,     &dither,     &invert,     &transparent, &mask,
            &name, &nameFromFile, &frameSize, &frameGap, &frameOrder, &frameCount, &imageFrame};
}

void ConversionOptionSet::addTo(QCommandLineParser& parser) const {
    for (const QCommandLineOption* option : all()) {
        parser.addOption(*option);
    }
}

namespace {

// A problem with an option as a whole, or with the value given to it.
OptionProblem refused(OptionFault fault, const QCommandLineOption& option, const QString& given = QString()) {
    OptionProblem problem;
    problem.fault = fault;
    problem.option = option.names().constFirst();
    problem.given = given;
    return problem;
}

} // namespace

OptionProblem ConversionOptionSet::pickMask(const QCommandLineParser& parser, MaskPolarity& polarity) const {
    if (parser.isSet(mask) && !pickWord(parser.value(mask), parseMask, polarity)) {
        return refused(OptionFault::UnknownWord, mask, parser.value(mask));
    }
    return {};
}

OptionProblem ConversionOptionSet::apply(const QCommandLineParser& parser, ConversionRequest& request) const {
    if (parser.isSet(target) && !pickTarget(parser.value(target), request.settings.Target)) {
        return refused(OptionFault::UnknownWord, target, parser.value(target));
    }
    if (parser.isSet(mode) && !pickMode(parser.value(mode), request.settings.ColorMode)) {
        return refused(OptionFault::UnknownWord, mode, parser.value(mode));
    }
    Preparation& preparation = request.settings.preparation;
    if (parser.isSet(tone) && !pickWord(parser.value(tone), parseTone, preparation.tone)) {
        return refused(OptionFault::UnknownWord, tone, parser.value(tone));
    }
    if (parser.isSet(dither) && !pickWord(parser.value(dither), parseDither, preparation.dither)) {
        return refused(OptionFault::UnknownWord, dither, parser.value(dither));
    }
    if (parser.isSet(transparent) && !pickWord(parser.value(transparent), parseBackdrop, preparation.transparent)) {
        return refused(OptionFault::UnknownWord, transparent, parser.value(transparent));
    }
    if (parser.isSet(invert)) {
        preparation.invert = true;
    }
    if (OptionProblem problem = pickMask(parser, request.settings.mask); problem.refused()) {
        return problem;
    }
    if (parser.isSet(name) && parser.isSet(nameFromFile)) {
        return refused(OptionFault::NamesExclude, name);
    }
    if (parser.isSet(name) && bytesOfName(parser.value(name)).size() > kMaxLabelBytes) {
        return refused(OptionFault::LabelTooLong, name);
    }
    if (parser.isSet(name)) {
        request.settings.name = bytesOfName(parser.value(name)).toStdString();
        request.nameFromFile = false;
    }
    if (parser.isSet(nameFromFile)) {
        request.nameFromFile = true;
    }
    if (parser.isSet(rect)) {
        if (OptionProblem problem = parseRect(parser.value(rect), request); problem.refused()) {
            return problem;
        }
    }
    return applyFrames(parser, request);
}

OptionProblem ConversionOptionSet::applyFrames(const QCommandLineParser& parser, ConversionRequest& request) const {
    FrameGrid& grid = request.grid;
    if (parser.isSet(frameSize)) {
        if (OptionProblem problem = parseFrameSize(parser.value(frameSize), grid); problem.refused()) {
            return problem;
        }
        request.framed = true;
    }
    for (const QCommandLineOption* option : {&frameGap, &frameOrder, &frameCount}) {
        if (parser.isSet(*option) && !request.framed) {
            return refused(OptionFault::NeedsFrameSize, *option);
        }
    }
    const std::pair<const QCommandLineOption*, OptionProblem (*)(const QString&, FrameGrid&)> gridParts[] = {
        {&frameGap, parseFrameGap}, {&frameOrder, parseFrameOrder}, {&frameCount, parseFrameCount}};
    for (const auto& [option, parse] : gridParts) {
        if (parser.isSet(*option)) {
            if (OptionProblem problem = parse(parser.value(*option), grid); problem.refused()) {
                return problem;
            }
        }
    }
    if (parser.isSet(imageFrame)) {
        if (OptionProblem problem = parseImageFrame(parser.value(imageFrame), request.imageFrame); problem.refused()) {
            return problem;
        }
    }
    if (request.framed && request.imageFrame == ConversionRequest::kAllImageFrames) {
        return refused(OptionFault::AllFramesAndGrid, imageFrame);
    }
    // With --rect the box is known now, so a grid that gives no frame is refused before any image opens.
    if (request.framed && !request.wholeImage) {
        if (OptionProblem problem = frameGridProblem(request, request.rectWidth, request.rectHeight);
            problem.refused()) {
            return problem;
        }
        return frameCountProblem(request);
    }
    return {};
}

std::vector<const QCommandLineOption*> RunOptionSet::all() const {
    return {&jobs, &output, &depfile, &preview, &decode};
}

QString programDescription() {
    return QStringLiteral(
        "Converts a box of an image into assembler data directives, eight vertical pixels a byte. The text goes to "
        "standard output as UTF-8 with CR LF line ends; each block is followed by an empty line. Several IMAGEs, or "
        "the lines of a job file, make one block each, in order; the output is written only when every one of them "
        "converts.");
}

QString imageArgumentText() {
    return QStringLiteral("Image files: BMP, PNG or any other format Qt reads. Each needs a label of its own.");
}

} // namespace trimconv
