/*
 * Words OptionProblem and CharListProblem values into one-line English. optionProblemText switches
 * on the fault and builds each sentence from the option name, the given text (bounded once by
 * shownName) and the problem's numbers. It hands character-list faults to charListText, and grid
 * faults to frameGridText. charListText in turn lists characters through charactersText. The
 * file-local helpers expectedForm and leastValue pick per-option words for the unreadable and
 * too-small cases. A fault of None gives an empty string.
 */
#include "cli_option_messages.h"

#include "box_rule.h"
#include "byte_names.h"
#include "cli_failure_messages.h"
#include "cli_limits.h"
#include "cli_message_parts.h"
#include "cli_messages.h"
#include "font_face.h"
#include "option_values.h"

#include <QLatin1String>

namespace trimconv {

using message_parts::number;

namespace {

// What a value of `option` looks like, for a value that is not that.
QString expectedForm(const QString& option) {
    // Option names are compared without their dashes; any option not matched here falls back to
    // "an integer".
    if (option == QLatin1String("rect")) {
        return QStringLiteral("four integers X,Y,W,H");
    }
    if (option == QLatin1String("frame-size")) {
        return QStringLiteral("two integers W,H");
    }
    if (option == QLatin1String("frame-gap")) {
        return QStringLiteral("two integers X,Y");
    }
    if (option == QLatin1String("size")) {
        return QStringLiteral("a pixel size from 1 to %1").arg(kMaxFontSize);
    }
    if (option == QLatin1String("image-frame")) {
        return QStringLiteral("a frame number from 0, or all");
    }
    return QStringLiteral("an integer");
}

// The least a value of `option` may be, in words.
QString leastValue(const QString& option) {
    // Only --frame-gap allows zero; every other option that reaches BelowLeast is worded as a
    // count.
    return option == QLatin1String("frame-gap") ? QStringLiteral("gaps must be 0 or more")
                                                : QStringLiteral("the count must be at least 1");
}

} // namespace

// Each named character is worded by codePointName and joined with commas. When count exceeds the
// list, the rest are summed up. For example, named {U+4E00, U+4E01} with count 5 gives "U+4E00,
// U+4E01 and 3 more". A count no larger than the list adds nothing.
QString charactersText(const std::vector<char32_t>& named, std::int64_t count) {
    QStringList names;
    for (const char32_t c : named) {
        names << QString::fromStdString(codePointName(c));
    }
    QString text = names.join(QStringLiteral(", "));
    if (count > static_cast<std::int64_t>(named.size())) {
        text += QStringLiteral(" and %1 more").arg(number(count - static_cast<std::int64_t>(named.size())));
    }
    return text;
}

QString charListText(const CharListProblem& problem) {
    // The offending item is bounded before it is quoted, so a very long list entry cannot make the
    // line unbounded.
    const QString item = shownName(QString::fromStdString(problem.item));
    switch (problem.fault) {
    // No fault breaks out to the empty string at the end.
    case CharListFault::None:
        break;
    case CharListFault::Empty:
        return QStringLiteral("an empty list or an empty item between commas");
    case CharListFault::NotANumber:
        return QStringLiteral("expected code points and ranges such as 65, 0x41, U+3042, 32-126, got '%1'").arg(item);
    case CharListFault::Backward:
        return QStringLiteral("the range '%1' ends before it starts").arg(item);
    case CharListFault::NotACharacter:
        return QStringLiteral("'%1' is not a character (a surrogate, or past U+10FFFF)").arg(item);
    case CharListFault::AboveBmp:
        // A glyph's code is written in two bytes.
        return QStringLiteral("characters above U+FFFF have no two-byte code: %1")
            .arg(charactersText(problem.characters, problem.count));
    case CharListFault::NotUtf8:
        // For this fault, count holds the byte offset where the text stops being UTF-8, not a
        // number of characters.
        return QStringLiteral("not UTF-8 text at byte %1").arg(number(problem.count));
    }
    return QString();
}

QString optionProblemText(const OptionProblem& problem) {
    const QString& option = problem.option;
    // Bounded once here, so every case below quotes the same shortened text.
    const QString given = shownName(problem.given);
    switch (problem.fault) {
    case OptionFault::None:
    case OptionFault::Count:
        break;
    case OptionFault::ParserRefused:
        // Here, given already holds the parser's own sentence, set by parseJobLine, so it is the
        // whole message.
        return given;
    case OptionFault::UnknownWord:
        // %1 appears twice, naming the option both as the flag and as the kind of word; choicesOf
        // supplies the accepted words.
        return QStringLiteral("--%1: unknown %1 '%2'; use %3").arg(option, given, choicesOf(option));
    case OptionFault::Unreadable:
        return QStringLiteral("--%1: expected %2, got '%3'").arg(option, expectedForm(option), given);
    case OptionFault::NoSize:
        return QStringLiteral("--%1: width and height must be at least 1, got '%2'").arg(option, given);
    case OptionFault::BelowLeast:
        return QStringLiteral("--%1: %2, got '%3'").arg(option, leastValue(option), given);
    case OptionFault::CornerPast16:
        // Every corner becomes a 16-bit selection variable; a wrapped corner would convert another box.
        return QStringLiteral("--%1: X, Y, X+W and Y+H must lie in -32768..32767, got '%2'").arg(option, given);
    case OptionFault::BoxTooLarge:
        // The cell count is worked out here from width and height. For example, a 300 x 200 box
        // reports "300 x 200 = 60000 cells" against kMaxBoxCells.
        return QStringLiteral("--%1: the box has %2 x %3 = %4 cells; a box holds at most %5 (%6 x %6)")
            .arg(option, number(problem.width), number(problem.height), number(problem.width * problem.height),
                 number(kMaxBoxCells), number(kMaxImageSide));
    case OptionFault::NamesExclude:
        return QStringLiteral("--name and --name-from-file exclude each other");
    case OptionFault::LabelTooLong:
        return QStringLiteral("--%1: the label is longer than %2 bytes, the most a label may hold")
            .arg(option, number(kMaxLabelBytes));
    case OptionFault::NeedsFrameSize:
        return QStringLiteral("--%1 needs --frame-size").arg(option);
    case OptionFault::AllFramesAndGrid:
        return QStringLiteral("--image-frame all does not go with --frame-size");
    case OptionFault::FrameGrid:
        // The grid's own wording depends on how the frames fit, so the fit, the grid and the box
        // size are passed on whole.
        return frameGridText(problem.fit, problem.grid, problem.width, problem.height);
    case OptionFault::TooManyFrames:
        // Here width and height are the box, grid.width and grid.height are one frame, and frames
        // is how many the box holds.
        return QStringLiteral("--frame-size: the %1 x %2 box holds %3 frames of %4 x %5; one run makes at most %6 "
                              "conversions")
            .arg(number(problem.width), number(problem.height), number(problem.frames), number(problem.grid.width),
                 number(problem.grid.height), number(kMaxJobs));
    case OptionFault::ImageCount:
        // frames holds the number of IMAGE words the line gave: 0 for none, 2 for two. A single
        // empty word also counts as 1.
        return QStringLiteral("one IMAGE expected, got %1").arg(number(problem.frames));
    case OptionFault::NeedsFont:
        return QStringLiteral("--%1 needs --font").arg(option);
    case OptionFault::NotWithFont:
        return QStringLiteral("--%1 does not go with --font: the glyphs make the frames").arg(option);
    case OptionFault::FontAndImage:
        return QStringLiteral("--font converts the font's glyphs; an IMAGE does not go with it, got '%1'").arg(given);
    case OptionFault::CharsRefused:
        // The list's own fault is prefixed with the option that carried it, --chars or
        // --chars-from.
        return QStringLiteral("--%1: %2").arg(option, charListText(problem.chars));
    }
    return QString();
}

} // namespace trimconv
