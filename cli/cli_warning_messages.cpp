/*
 * Turns each kind of warning a run collects into one line that starts with "warning: ". A line
 * names the job through describe or the input through inputName, and quotes labels through
 * shownName. Each overload reads only its own warning's fields. Plurals follow the counts, and
 * every figure goes through number, so figures read alike in every message.
 */
#include "cli_warning_messages.h"

#include "cli_option_messages.h"

#include "block_labels.h"
#include "change.h"
#include "cli_message_parts.h"
#include "cli_messages.h"
#include "mask.h"

#include <QStringList>

#include <string>

namespace trimconv {

namespace {

using message_parts::describe;
using message_parts::fromStd;
using message_parts::number;

} // namespace

// LabelFault::None yields an empty string, so a check that found nothing adds no text. The offset
// counts from zero but is shown from one: a space at offset 4 reads "at byte 5". When several
// names share one fault, as the mask block's labels can with NAME, the noun becomes "labels" and
// the names are joined with commas.
QString warningText(const LabelRefused& warning) {
    const LabelCheck& check = warning.check;
    QString reason;
    switch (check.fault) {
    case LabelFault::None:
        return QString();
    case LabelFault::Empty:
        reason = QStringLiteral("it is empty");
        break;
    case LabelFault::LeadingDigit:
        reason = QStringLiteral("it starts with a digit");
        break;
    case LabelFault::Space:
        reason = QStringLiteral("it holds a space at byte %1").arg(number(static_cast<std::int64_t>(check.offset) + 1));
        break;
    case LabelFault::OtherCharacter:
        reason = QStringLiteral("it holds '%1' at byte %2")
                     .arg(fromStd(check.character), number(static_cast<std::int64_t>(check.offset) + 1));
        break;
    }
    QStringList names;
    for (const std::string& name : check.names) {
        names << QStringLiteral("'%1'").arg(shownName(fromStd(name)));
    }
    return QStringLiteral("warning: %1: an assembler will refuse the label%2 %3: %4 (labels take ASCII letters, "
                          "digits, _ . $ and ?, and do not start with a digit); written as given")
        .arg(describe(warning.job), names.size() > 1 ? QStringLiteral("s") : QString(),
             names.join(QStringLiteral(", ")), reason);
}

QString warningText(const HeaderWraps& warning) {
    // A run of frames shares the size: the warning names the run where it names a label.
    QString job = describe(warning.job);
    // With both a label and a last label, the job is named by its run of frames. The copy without
    // a label keeps describe from naming the first label a second time, and the run reads as
    // 'first' … 'last'.
    if (warning.job.label && warning.lastLabel) {
        JobRef unlabelled = warning.job;
        unlabelled.label.reset();
        job = QStringLiteral("%1 (labels '%2' … '%3')")
                  .arg(describe(unlabelled), shownName(fromStd(*warning.job.label)),
                       shownName(fromStd(*warning.lastLabel)));
    }
    // The last two figures are width - 1 and height - 1 as BinHex renders them, which is what the
    // header carries.
    return QStringLiteral("warning: %1: the box is %2 x %3 pixels, but the Ruputer header holds width - 1 and "
                          "height - 1 in two hexadecimal digits: it says %4,%5")
        .arg(job, number(warning.width), number(warning.height),
             fromStd(BinHex(static_cast<std::int32_t>(warning.width - 1), 0)),
             fromStd(BinHex(static_cast<std::int32_t>(warning.height - 1), 0)));
}

// Only a side with cells left over is listed, in the singular for one. For example, leftRight 1
// and leftBelow 3 read "1 pixel column at the right and 3 pixel rows at the bottom".
QString warningText(const FramesLeaveCells& warning) {
    QStringList left;
    if (warning.leftRight > 0) {
        left << QStringLiteral("%1 %2 at the right")
                    .arg(number(warning.leftRight),
                         warning.leftRight == 1 ? QStringLiteral("pixel column") : QStringLiteral("pixel columns"));
    }
    if (warning.leftBelow > 0) {
        left << QStringLiteral("%1 %2 at the bottom")
                    .arg(number(warning.leftBelow),
                         warning.leftBelow == 1 ? QStringLiteral("pixel row") : QStringLiteral("pixel rows"));
    }
    return QStringLiteral("warning: %1: frames of %2 x %3 do not fill the %4 x %5 box; left over: %6")
        .arg(describe(warning.job), number(warning.frameWidth), number(warning.frameHeight), number(warning.boxWidth),
             number(warning.boxHeight), left.join(QStringLiteral(" and ")));
}

QString warningText(const DecodedSymbolTwice& warning) {
    // The input is named through inputName, so a decode of standard input reads "<stdin>".
    return QStringLiteral("warning: %1: '%2' is defined twice, by the blocks at lines %3 and %4; the first is read")
        .arg(inputName(warning.path), shownName(fromStd(warning.twice.symbol)), number(warning.twice.firstLine),
             number(warning.twice.secondLine));
}

QString warningText(const MaskPolarityRead& warning) {
    const auto cells = [](std::int64_t count) {
        return count == 1 ? QStringLiteral("1 drawn cell") : QStringLiteral("%1 drawn cells").arg(number(count));
    };
    const auto word = [](MaskPolarity polarity) {
        const std::string_view name = maskName(polarity);
        return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    };
    const MaskPolarityReading& reading = warning.reading;
    const QString mask = shownName(fromStd(maskLabel(warning.label)));
    // With Found::Other, the message gives the cells that the asked polarity would hide, taken
    // from hiddenIfTransparent or hiddenIfOpaque to match warning.asked. It then says the block
    // was read with the polarity it was written with.
    if (reading.found == MaskPolarityReading::Found::Other) {
        const std::int64_t hidden =
            warning.asked == MaskPolarity::Transparent ? reading.hiddenIfTransparent : reading.hiddenIfOpaque;
        return QStringLiteral("warning: %1: the mask block '%2' was written with --mask %3 (read with %4 it hides "
                              "%5); read as %3")
            .arg(inputName(warning.path), mask, word(reading.polarity), word(warning.asked), cells(hidden));
    }
    // Otherwise both readings hide cells, so both counts are shown, and the polarity named as read
    // is reading.polarity.
    return QStringLiteral("warning: %1: the mask block '%2' hides drawn cells whichever way it is read (%3 with "
                          "opaque, %4 with transparent); read as %5, as asked")
        .arg(inputName(warning.path), mask, number(reading.hiddenIfOpaque), number(reading.hiddenIfTransparent),
             word(reading.polarity));
}

QString warningText(const GlyphsChanged& warning) {
    const QString characters = charactersText(warning.named, warning.count);
    // Blank means the font has no glyph for the characters; any other How is reported as ink cut
    // off at the cell's edge.
    if (warning.how == GlyphsChanged::How::Blank) {
        return QStringLiteral("warning: %1: the font has no glyph for %2; written as white cells")
            .arg(describe(warning.job), characters);
    }
    return QStringLiteral("warning: %1: ink outside the cell is cut off in the glyphs of %2")
        .arg(describe(warning.job), characters);
}

} // namespace trimconv
