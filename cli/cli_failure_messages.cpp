/*
 * Turns each kind of failure into one English line. failureText visits the Failure's variant and
 * hands the held fault to the text overload for that fault's type. Each overload fills a fixed
 * sentence with the fault's paths, counts and limits. Paths and labels pass through shownName or
 * inputName, and counts through number, so every message quotes them the same way. frameGridText
 * sits outside the anonymous namespace, so other code can use the same frame-grid wording.
 */
#include "cli_failure_messages.h"

#include "cli_decode_messages.h"
#include "cli_limits.h"
#include "cli_load_messages.h"
#include "cli_message_parts.h"
#include "cli_messages.h"
#include "cli_option_messages.h"
#include "dialect.h"
#include "font_face.h"
#include "frame_grid.h"
#include "mask.h"

#include <QLatin1String>

#include <variant>

namespace trimconv {

namespace {

using message_parts::describe;
using message_parts::fromStd;
using message_parts::number;

// Names a planned file by its role, for use inside a clash message. "-" means standard input only
// for the job file, the --chars-from text and the decode text; an image or font always quotes its
// path. Output, depfile and preview give just the option name, so callers append the path
// themselves. A role outside the switch yields an empty string.
QString roleText(const PlannedFile& file) {
    const bool standardInput = file.path == QLatin1String("-");
    switch (file.role) {
    case FileRole::JobFile:
        return standardInput ? QStringLiteral("the job file (standard input)")
                             : QStringLiteral("the job file '%1'").arg(shownName(file.path));
    case FileRole::Image:
        return QStringLiteral("the image '%1'").arg(shownName(file.path));
    case FileRole::Font:
        return QStringLiteral("the font '%1'").arg(shownName(file.path));
    case FileRole::CharsText:
        return standardInput ? QStringLiteral("the --chars-from text (standard input)")
                             : QStringLiteral("the --chars-from text '%1'").arg(shownName(file.path));
    case FileRole::DecodeText:
        return standardInput ? QStringLiteral("the text to decode (standard input)")
                             : QStringLiteral("the text to decode '%1'").arg(shownName(file.path));
    case FileRole::Output:
        return QStringLiteral("--output");
    case FileRole::Depfile:
        return QStringLiteral("--depfile");
    case FileRole::Preview:
        return QStringLiteral("--preview");
    }
    return QString();
}

// True for the five roles the run reads from. The clash message uses it to say that a written file
// would land on an input.
bool isRead(FileRole role) {
    return role == FileRole::JobFile || role == FileRole::Image || role == FileRole::Font ||
           role == FileRole::CharsText || role == FileRole::DecodeText;
}

// Three wordings. When the written file names standard output and the other file is --output '-',
// the message says standard output carries the text. Any other standard-output clash quotes both
// files. Otherwise, a read input is named by role alone and another written file by role and path;
// for example, --depfile and --preview on one path give "--depfile '…' names the same file as
// --preview '…'".
QString text(const OutputClash& clash) {
    if (clash.standardOutput) {
        if (clash.other.role == FileRole::Output && clash.other.path == QLatin1String("-")) {
            return QStringLiteral("%1 '%2' names standard output, which carries the text; name another file")
                .arg(roleText(clash.written), shownName(clash.written.path));
        }
        return QStringLiteral("%1 '%2' names standard output, as %3 '%4' does; name another file")
            .arg(roleText(clash.written), shownName(clash.written.path), roleText(clash.other),
                 shownName(clash.other.path));
    }
    if (isRead(clash.other.role)) {
        return QStringLiteral("%1 '%2' names the same file as %3, which this run reads; name another file")
            .arg(roleText(clash.written), shownName(clash.written.path), roleText(clash.other));
    }
    return QStringLiteral("%1 '%2' names the same file as %3 '%4'; name another file")
        .arg(roleText(clash.written), shownName(clash.written.path), roleText(clash.other),
             shownName(clash.other.path));
}

// An empty path stands for standard output here. reasonForError turns the saved error number into
// the reason text.
QString text(const WriteError& error) {
    return QStringLiteral("%1: cannot write: %2")
        .arg(error.path.isEmpty() ? QStringLiteral("standard output") : shownName(error.path),
             reasonForError(error.errorNumber));
}

QString text(const ReadError& error) {
    return QStringLiteral("%1: cannot read: %2").arg(inputName(error.path), reasonForError(error.errorNumber));
}

// First picks the noun for the kind of input, then words the bound. A NUL byte or an over-long
// line is placed at path:line. The size bound breaks out of the switch into the whole-file
// message, which has no line number.
QString text(const InputPastBound& fault) {
    QString what;
    switch (fault.input) {
    case BoundedInput::JobFile:
        what = QStringLiteral("a job file");
        break;
    case BoundedInput::DataText:
        what = QStringLiteral("a data text");
        break;
    case BoundedInput::Font:
        what = QStringLiteral("a font");
        break;
    case BoundedInput::CharsText:
        what = QStringLiteral("a --chars-from text");
        break;
    }
    const QString name = inputName(fault.path);
    switch (fault.bound) {
    case InputPastBound::Bound::NulByte:
        return QStringLiteral("%1:%2: a NUL byte; %3 holds text only").arg(name, number(fault.line), what);
    case InputPastBound::Bound::LineLength:
        return QStringLiteral("%1:%2: the line is longer than %3 bytes, the most a line of %4 may hold")
            .arg(name, number(fault.line), number(fault.limit), what);
    case InputPastBound::Bound::Size:
        break;
    }
    return QStringLiteral("%1: larger than %2 bytes, the most %3 may hold").arg(name, number(fault.limit), what);
}

// Shared by the split fault below, so both routes to a line with too many words read the same.
QString text(const JobLineTooManyWords& fault) {
    return QStringLiteral("%1: more than %2 words, the most a job line may hold")
        .arg(fault.origin, number(kMaxJobLineWords));
}

// Only LineSplit::Words carries an option problem, which optionProblemText words. TooManyWords
// returns early through the overload above, and the other splits use fixed reasons after the
// line's origin.
QString text(const JobLineFault& fault) {
    QString reason;
    switch (fault.split) {
    case LineSplit::Words:
        reason = optionProblemText(fault.problem);
        break;
    case LineSplit::OpenQuote:
        reason = QStringLiteral("a quote is not closed, or a backslash ends the line");
        break;
    case LineSplit::Unsplittable:
        reason = QStringLiteral("the line cannot be split into words");
        break;
    case LineSplit::TooManyWords:
        return text(JobLineTooManyWords{fault.origin});
    }
    return QStringLiteral("%1: %2").arg(fault.origin, reason);
}

QString text(const TooManyJobs& fault) {
    // The job count limit is kMaxJobs, 65536 conversions in one run.
    return QStringLiteral("%1: more than %2 conversions, the most one run makes").arg(fault.origin, number(kMaxJobs));
}

QString text(const NoJobs& fault) {
    return QStringLiteral("%1: no conversion in the job file").arg(inputName(fault.jobFile));
}

// where() names a place by its origin text, falling back to IMAGE and the image path when the
// origin is empty. It appends the mask-block note when that side of the duplicate came from a mask
// block. For example, a first place with origin "jobs.txt:3" and firstMask set reads "jobs.txt:3
// (its mask block)".
QString text(const DuplicateLabel& fault) {
    const auto where = [](const JobPlace& place, bool mask) {
        QString text =
            place.origin.isEmpty() ? QStringLiteral("IMAGE '%1'").arg(shownName(place.imagePath)) : place.origin;
        return mask ? text + QStringLiteral(" (its mask block)") : text;
    };
    return QStringLiteral("label '%1' given twice, by %2 and by %3; use --name or --name-from-file")
        .arg(shownName(fromStd(fault.label)), where(fault.first, fault.firstMask),
             where(fault.second, fault.secondMask));
}

QString text(const DepfileName& fault) {
    // Converted once up front; each wording except the line-break one quotes it.
    const QString character(fault.character);
    switch (fault.problem) {
    // A line break falls through to the final message, which names the file but does not quote the
    // character.
    case DepfileName::Problem::LineBreak:
        break;
    case DepfileName::Problem::Character:
        return QStringLiteral("--depfile: the file name '%1' holds '%2', which Make or Ninja cannot read in a "
                              "dependency file")
            .arg(shownName(fault.name), character);
    case DepfileName::Problem::FinalCharacter:
        return QStringLiteral("--depfile: the file name '%1' ends in '%2', which Make or Ninja cannot read in a "
                              "dependency file")
            .arg(shownName(fault.name), character);
    case DepfileName::Problem::BackslashBefore:
        return QStringLiteral("--depfile: the file name '%1' holds '\\' before '%2', which Make or Ninja cannot "
                              "read in a dependency file")
            .arg(shownName(fault.name), character);
    }
    return QStringLiteral("--depfile: the file name '%1' holds a line break, which a dependency file cannot hold")
        .arg(shownName(fault.name));
}

// With no load error held, the fault comes from the image decoders failing to load, and
// moduleFailure carries their reason.
QString text(const ImageFault& fault) {
    const QString reason = fault.load ? loadErrorText(*fault.load)
                                      : QStringLiteral("cannot load the image decoders: %1").arg(fault.moduleFailure);
    return QStringLiteral("%1: %2").arg(describe(fault.job), reason);
}

// Joins the sizes with ", ", so {12, 16} gives "12, 16". An empty vector gives an empty string, so
// callers test for empty first.
QString sizesText(const std::vector<int>& sizes) {
    QStringList list;
    for (const int size : sizes) {
        list << number(size);
    }
    return list.join(QStringLiteral(", "));
}

QString text(const FontFailure& fault) {
    const FontProblem& problem = fault.problem;
    // Built for every fault, though only the two glyph faults quote it.
    const QString glyph = QString::fromStdString(codePointName(problem.character));
    QString reason;
    switch (problem.fault) {
    // These three set no reason, so a message reaching here ends in ": ". Needing a size has its
    // own FontNeedsSize overload.
    case FontFault::None:
    case FontFault::NeedsSize:
    case FontFault::SeveralSizes:
        break;
    case FontFault::NotAFont:
        reason = QStringLiteral("not a font (TrueType, OpenType, BDF or PCF)");
        break;
    case FontFault::Damaged:
        reason = QStringLiteral("the font is damaged or cut short (FreeType error %1)").arg(problem.errorCode);
        break;
    case FontFault::OutOfMemory:
        // Shifting right by 20 turns bytes into MiB; a budget of 268435456 bytes would read 256.
        reason = QStringLiteral("the font needs more than %1 MiB").arg(number(kFontMemoryBudget >> 20));
        break;
    case FontFault::NoCharacters:
        reason = QStringLiteral("the font's characters are neither Unicode nor JIS X 0208 or 0201 (it says '%1')")
                     .arg(shownName(QString::fromStdString(problem.registry)));
        break;
    case FontFault::NoSuchSize:
        // The sizes the font does have are listed only when the problem reports any.
        reason = problem.sizes.empty() ? QStringLiteral("the font has no %1-pixel size").arg(number(fault.size))
                                       : QStringLiteral("the font has no %1-pixel size; it has %2")
                                             .arg(number(fault.size), sizesText(problem.sizes));
        break;
    case FontFault::GlyphDamaged:
        reason =
            QStringLiteral("the glyph of %1 does not render (FreeType error %2)").arg(glyph).arg(problem.errorCode);
        break;
    case FontFault::GlyphTooLarge:
        reason = QStringLiteral("the glyph of %1 is larger than %2 pixels").arg(glyph, number(kMaxGlyphSide));
        break;
    }
    return QStringLiteral("%1: %2").arg(describe(fault.job), reason);
}

QString text(const FontNeedsSize& fault) {
    // No sizes at all marks an outline font, which has no built-in size to choose from. Otherwise
    // the listed sizes are offered as --size choices.
    if (fault.sizes.empty()) {
        return QStringLiteral("%1: an outline font needs --size (see --help)").arg(describe(fault.job));
    }
    return QStringLiteral("%1: the font has several sizes; choose one with --size: %2")
        .arg(describe(fault.job), sizesText(fault.sizes));
}

QString text(const CharsTextFault& fault) {
    return QStringLiteral("--chars-from %1: %2").arg(inputName(fault.path), charListText(fault.problem));
}

QString text(const GlyphsLeftOut& fault) {
    // charactersText words the named characters together with the full count of characters left
    // out.
    const QString characters = charactersText(fault.named, fault.count);
    switch (fault.why) {
    case GlyphsLeftOut::Why::Missing:
        return QStringLiteral("%1: the font has no glyph for %2 (--missing blank writes white cells)")
            .arg(describe(fault.job), characters);
    case GlyphsLeftOut::Why::NoShiftJis:
        return QStringLiteral("%1: --codes shift-jis: Shift_JIS has no code for %2")
            .arg(describe(fault.job), characters);
    case GlyphsLeftOut::Why::TooWide:
        return QStringLiteral("%1: --cell proportional: the glyphs of %2 are wider than 255 pixels, the most "
                              "NAME_widths holds")
            .arg(describe(fault.job), characters);
    }
    // Reached only for a reason outside the switch, giving an empty line.
    return QString();
}

QString text(const TooManyCells& fault) {
    return QStringLiteral("%1: the run would convert %2 cells with this box; one run converts at most %3 (twice the "
                          "largest box)")
        .arg(describe(fault.job), number(fault.cells), number(kMaxRunCells));
}

// The frame count switches between singular and plural, and the highest index is frames - 1. With
// frames 3 and frame 5, this reads "there is no frame 5; the file has 3 frames (0 to 2)".
QString text(const NoSuchFrame& fault) {
    return QStringLiteral("%1: there is no frame %2; the file has %3 (0 to %4)")
        .arg(describe(fault.job), number(fault.frame),
             fault.frames == 1 ? QStringLiteral("1 frame") : QStringLiteral("%1 frames").arg(number(fault.frames)),
             number(fault.frames - 1));
}

QString text(const FrameGridFault& fault) {
    return QStringLiteral("%1: %2").arg(describe(fault.job),
                                        frameGridText(fault.fit, fault.grid, fault.boxWidth, fault.boxHeight));
}

QString text(const NothingConverted& fault) {
    return QStringLiteral("%1: nothing was converted").arg(describe(fault.job));
}

QString text(const PngNotEncoded& fault) {
    // A preview is named with shownName and any other picture with inputName.
    if (fault.picture == PngNotEncoded::Picture::Preview) {
        return QStringLiteral("%1: the preview could not be encoded as PNG: %2")
            .arg(shownName(fault.path), fault.reason);
    }
    return QStringLiteral("%1: the picture could not be encoded as PNG: %2").arg(inputName(fault.path), fault.reason);
}

QString text(const PreviewTooLarge& fault) {
    // sheetSize works out the whole sheet's width and height from the frame count and frame size.
    // The message then sets both against kMaxPngSide.
    const auto [width, height] = sheetSize(fault.frames, fault.frameWidth, fault.frameHeight);
    return QStringLiteral("--preview: %1 frames of %2 x %3 make a sheet of %4 x %5 pixels; a PNG file holds at most "
                          "%6 a side")
        .arg(number(fault.frames), number(fault.frameWidth), number(fault.frameHeight), number(width), number(height),
             number(kMaxPngSide));
}

QString text(const PreviewFramesDiffer& fault) {
    // Frame 0 is the size every later frame is compared against.
    return QStringLiteral("--preview: frame %1 is %2 x %3 pixels and frame 0 %4 x %5; a sheet holds frames of one size")
        .arg(number(fault.frame), number(fault.width), number(fault.height), number(fault.firstWidth),
             number(fault.firstHeight));
}

QString text(const DataTextFault& fault) {
    return QStringLiteral("%1: %2").arg(inputName(fault.path), decodeErrorText(fault.error));
}

QString text(const DecodedTooLarge& fault) {
    return QStringLiteral("%1: the picture is %2 x %3 cells; a PNG file holds at most %4 a side")
        .arg(inputName(fault.path), number(fault.width), number(fault.height), number(kMaxPngSide));
}

// The fault carries nothing to quote.
QString text(const OutOfMemory& /*fault*/) {
    return QStringLiteral("not enough memory to finish the run; nothing was written");
}

QString text(const DecodedNotMade& fault) {
    return QStringLiteral("%1: the picture is too large to make").arg(inputName(fault.path));
}

// maskLabel derives the mask block's label from the block's label, so the Missing case can name
// the block it looked for.
QString text(const MaskBlockFault& fault) {
    const QString label = shownName(fromStd(fault.label));
    const QString mask = shownName(fromStd(maskLabel(fault.label)));
    QString what;
    switch (fault.problem) {
    case MaskBlockFault::Problem::Missing:
        what = QStringLiteral("no mask block '%1' for the block '%2'").arg(mask, label);
        break;
    case MaskBlockFault::Problem::OtherSize:
        what = QStringLiteral("the mask block '%1' is %2 x %3 cells, but the block '%4' is %5 x %6")
                   .arg(mask, number(fault.maskWidth), number(fault.maskHeight), label, number(fault.width),
                        number(fault.height));
        break;
    case MaskBlockFault::Problem::OtherTarget:
        // targetName yields plain Latin-1 names for the two targets that disagree.
        what =
            QStringLiteral("the mask block '%1' is written for the %2, but the block '%3' for the %4")
                .arg(mask, QLatin1String(targetName(fault.maskTarget)), label, QLatin1String(targetName(fault.target)));
        break;
    case MaskBlockFault::Problem::TwoPlanes:
        what = QStringLiteral("the mask block '%1' has two planes; a mask has one").arg(mask);
        break;
    }
    return QStringLiteral("%1: %2").arg(inputName(fault.path), what);
}

} // namespace

// Words a frame-grid fault using the grid's frame size and count against the box size.
// FrameFault::None falls through to an empty string.
QString frameGridText(const FrameFit& fit, const FrameGrid& grid, std::int64_t boxWidth, std::int64_t boxHeight) {
    switch (fit.fault) {
    case FrameFault::None:
        break;
    case FrameFault::NoSize:
    case FrameFault::NegativeGap:
    case FrameFault::NegativeCount:
        // The options refuse these values before a grid is laid.
        return QStringLiteral("--frame-size: the frame grid has no frames");
    case FrameFault::NoFrameFits:
        return QStringLiteral("--frame-size: no %1 x %2 frame fits the %3 x %4 box")
            .arg(number(grid.width), number(grid.height), number(boxWidth), number(boxHeight));
    // fit.whole is how many frames the box does hold. If it is 8 for a 64 x 32 box with 16 x 16
    // frames and a count of 10, this reads "the 64 x 32 box holds 8 frames of 16 x 16, not 10".
    case FrameFault::CountPastGrid:
        return QStringLiteral("--frame-count: the %1 x %2 box holds %3 of %4 x %5, not %6")
            .arg(number(boxWidth), number(boxHeight),
                 fit.whole == 1 ? QStringLiteral("1 frame") : QStringLiteral("%1 frames").arg(number(fit.whole)),
                 number(grid.width), number(grid.height), number(grid.count));
    }
    return QString();
}

QString failureText(const Failure& failure) {
    // An empty fault means the run did not fail, and the caller gets an empty string.
    if (!failure.fault) {
        return QString();
    }
    // The generic lambda needs a text overload for every alternative in the variant. A new fault
    // kind without one does not compile.
    return std::visit([](const auto& fault) { return text(fault); }, *failure.fault);
}

} // namespace trimconv
