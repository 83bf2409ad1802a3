/*
 * Reads a parsed command line or job line into a ConversionRequest. apply first takes the picture
 * options, then the frame options through applyFrames, then the font options through applyFont.
 * Each step overrides a field only when its option is set, so a job line's options lie over
 * whatever the request already holds. The first bad value or combination stops the walk and comes
 * back as an OptionProblem; fields set by earlier steps stay changed. all lists the options for
 * the help and for addTo.
 */
#include "option_table.h"

#include "byte_names.h"
#include "cli_limits.h"
#include "cli_messages.h"
#include "font_face.h"
#include "option_values.h"
#include "preparation.h"

#include <initializer_list>

namespace trimconv {

// addTo registers the options in exactly this order, so an option left out of this list is never
// added to a parser.
std::vector<const QCommandLineOption*> ConversionOptionSet::all() const {
    return {&rect, &target,       &mode,      &tone,     &dither,     &invert,     &transparent, &mask,
            &name, &nameFromFile, &frameSize, &frameGap, &frameOrder, &frameCount, &imageFrame,  &font,
            &size, &chars,        &charsFrom, &cell,     &codes,      &missing};
}

void ConversionOptionSet::addTo(QCommandLineParser& parser) const {
    for (const QCommandLineOption* option : all()) {
        parser.addOption(*option);
    }
}

namespace {

// A problem with an option as a whole, or with the value given to it.
OptionProblem refused(OptionFault fault, const QCommandLineOption& option, const QString& given = QString()) {
    // The option is named by the first of its names; every option in ConversionOptionSet is built
    // with one long name, so that is the word the message shows, for example "frame-size".
    OptionProblem problem;
    problem.fault = fault;
    problem.option = option.names().constFirst();
    problem.given = given;
    return problem;
}

} // namespace

// An unset --mask leaves `polarity` as it was, so a default or an earlier choice stays.
OptionProblem ConversionOptionSet::pickMask(const QCommandLineParser& parser, MaskPolarity& polarity) const {
    if (parser.isSet(mask) && !pickWord(parser.value(mask), parseMask, polarity)) {
        return refused(OptionFault::UnknownWord, mask, parser.value(mask));
    }
    return {};
}

// The checks run in a fixed order, and the first refusal is returned. With both --name and
// --name-from-file given, NamesExclude is reported before the label's length is looked at.
// --invert can only switch inversion on, so a job line cannot undo a command line's --invert.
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
    // The limit applies to the bytes bytesOfName makes of the value, which is what the label
    // holds, not to its count of QString characters.
    if (parser.isSet(name) && bytesOfName(parser.value(name)).size() > kMaxLabelBytes) {
        return refused(OptionFault::LabelTooLong, name);
    }
    // --name clears nameFromFile, so a job line's --name wins over a command line's
    // --name-from-file. The reverse, set just below, leaves settings.name as it was.
    if (parser.isSet(name)) {
        request.settings.name = bytesOfName(parser.value(name)).toStdString();
        request.nameFromFile = false;
    }
    if (parser.isSet(nameFromFile)) {
        request.nameFromFile = true;
    }
    // The box is parsed before the frames because applyFrames checks a grid against
    // request.rectWidth and rectHeight once the box is known.
    if (parser.isSet(rect)) {
        if (OptionProblem problem = parseRect(parser.value(rect), request); problem.refused()) {
            return problem;
        }
    }
    if (OptionProblem problem = applyFrames(parser, request); problem.refused()) {
        return problem;
    }
    // The font checks run last because they refuse a request that is already framed or boxed,
    // including what the steps above have just set.
    return applyFont(parser, request);
}

