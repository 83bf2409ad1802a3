/*
 * Turns one DecodeError into a single translated message. A switch on the error's kind picks a
 * sentence and fills its placeholders from the error's text, expected form, side, found count and
 * header cells. A "line N" prefix goes in front when the error carries a line. Two helpers name
 * the side a size error concerns and format 64-bit counts. All strings share the DataMessages
 * translation context.
 */
#include "data_messages.h"

#include "change.h"
#include "dialect.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdint>
#include <string>

namespace trimconv {

namespace {

// Any side other than Width is named as the height, so a size error always names one of the two
// sides.
QString sizeName(SizeSide side) {
    return side == SizeSide::Width ? QCoreApplication::translate("trimconv::DataMessages", "幅")
                                   : QCoreApplication::translate("trimconv::DataMessages", "高さ");
}

// Formats counts and line numbers as decimal text, so they can go into the multi-argument arg
// calls, which take only strings.
QString number(std::int64_t value) {
    return QString::number(value);
}

} // namespace

QString dataErrorMessage(const DecodeError& error) {
    const QString part = QString::fromStdString(error.text);
    const QString expected = QString::fromStdString(error.expected);
    const HeaderCells& cells = error.cells;
    // This is built for every kind, though only the three value-count kinds use it. It states how
    // many values the header's width × height cells hold in each dialect, taking both counts from
    // HeaderCells.
    const QString fits =
        QCoreApplication::translate("trimconv::DataMessages",
                                    "見出しの %1×%2 のセルには %3 個（MMP）か %4 個（TCP）の値が入ります")
            .arg(number(cells.width), number(cells.height), number(cells.mmpValues), number(cells.tcpValues));
    // The target's engine value makes BinHex write the 0 and 255 bounds of the unreadable-value
    // message for the block's target.
    const std::int16_t flag = engineValue(error.target);
    const DeviceTarget lineTarget = error.lineTarget;
    QString what;
    switch (error.kind) {
    case DecodeErrorKind::NoBlock:
        what = QCoreApplication::translate("trimconv::DataMessages", "データのブロックがありません。");
        break;
    case DecodeErrorKind::DataBeforeLabel:
        what = QCoreApplication::translate("trimconv::DataMessages", "ラベルより前にデータの行があります。");
        break;
    case DecodeErrorKind::UnreadableLine:
        what = QCoreApplication::translate("trimconv::DataMessages",
                                           "%1 を読めません（ラベルの行 \"Name:\" か \"external\" の行のはずです）。")
                   .arg(part);
        break;
    case DecodeErrorKind::EmptyValue:
        what = QCoreApplication::translate("trimconv::DataMessages", "カンマの間に値がありません。");
        break;
    case DecodeErrorKind::UnreadableValue:
        what = QCoreApplication::translate("trimconv::DataMessages", "値 %1 を読めません（%2～%3 のはずです）。")
                   .arg(part, QString::fromStdString(BinHex(0, flag)), QString::fromStdString(BinHex(255, flag)));
        break;
    case DecodeErrorKind::ValueOutOfRange:
        what =
            QCoreApplication::translate("trimconv::DataMessages", "値 %1 が範囲（0～255）を超えています。").arg(part);
        break;
    // %3 comes first in the sentence but is filled last, with the block's own target; %1 and %2
    // take the line's target and its directive. arg fills placeholders by number, not by where
    // they stand in the text.
    case DecodeErrorKind::OtherTargetLine:
        what =
            QCoreApplication::translate("trimconv::DataMessages", "%3 のブロックの中に %1 の \"%2\" の行があります。")
                .arg(QLatin1String(targetName(lineTarget)), QLatin1String(directiveName(lineTarget)),
                     QLatin1String(targetName(error.target)));
        break;
    case DecodeErrorKind::EndsAfterLabel:
        what = QCoreApplication::translate("trimconv::DataMessages",
                                           "ラベルの後、大きさの行の前でテキストが終わっています。");
        break;
    case DecodeErrorKind::SizeLineExpected:
        what = QCoreApplication::translate("trimconv::DataMessages", "ラベルの後には大きさの行 %1 が要ります。")
                   .arg(expected);
        break;
    case DecodeErrorKind::SizeLineCount:
        what = QCoreApplication::translate("trimconv::DataMessages", "大きさの行の値が 2 個でなく %1 個です。")
                   .arg(number(error.found));
        break;
    case DecodeErrorKind::UnreadableHeader:
        what = QCoreApplication::translate("trimconv::DataMessages", "見出し %1 を読めません（%2 の形のはずです）。")
                   .arg(part, expected);
        break;
    case DecodeErrorKind::EndsInHeader:
        what = QCoreApplication::translate("trimconv::DataMessages", "見出しの途中でテキストが終わっています。");
        break;
    case DecodeErrorKind::SizeLineMissing:
        what = QCoreApplication::translate("trimconv::DataMessages", "%1の行 %2 が要ります。")
                   .arg(sizeName(error.side), expected);
        break;
    case DecodeErrorKind::SizeNotDecimal:
        what = QCoreApplication::translate("trimconv::DataMessages", "%1 %2 を読めません（10 進の数のはずです）。")
                   .arg(sizeName(error.side), part);
        break;
    case DecodeErrorKind::SizeTooLarge:
        what = QCoreApplication::translate("trimconv::DataMessages", "%1 %2 が大きすぎます。")
                   .arg(sizeName(error.side), part);
        break;
    case DecodeErrorKind::SizeZero:
        what = QCoreApplication::translate("trimconv::DataMessages", "%1が 0 です。").arg(sizeName(error.side));
        break;
    case DecodeErrorKind::LabelLineExpected:
        what = QCoreApplication::translate("trimconv::DataMessages", "ラベルの行 %1 が要ります。").arg(expected);
        break;
    case DecodeErrorKind::TooFewValues:
        what = QCoreApplication::translate("trimconv::DataMessages",
                                           "値が足りません：ブロックは %1 個で終わっていますが、%2。")
                   .arg(number(error.found), fits);
        break;
    case DecodeErrorKind::TooManyValues:
        what = QCoreApplication::translate("trimconv::DataMessages", "値が多すぎます：%1。").arg(fits);
        break;
    // This is the case where the value count fits neither dialect. The message adds that a frame
    // over 256 cells wide or high makes the header's size wrap around.
    case DecodeErrorKind::SizeWrapped:
        what = QCoreApplication::translate("trimconv::DataMessages",
                                           "ブロックには %1 個の値がありますが、%2。幅か高さが 256 セルを超える枠では、"
                                           "この見出しの大きさが一回りしてしまいます。")
                   .arg(number(error.found), fits);
        break;
    // The labels the error carries are joined with commas. When moreLabels is nonzero, the longer
    // sentence adds how many labels were left out. For example, labels {a, b} with moreLabels 5
    // lists "a, b" and then the count 5.
    case DecodeErrorKind::NoSuchLabel: {
        QStringList labels;
        for (const std::string& label : error.labels) {
            labels << QString::fromStdString(label);
        }
        const QString known = labels.join(QStringLiteral(", "));
        what = error.moreLabels == 0
                   ? QCoreApplication::translate("trimconv::DataMessages",
                                                 "ラベル %1 のブロックがありません（あるのは %2）。")
                         .arg(part, known)
                   : QCoreApplication::translate("trimconv::DataMessages",
                                                 "ラベル %1 のブロックがありません（あるのは %2 ほか %3 個）。")
                         .arg(part, known, number(error.moreLabels));
        break;
    }
    // Count gets no sentence: `what` stays empty, so the result is only the line prefix, or empty
    // text when there is no line.
    case DecodeErrorKind::Count:
        break;
    }
    return error.line > 0
               ? QCoreApplication::translate("trimconv::DataMessages", "%1 行目：%2").arg(number(error.line), what)
               : what;
}

} // namespace trimconv
