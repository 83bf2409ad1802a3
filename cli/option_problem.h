#pragma once
// Why a command line's or a job line's options are refused, as data: the kind, the option and the
// value given, and the numbers of the rule. cli_option_messages words it.

#include "char_selection.h"
#include "frame_grid.h"

#include <QString>

#include <cstdint>

namespace trimconv {

enum class OptionFault {
    None,
    ParserRefused,    // given: the option parser's own reason (an unknown option, a missing value)
    UnknownWord,      // option, given: a word the option does not take
    Unreadable,       // option, given: not the form the option takes
    NoSize,           // option, given: a width or height below 1
    BelowLeast,       // option, given: a gap below 0, a count below 1
    CornerPast16,     // option, given: a box corner past the 16-bit range
    BoxTooLarge,      // option; width, height: a box of more cells than one holds
    NamesExclude,     // --name with --name-from-file
    LabelTooLong,     // option: the label is longer than a label may hold
    NeedsFrameSize,   // option: a frame option without the grid it shapes
    AllFramesAndGrid, // --image-frame all with --frame-size
    FrameGrid,        // fit, grid, width, height: a grid that gives no frame over the box
    TooManyFrames,    // grid, width, height, frames: more frames than one run converts
    ImageCount,       // frames: a job line's IMAGE arguments, other than one
    NeedsFont,        // option: a glyph option without --font
    NotWithFont,      // option: a picture option with --font
    FontAndImage,     // given: IMAGE arguments beside --font
    CharsRefused,     // option, chars: a character list that does not read
    Count,            // not a fault: how many there are (stays last, so tests can walk them all)
};

struct OptionProblem {
    OptionFault fault = OptionFault::None;
    QString option; // without its dashes: "rect", "frame-size"
    QString given;  // the value as given, or the parser's reason
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t frames = 0;
    FrameGrid grid;
    FrameFit fit;
    CharListProblem chars;

    [[nodiscard]] bool refused() const { return fault != OptionFault::None; }
};

} // namespace trimconv
