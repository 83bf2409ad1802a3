#include "data_messages.h"

#include <QStringList>

namespace trimconv {

namespace {

QString sizeName(const QString& what) {
    return what == QLatin1String("width") ? QStringLiteral("幅") : QStringLiteral("高さ");
}

} // namespace

QString dataErrorMessage(const DecodeError& error) {
    QStringList a;
    for (const std::string& arg : error.args) {
        a << QString::fromStdString(arg);
    }
    const auto arg = [&a](int i) { return i < a.size() ? a[i] : QString(); };
    const auto fits = [&arg](int i) {
        return QStringLiteral("見出しの %1×%2 のセルには %3 個（MMP）か %4 個（TCP）の値が入ります")
            .arg(arg(i), arg(i + 1), arg(i + 2), arg(i + 3));
    };
    QString what;
    switch (error.kind) {
    case DecodeErrorKind::NoBlock:
        what = QStringLiteral("データのブロックがありません。");
        break;
    case DecodeErrorKind::DataBeforeLabel:
        what = QStringLiteral("ラベルより前にデータの行があります。");
        break;
    case DecodeErrorKind::UnreadableLine:
        what = QStringLiteral("%1 を読めません（ラベルの行 %2 か %3 の行のはずです）。").arg(arg(0), arg(1), arg(2));
        break;
    case DecodeErrorKind::EmptyValue:
        what = QStringLiteral("カンマの間に値がありません。");
        break;
    case DecodeErrorKind::UnreadableValue:
        what = QStringLiteral("値 %1 を読めません（%2～%3 のはずです）。").arg(arg(0), arg(1), arg(2));
        break;
    case DecodeErrorKind::ValueOutOfRange:
        what = QStringLiteral("値 %1 が範囲（0～255）を超えています。").arg(arg(0));
        break;
    case DecodeErrorKind::OtherTargetLine:
        what = QStringLiteral("%3 のブロックの中に %1 の %2 の行があります。").arg(arg(0), arg(1), arg(2));
        break;
    case DecodeErrorKind::EndsAfterLabel:
        what = QStringLiteral("ラベルの後、大きさの行の前でテキストが終わっています。");
        break;
    case DecodeErrorKind::SizeLineExpected:
        what = QStringLiteral("ラベルの後には大きさの行 %1 が要ります。").arg(arg(0));
        break;
    case DecodeErrorKind::SizeLineCount:
        what = QStringLiteral("大きさの行の値が 2 個でなく %1 個です。").arg(arg(0));
        break;
    case DecodeErrorKind::UnreadableHeader:
        what = QStringLiteral("見出し %1 を読めません（%2 の形のはずです）。").arg(arg(0), arg(1));
        break;
    case DecodeErrorKind::EndsInHeader:
        what = QStringLiteral("見出しの途中でテキストが終わっています。");
        break;
    case DecodeErrorKind::SizeLineMissing:
        what = QStringLiteral("%1の行 %2 が要ります。").arg(sizeName(arg(0)), arg(1));
        break;
    case DecodeErrorKind::SizeNotDecimal:
        what = QStringLiteral("%1 %2 を読めません（10 進の数のはずです）。").arg(sizeName(arg(0)), arg(1));
        break;
    case DecodeErrorKind::SizeTooLarge:
        what = QStringLiteral("%1 %2 が大きすぎます。").arg(sizeName(arg(0)), arg(1));
        break;
    case DecodeErrorKind::SizeZero:
        what = QStringLiteral("%1が 0 です。").arg(sizeName(arg(0)));
        break;
    case DecodeErrorKind::LabelLineExpected:
        what = QStringLiteral("ラベルの行 %1 が要ります。").arg(arg(0));
        break;
    case DecodeErrorKind::TooFewValues:
        what = QStringLiteral("値が足りません：ブロックは %1 個で終わっていますが、%2。").arg(arg(0), fits(1));
        break;
    case DecodeErrorKind::TooManyValues:
        what = QStringLiteral("値が多すぎます：%1。").arg(fits(0));
        break;
    case DecodeErrorKind::SizeWrapped:
        what = QStringLiteral("ブロックには %1 個の値がありますが、%2。幅か高さが 256 セルを超える枠では、"
                              "この見出しの大きさが一回りしてしまいます。")
                   .arg(arg(0), fits(1));
        break;
    case DecodeErrorKind::NoSuchLabel:
        what = arg(2) == QLatin1String("0")
                   ? QStringLiteral("ラベル %1 のブロックがありません（あるのは %2）。").arg(arg(0), arg(1))
                   : QStringLiteral("ラベル %1 のブロックがありません（あるのは %2 ほか %3 個）。")
                         .arg(arg(0), arg(1), arg(2));
        break;
    case DecodeErrorKind::Count:
        break;
    }
    return error.line > 0 ? QStringLiteral("%1 行目：%2").arg(QString::number(error.line), what) : what;
}

} // namespace trimconv
