#include "option_values.h"

#include "box_rule.h"
#include "cli_failure_messages.h"
#include "cli_limits.h"
#include "cli_messages.h"
#include "dialect.h"

#include <QLatin1String>
#include <QStringList>

namespace trimconv {

namespace {

struct Choice {
    const char* word;
    std::int16_t value;
};
constexpr Choice kModes[] = {{"mmp", 0}, {"tcp", 1}};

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

} // namespace

QString unknownWord(const QString& option, const QString& given, std::string_view choices) {
    return QStringLiteral("--%1: unknown %1 '%2'; use %3")
        .arg(option, shownName(given), QString::fromLatin1(choices.data(), static_cast<qsizetype>(choices.size())));
}

bool pickTarget(const QString& given, std::int16_t& target) {
    for (const Dialect& dialect : kDialects) {
        if (given.compare(QLatin1String(dialect.word), Qt::CaseInsensitive) == 0) {
            target = engineValue(dialect.target);
            return true;
        }
    }
    return false;
}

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

QString parseFrameOrder(const QString& word, FrameGrid& grid) {
    if (word.compare(QLatin1String("rows"), Qt::CaseInsensitive) == 0) {
        grid.order = FrameOrder::Rows;
    } else if (word.compare(QLatin1String("columns"), Qt::CaseInsensitive) == 0) {
        grid.order = FrameOrder::Columns;
    } else {
        return unknownWord(QStringLiteral("frame-order"), word, "rows or columns");
    }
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

QString frameGridProblem(const ConversionRequest& request, std::int64_t boxWidth, std::int64_t boxHeight) {
    FrameLayout layout;
    return frameGridText(layFrames({0, 0, boxWidth, boxHeight}, request.grid, layout), request.grid, boxWidth,
                         boxHeight);
}

QString frameCountProblem(const ConversionRequest& request) {
    FrameLayout layout;
    const CellBox box{0, 0, request.rectWidth, request.rectHeight};
    if (!request.framed || request.wholeImage || layFrames(box, request.grid, layout).fault != FrameFault::None ||
        layout.count <= kMaxJobs) {
        return QString();
    }
    return QStringLiteral("--frame-size: the %1 x %2 box holds %3 frames of %4 x %5; one run makes at most %6 "
                          "conversions")
        .arg(QString::number(box.width), QString::number(box.height), QString::number(layout.count),
             QString::number(request.grid.width), QString::number(request.grid.height), QString::number(kMaxJobs));
}

bool previewSheetFits(std::int64_t frames, std::int64_t width, std::int64_t height) {
    const auto [sheetWidth, sheetHeight] = sheetSize(frames, width, height);
    return sheetWidth <= kMaxPngSide && sheetHeight <= kMaxPngSide;
}

std::int64_t conversionsAsked(const ConversionRequest& request) {
    FrameLayout layout;
    if (request.framed && !request.wholeImage &&
        layFrames(CellBox{0, 0, request.rectWidth, request.rectHeight}, request.grid, layout).fault ==
            FrameFault::None) {
        return layout.count;
    }
    return 1;
}

} // namespace trimconv
