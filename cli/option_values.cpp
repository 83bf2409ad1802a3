/*
 * Turns the text of the conversion options into values. Words of a choice are matched without
 * regard to case, and boxes and pairs are split at commas into 64-bit integers. Each parser either
 * fills its part of the caller's request or grid, or returns an OptionProblem that carries the
 * fault, the option and the text given; an empty OptionProblem means the value was taken, and a
 * refused value leaves its target as it was. The later checks (frameGridProblem,
 * frameCountProblem, conversionsAsked) lay the parsed grid over the box that parseRect stored and
 * read the fault or frame count that layFrames reports.
 */
#include "option_values.h"

#include "box_rule.h"
#include "cli_limits.h"
#include "cli_messages.h"
#include "dialect.h"
#include "mask.h"
#include "preparation.h"

#include <QLatin1String>
#include <QStringList>

namespace trimconv {

namespace {

// A word of a choice and the engine value it selects; kModes pairs each --mode word with its
// number.
struct Choice {
    const char* word;
    std::int16_t value;
};
constexpr Choice kModes[] = {{"mmp", 0}, {"tcp", 1}};

// Scans the table in order and takes the first word equal to `given` in any case, so "TCP" gives
// 1; `value` is written only on a match.
template <std::size_t N> bool pickChoice(const QString& given, const Choice (&choices)[N], std::int16_t& value) {
    for (const Choice& choice : choices) {
        if (given.compare(QLatin1String(choice.word), Qt::CaseInsensitive) == 0) {
            value = choice.value;
            return true;
        }
    }
    return false;
}

// Two integers "A,B"; false when the text is not that.
bool parsePair(const QString& text, qint64& a, qint64& b) {
    // "3, 4" splits into two parts, trimmed to 3 and 4; "3,4,5" gives three parts and is refused
    // before any conversion, and an empty side fails toLongLong.
    const QStringList parts = text.split(QLatin1Char(','));
    bool ok = parts.size() == 2;
    if (ok) {
        // `ok` is reused, so b is read only when a was read.
        a = parts[0].trimmed().toLongLong(&ok);
    }
    if (ok) {
        b = parts[1].trimmed().toLongLong(&ok);
    }
    return ok;
}

// A value of `option` refused for `fault`.
OptionProblem refusedValue(OptionFault fault, const char* option, const QString& given) {
    // Only the fault, option and text are set; the other fields keep their defaults.
    OptionProblem problem;
    problem.fault = fault;
    problem.option = QLatin1String(option);
    problem.given = given;
    return problem;
}

} // namespace

// An option not named here falls through to the last answer, the frame-order words; the --target
// words come from the dialect table, so they follow it.
QString choicesOf(const QString& option) {
    const auto words = [](std::string_view choices) {
        return QString::fromLatin1(choices.data(), static_cast<qsizetype>(choices.size()));
    };
    if (option == QLatin1String("target")) {
        return targetWords(QStringLiteral(", "), QStringLiteral(" or "));
    }
    if (option == QLatin1String("mode")) {
        return QStringLiteral("mmp or tcp");
    }
    if (option == QLatin1String("tone")) {
        return words(toneChoices());
    }
    if (option == QLatin1String("dither")) {
        return words(ditherChoices());
    }
    if (option == QLatin1String("transparent")) {
        return words(backdropChoices());
    }
    if (option == QLatin1String("mask")) {
        return words(maskChoices());
    }
    if (option == QLatin1String("cell")) {
        return QStringLiteral("fixed or proportional");
    }
    if (option == QLatin1String("codes")) {
        return QStringLiteral("unicode or shift-jis");
    }
    if (option == QLatin1String("missing")) {
        return QStringLiteral("error or blank");
    }
    return QStringLiteral("rows or columns");
}

// Stores engineValue of the matching dialect's target, not its position in the table; `target` is
// untouched when no word matches.
bool pickTarget(const QString& given, std::int16_t& target) {
    for (const Dialect& dialect : kDialects) {
        if (given.compare(QLatin1String(dialect.word), Qt::CaseInsensitive) == 0) {
            target = engineValue(dialect.target);
            return true;
        }
    }
    return false;
}

// Words a, b and c with ", " and " or " give "a, b or c"; two words give "a or b", one word gives
// just that word, and an empty table gives an empty string.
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

// Joins the entries the same way as targetWords with fixed separators, each entry showing the
// word, its directive and its value shape.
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

bool pickMode(const QString& given, std::int16_t& mode) {
    return pickChoice(given, kModes, mode);
}

// Fills the box from "X,Y,W,H"; on a bad value returns the reason.
OptionProblem parseRect(const QString& text, ConversionRequest& options) {
    // Exactly four parts are needed; the loop stops at the first part that is not an integer, so a
    // false allIntegers covers both a wrong count and a bad number.
    const QStringList parts = text.split(QLatin1Char(','));
    qint64 values[4] = {};
    bool allIntegers = parts.size() == 4;
    for (int i = 0; allIntegers && i < 4; ++i) {
        values[i] = parts[i].trimmed().toLongLong(&allIntegers);
    }
    if (!allIntegers) {
        return refusedValue(OptionFault::Unreadable, "rect", text);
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
        return refusedValue(OptionFault::NoSize, "rect", text);
    case BoxFault::CornerPast16:
        return refusedValue(OptionFault::CornerPast16, "rect", text);
    case BoxFault::TooManyCells: {
        // Refused before anything is allocated for it: the run holds one block's text at a time.
        OptionProblem problem = refusedValue(OptionFault::BoxTooLarge, "rect", text);
        problem.width = width;
        problem.height = height;
        return problem;
    }
    }
    // Reached only when checkBox finds no fault, so a refused box never changes the request;
    // wholeImage false records that a box was given.
    options.wholeImage = false;
    options.rectX = static_cast<int>(x);
    options.rectY = static_cast<int>(y);
    options.rectWidth = static_cast<int>(width);
    options.rectHeight = static_cast<int>(height);
    return {};
}

// The frame grid's values; on a bad one returns the reason.
OptionProblem parseFrameSize(const QString& text, FrameGrid& grid) {
    qint64 width = 0;
    qint64 height = 0;
    if (!parsePair(text, width, height)) {
        return refusedValue(OptionFault::Unreadable, "frame-size", text);
    }
    // A zero or negative side is NoSize, so "16,0" is refused while "1,1" is the smallest grid
    // cell taken.
    if (width < 1 || height < 1) {
        return refusedValue(OptionFault::NoSize, "frame-size", text);
    }
    grid.width = width;
    grid.height = height;
    return {};
}

OptionProblem parseFrameGap(const QString& text, FrameGrid& grid) {
    qint64 x = 0;
    qint64 y = 0;
    if (!parsePair(text, x, y)) {
        return refusedValue(OptionFault::Unreadable, "frame-gap", text);
    }
    // A zero gap is allowed and only a negative one is refused, unlike the frame size.
    if (x < 0 || y < 0) {
        return refusedValue(OptionFault::BelowLeast, "frame-gap", text);
    }
    grid.gapX = x;
    grid.gapY = y;
    return {};
}

OptionProblem parseFrameOrder(const QString& word, FrameGrid& grid) {
    // Only "rows" and "columns" are accepted, in any case; anything else is reported as an unknown
    // word.
    if (word.compare(QLatin1String("rows"), Qt::CaseInsensitive) == 0) {
        grid.order = FrameOrder::Rows;
    } else if (word.compare(QLatin1String("columns"), Qt::CaseInsensitive) == 0) {
        grid.order = FrameOrder::Columns;
    } else {
        return refusedValue(OptionFault::UnknownWord, "frame-order", word);
    }
    return {};
}

OptionProblem parseFrameCount(const QString& text, FrameGrid& grid) {
    bool ok = false;
    const qint64 count = text.trimmed().toLongLong(&ok);
    if (!ok) {
        return refusedValue(OptionFault::Unreadable, "frame-count", text);
    }
    // At least one frame; "0" reads as a number but is refused as BelowLeast.
    if (count < 1) {
        return refusedValue(OptionFault::BelowLeast, "frame-count", text);
    }
    grid.count = count;
    return {};
}

OptionProblem parseImageFrame(const QString& text, int& frame) {
    // "all", in any case, selects every frame; otherwise a non-negative int is needed, and a
    // negative number is reported as unreadable, just like text.
    if (text.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        frame = ConversionRequest::kAllImageFrames;
        return {};
    }
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok || number < 0) {
        return refusedValue(OptionFault::Unreadable, "image-frame", text);
    }
    frame = number;
    return {};
}

