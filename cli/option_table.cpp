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

QString ConversionOptionSet::pickMask(const QCommandLineParser& parser, MaskPolarity& polarity) const {
    if (parser.isSet(mask) && !pickWord(parser.value(mask), parseMask, polarity)) {
        return unknownWord(QStringLiteral("mask"), parser.value(mask), maskChoices());
    }
    return QString();
}

QString ConversionOptionSet::apply(const QCommandLineParser& parser, ConversionRequest& request) const {
    if (parser.isSet(target) && !pickTarget(parser.value(target), request.settings.Target)) {
        return QStringLiteral("--target: unknown target '%1'; use ruputer or c-bit")
            .arg(shownName(parser.value(target)));
    }
    if (parser.isSet(mode) && !pickMode(parser.value(mode), request.settings.ColorMode)) {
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

QString ConversionOptionSet::applyFrames(const QCommandLineParser& parser, ConversionRequest& request) const {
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
        if (const QString problem = parseFrameOrder(parser.value(frameOrder), grid); !problem.isEmpty()) {
            return problem;
        }
    }
    if (parser.isSet(frameCount)) {
        if (const QString problem = parseFrameCount(parser.value(frameCount), grid); !problem.isEmpty()) {
            return problem;
        }
    }
    if (parser.isSet(imageFrame)) {
        if (const QString problem = parseImageFrame(parser.value(imageFrame), request.imageFrame); !problem.isEmpty()) {
            return problem;
        }
    }
    if (request.framed && request.imageFrame == ConversionRequest::kAllImageFrames) {
        return QStringLiteral("--image-frame all does not go with --frame-size");
    }
    // With --rect the box is known now, so a grid that gives no frame is refused before any image opens.
    if (request.framed && !request.wholeImage) {
        if (const QString problem = frameGridProblem(request, request.rectWidth, request.rectHeight);
            !problem.isEmpty()) {
            return problem;
        }
        return frameCountProblem(request);
    }
    return QString();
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
