/*
 * Turns a DecodeError into one English sentence: a switch on its kind picks the wording and fills
 * it from the error's text, expected text, side, counts, cell figures and labels, reading only the
 * fields that kind uses. A positive line number is put in front as "line N: ".
 */
#include "cli_decode_messages.h"

#include "change.h"
#include "cli_message_parts.h"
#include "device_choices.h"

#include <QLatin1String>
#include <QStringList>

#include <cstdint>
#include <string>

namespace trimconv {

namespace {

using message_parts::fromStd;
using message_parts::number;

QString sideName(SizeSide side) {
    // Any side other than Width reads as "height".
    return side == SizeSide::Width ? QStringLiteral("width") : QStringLiteral("height");
}

// "the header's 2 x 1 cells take 2 values (MMP) or 4 (TCP)"
QString headerTakes(const HeaderCells& cells) {
    return QStringLiteral("the header's %1 x %2 cells take %3 values (MMP) or %4 (TCP)")
        .arg(number(cells.width), number(cells.height), number(cells.mmpValues), number(cells.tcpValues));
}

} // namespace

QString decodeErrorText(const DecodeError& error) {
    // Wraps a target's directive name in double quotes, for the OtherTargetLine wording.
    const auto quotedDirective = [](DeviceTarget target) {
        return QStringLiteral("\"%1\"").arg(QLatin1String(directiveName(target)));
    };
    // The target's engine value is handed to BinHex with 0 and 255, so the expected range in an
    // unreadable-value message is written with the block's target value.
    const std::int16_t flag = engineValue(error.target);
    const QString part = fromStd(error.text);
    const QString expected = fromStd(error.expected);
    QString what;
    switch (error.kind) {
    case DecodeErrorKind::NoBlock:
        what = QStringLiteral("no data block in the text");
        break;
    case DecodeErrorKind::DataBeforeLabel:
        what = QStringLiteral("data line before any label");
        break;
    case DecodeErrorKind::UnreadableLine:
        what = QStringLiteral("cannot read %1 (expected a label line \"Name:\" or an \"external\" line)").arg(part);
        break;
    case DecodeErrorKind::EmptyValue:
        what = QStringLiteral("empty value between commas");
        break;
    case DecodeErrorKind::UnreadableValue:
        // A multi-argument arg() fills all places in one pass, so a percent sign and digit inside
        // the quoted text are not filled again.
        what = QStringLiteral("cannot read value %1 (expected %2 to %3)")
                   .arg(part, fromStd(BinHex(0, flag)), fromStd(BinHex(255, flag)));
        break;
    case DecodeErrorKind::ValueOutOfRange:
        what = QStringLiteral("value %1 is out of range (0 to 255)").arg(part);
        break;
    case DecodeErrorKind::OtherTargetLine:
        // Names the target the stray line belongs to and its quoted directive, then the target of
        // the block it was found in.
        what = QStringLiteral("a %1 %2 line inside a %3 block")
                   .arg(QLatin1String(targetName(otherTarget(error.target))),
                        quotedDirective(otherTarget(error.target)), QLatin1String(targetName(error.target)));
        break;
    case DecodeErrorKind::EndsAfterLabel:
        what = QStringLiteral("the text ends after the label, before its size line");
        break;
    case DecodeErrorKind::SizeLineExpected:
        what = QStringLiteral("expected the size line %1 after the label").arg(expected);
        break;
    case DecodeErrorKind::SizeLineCount:
        what = QStringLiteral("the size line holds %1 values, not 2").arg(number(error.found));
        break;
    case DecodeErrorKind::UnreadableHeader:
        what = QStringLiteral("cannot read the header %1 (expected %2)").arg(part, expected);
        break;
    case DecodeErrorKind::EndsInHeader:
        what = QStringLiteral("the text ends inside the header");
        break;
    case DecodeErrorKind::SizeLineMissing:
        what = QStringLiteral("expected the %1 line %2").arg(sideName(error.side), expected);
        break;
    case DecodeErrorKind::SizeNotDecimal:
        what = QStringLiteral("cannot read the %1 %2 (expected a decimal number)").arg(sideName(error.side), part);
        break;
    case DecodeErrorKind::SizeTooLarge:
        what = QStringLiteral("the %1 %2 is too large").arg(sideName(error.side), part);
        break;
    case DecodeErrorKind::SizeZero:
        what = QStringLiteral("the %1 is 0").arg(sideName(error.side));
        break;
    case DecodeErrorKind::LabelLineExpected:
        what = QStringLiteral("expected the label line %1").arg(expected);
        break;
    case DecodeErrorKind::TooFewValues:
        // found is how many values the block held before it ended; headerTakes states how many its
        // header asks for in each colour mode.
        what = QStringLiteral("too few values: the block ends after %1 but %2")
                   .arg(number(error.found), headerTakes(error.cells));
        break;
    case DecodeErrorKind::TooManyValues:
        what = QStringLiteral("too many values: %1").arg(headerTakes(error.cells));
        break;
    case DecodeErrorKind::SizeWrapped:
        what = QStringLiteral("the block holds %1 values but %2; a box wider or higher than 256 cells wraps this "
                              "header's size")
                   .arg(number(error.found), headerTakes(error.cells));
        break;
    // Labels come in the order of error.labels, joined by commas; " and N more" is added only when
    // moreLabels is not 0, so labels a and b with 3 more read "(the text holds a, b and 3 more)".
    case DecodeErrorKind::NoSuchLabel: {
        QStringList labels;
        for (const std::string& label : error.labels) {
            labels << fromStd(label);
        }
        what =
            QStringLiteral("no block labelled %1 (the text holds %2%3)")
                .arg(part, labels.join(QStringLiteral(", ")),
                     error.moreLabels == 0 ? QString() : QStringLiteral(" and %1 more").arg(number(error.moreLabels)));
        break;
    }
    // Count marks no error: what stays empty.
    case DecodeErrorKind::Count:
        break;
    }
    return error.line > 0 ? QStringLiteral("line %1: %2").arg(number(error.line), what) : what;
}

} // namespace trimconv
