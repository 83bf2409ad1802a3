#include "cli_option_messages.h"

#include "box_rule.h"
#include "byte_names.h"
#include "cli_failure_messages.h"
#include "cli_limits.h"
#include "cli_message_parts.h"
#include "cli_messages.h"
#include "option_values.h"

#include <QLatin1String>

namespace trimconv {

using message_parts::number;

namespace {

// What a value of `option` looks like, for a value that is not that.
QString expectedForm(const QString& option) {
    if (option == QLatin1String("rect")) {
        return QStringLiteral("four integers X,Y,W,H");
    }
    if (option == QLatin1String("frame-size")) {
        return QStringLiteral("two integers W,H");
    }
    if (option == QLatin1String("frame-gap")) {
        return QStringLiteral("two integers X,Y");
    }
    if (option == QLatin1String("image-frame")) {
        return QStringLiteral("a frame number from 0, or all");
    }
    return QStringLiteral("an integer");
}

// The least a value of `option` may be, in words.
QString leastValue(const QString& option) {
    return option == QLatin1String("frame-gap") ? QStringLiteral("gaps must be 0 or more")
                                                : QStringLiteral("the count must be at least 1");
}

} // namespace

QString optionProblemText(const OptionProblem& problem) {
    const QString& option = problem.option;
    const QString given = shownName(problem.given);
    switch (problem.fault) {
    case OptionFault::None:
    case OptionFault::Count:
        break;
    case OptionFault::ParserRefused:
        return given;
    case OptionFault::UnknownWord:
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
        return frameGridText(problem.fit, problem.grid, problem.width, problem.height);
    case OptionFault::TooManyFrames:
        return QStringLiteral("--frame-size: the %1 x %2 box holds %3 frames of %4 x %5; one run makes at most %6 "
                              "conversions")
            .arg(number(problem.width), number(problem.height), number(problem.frames), number(problem.grid.width),
                 number(problem.grid.height), number(kMaxJobs));
    case OptionFault::ImageCount:
        return QStringLiteral("one IMAGE expected, got %1").arg(number(problem.frames));
    }
    return QString();
}

} // namespace trimconv