// problem.fit always receives what layFrames reports, but the fault, option, grid and size are
// filled only when that fit has a fault, so callers test the fault.
OptionProblem frameGridProblem(const ConversionRequest& request, std::int64_t boxWidth, std::int64_t boxHeight) {
    FrameLayout layout;
    OptionProblem problem;
    problem.fit = layFrames({0, 0, boxWidth, boxHeight}, request.grid, layout);
    if (problem.fit.fault != FrameFault::None) {
        problem.fault = OptionFault::FrameGrid;
        problem.option = QStringLiteral("frame-size");
        problem.grid = request.grid;
        problem.width = boxWidth;
        problem.height = boxHeight;
    }
    return problem;
}

OptionProblem frameCountProblem(const ConversionRequest& request) {
    FrameLayout layout;
    const CellBox box{0, 0, request.rectWidth, request.rectHeight};
    // Nothing is reported when no grid or no box was given, or when the grid does not fit, which
    // frameGridProblem reports; a count equal to kMaxJobs still passes.
    if (!request.framed || request.wholeImage || layFrames(box, request.grid, layout).fault != FrameFault::None ||
        layout.count <= kMaxJobs) {
        return {};
    }
    OptionProblem problem;
    problem.fault = OptionFault::TooManyFrames;
    problem.option = QStringLiteral("frame-size");
    problem.grid = request.grid;
    problem.width = box.width;
    problem.height = box.height;
    problem.frames = layout.count;
    return problem;
}

bool previewSheetFits(std::int64_t frames, std::int64_t width, std::int64_t height) {
    // sheetSize decides how the frames are arranged; both sides may equal kMaxPngSide but not
    // exceed it.
    const auto [sheetWidth, sheetHeight] = sheetSize(frames, width, height);
    return sheetWidth <= kMaxPngSide && sheetHeight <= kMaxPngSide;
}

std::int64_t conversionsAsked(const ConversionRequest& request) {
    FrameLayout layout;
    // The same conditions as frameCountProblem: a grid that does not fit, or no --rect, counts as
    // one conversion.
    if (request.framed && !request.wholeImage &&
        layFrames(CellBox{0, 0, request.rectWidth, request.rectHeight}, request.grid, layout).fault ==
            FrameFault::None) {
        return layout.count;
    }
    return 1;
}

} // namespace trimconv