OptionProblem ConversionOptionSet::applyFont(const QCommandLineParser& parser, ConversionRequest& request) const {
    FontRequest& asked = request.font;
    if (parser.isSet(font)) {
        if (parser.value(font).isEmpty()) {
            return refused(OptionFault::Unreadable, font, QString());
        }
        asked.used = true;
    }
    // asked.used may already be true from the command line's --font, so a job line may give --size
    // alone. Without a font from either place, any glyph option is refused.
    for (const QCommandLineOption* option : {&size, &chars, &charsFrom, &cell, &codes, &missing}) {
        if (parser.isSet(*option) && !asked.used) {
            return refused(OptionFault::NeedsFont, *option);
        }
    }
    if (!asked.used) {
        return {};
    }
    // The glyphs are the frames: a box, a grid or an image's frames would be another conversion.
    for (const QCommandLineOption* option : {&rect, &frameSize, &frameGap, &frameOrder, &frameCount, &imageFrame}) {
        if (parser.isSet(*option)) {
            return refused(OptionFault::NotWithFont, *option);
        }
    }
    // The request may carry a grid, an image frame or a box from the command line, whose options
    // are not set on this parser. The option named follows the same order as the test: framed
    // gives frame-size, then an image frame gives image-frame, else rect. Example: --frame-size on
    // the command line with --font on a job line names frame-size.
    if (request.framed || !request.wholeImage || request.imageFrame != ConversionRequest::kNoImageFrame) {
        return refused(OptionFault::NotWithFont, request.framed ? frameSize : request.wholeImage ? imageFrame : rect);
    }
    if (parser.isSet(size)) {
        bool ok = false;
        // After trimming, the value must read as a whole number from 1 to kMaxFontSize. "0",
        // "12px" and an empty value are all Unreadable.
        const int pixels = parser.value(size).trimmed().toInt(&ok);
        if (!ok || pixels < 1 || pixels > kMaxFontSize) {
            return refused(OptionFault::Unreadable, size, parser.value(size));
        }
        asked.size = pixels;
    }
    if (parser.isSet(chars)) {
        // A job line's list replaces the command line's.
        CharSelection selection;
        // The problem is made ready before the list is read so that the list parser's own reason
        // can be stored in its `chars` field.
        OptionProblem problem = refused(OptionFault::CharsRefused, chars, parser.value(chars));
        problem.chars = selection.addList(parser.value(chars).toStdString());
        if (problem.chars.refused()) {
            return problem;
        }
        asked.chars = selection.chars();
        asked.charsGiven = true;
    }
    if (parser.isSet(charsFrom)) {
        asked.charsFrom = parser.value(charsFrom);
        // --chars-from is kept beside any --chars list; an empty path is Unreadable, with no value
        // to show.
        if (asked.charsFrom.isEmpty()) {
            return refused(OptionFault::Unreadable, charsFrom, QString());
        }
    }
    // pick matches the trimmed, lower-cased value against `words` in step with `values`: the i-th
    // word chooses the i-th value, so each call must give as many words as values. An unset option
    // leaves `value` alone and counts as success. A word not in the list returns false with
    // `value` unchanged. Example: --missing " Blank " becomes "blank", the second word, and sets
    // missingBlank to true.
    const auto pick = [&parser](const QCommandLineOption& option, std::initializer_list<const char*> words, auto& value,
                                auto... values) {
        if (!parser.isSet(option)) {
            return true;
        }
        const QString word = parser.value(option).trimmed().toLower();
        const auto* chosen = words.begin();
        for (const auto choice : {values...}) {
            if (word == QLatin1String(*chosen++)) {
                value = choice;
                return true;
            }
        }
        return false;
    };
    if (!pick(cell, {"fixed", "proportional"}, asked.cell, CellWidth::Fixed, CellWidth::Proportional)) {
        return refused(OptionFault::UnknownWord, cell, parser.value(cell));
    }
    if (!pick(codes, {"unicode", "shift-jis"}, asked.codes, GlyphCodes::Unicode, GlyphCodes::ShiftJis)) {
        return refused(OptionFault::UnknownWord, codes, parser.value(codes));
    }
    if (!pick(missing, {"error", "blank"}, asked.missingBlank, false, true)) {
        return refused(OptionFault::UnknownWord, missing, parser.value(missing));
    }
    return {};
}

// A parsed --frame-size marks the request framed. The gap, order and count options then write into
// the same FrameGrid.
OptionProblem ConversionOptionSet::applyFrames(const QCommandLineParser& parser, ConversionRequest& request) const {
    FrameGrid& grid = request.grid;
    if (parser.isSet(frameSize)) {
        if (OptionProblem problem = parseFrameSize(parser.value(frameSize), grid); problem.refused()) {
            return problem;
        }
        request.framed = true;
    }
    for (const QCommandLineOption* option : {&frameGap, &frameOrder, &frameCount}) {
        // framed may also come from the command line's --frame-size, so a job line may give
        // --frame-gap alone.
        if (parser.isSet(*option) && !request.framed) {
            return refused(OptionFault::NeedsFrameSize, *option);
        }
    }
    const std::pair<const QCommandLineOption*, OptionProblem (*)(const QString&, FrameGrid&)> gridParts[] = {
        {&frameGap, parseFrameGap}, {&frameOrder, parseFrameOrder}, {&frameCount, parseFrameCount}};
    // The parts are parsed in table order; the first refusal is returned, and parts parsed before
    // it stay written into the grid.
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
    // Both values are read from the request, so --image-frame all is refused beside a grid whether
    // either came from this line or from the command line.
    if (request.framed && request.imageFrame == ConversionRequest::kAllImageFrames) {
        return refused(OptionFault::AllFramesAndGrid, imageFrame);
    }
    // With --rect the box is known now, so a grid that gives no frame is refused before any image opens.
    if (request.framed && !request.wholeImage) {
        if (OptionProblem problem = frameGridProblem(request, request.rectWidth, request.rectHeight);
            problem.refused()) {
            return problem;
        }
        // The box holds at least one frame here, so the number of frames is checked next; its
        // problem, or none, is returned as it is.
        return frameCountProblem(request);
    }
    // With the whole image, the box's size is not known here, so no grid check runs.
    return {};
}

std::vector<const QCommandLineOption*> RunOptionSet::all() const {
    return {&jobs, &output, &depfile, &preview, &decode};
}

// This text is the help's description of the program.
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
