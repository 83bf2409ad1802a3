#include "load_messages.h"

#include <QDir>
#include <QRegularExpression>

#include <iterator>

namespace trimconv {

namespace {

struct Translation {
    const char* english; // a whole reason; groups are the numbers and names it carries
    const char* japanese;
};

const Translation kTranslations[] = {
    {"no such file", "ファイルがありません"},
    {"it is a folder, not an image file", "画像ファイルではなくフォルダーです"},
    {"not a regular file", "通常のファイルではありません"},
    {"the file is empty", "ファイルが空です"},
    {"permission denied", "ファイルを読む権限がありません"},
    {"the file could not be opened \\((.*)\\)", "ファイルを開けませんでした（%1）"},
    {"the file could not be read", "ファイルを読み取れませんでした"},
    {"not an image in a format this program reads", "このプログラムが読める形式の画像ではありません"},
    {"the image data is damaged, incomplete or too large to decode",
     "画像データが壊れているか、不完全か、大きすぎて読み込めません"},
    {"the image could not be decoded", "画像を読み込めませんでした"},
    {"the image has no pixels", "画像に画素がありません"},
    {"not enough memory for the decoded image", "画像を読み込むためのメモリが足りません"},
    {"the image data is incomplete: the file ends before its pixels are complete",
     "画像データが不完全です。画素がそろう前にファイルが終わっています"},
    {"the image data is incomplete: the file ends before its pixels",
     "画像データが不完全です。画素の前でファイルが終わっています"},
    {"the image is (\\d+) x (\\d+) pixels; the largest that opens is (\\d+) x (\\d+)",
     "画像は %1 × %2 ピクセルです。開けるのは %3 × %4 ピクセルまでです"},
    {"the image is (\\d+) x (\\d+) pixels; the largest GIF that opens is (\\d+) x (\\d+)",
     "画像は %1 × %2 ピクセルです。GIF で開けるのは %3 × %4 ピクセルまでです"},
    {"decoding needs about (\\d+) MiB of memory; the most it may use is (\\d+) MiB",
     "読み込みに約 %1 MiB のメモリが要ります。使えるのは %2 MiB までです"},
    {"the JPEG has more than (\\d+) scans; the most that opens is \\d+",
     "JPEG のスキャンが %1 を超えています。開けるのは %1 スキャンまでです"},
    {"the SVG text is more than (\\d+) MiB(?: once unpacked)?; the most that opens is \\d+ MiB",
     "SVG のテキストが %1 MiB を超えています。開けるのは %1 MiB までです"},
};

} // namespace

QString japaneseLoadReason(const QString& reason) {
    for (const Translation& t : kTranslations) {
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(QString::fromUtf8(t.english)));
        const QRegularExpressionMatch match = pattern.match(reason);
        if (!match.hasMatch()) {
            continue;
        }
        QString text = QString::fromUtf8(t.japanese);
        for (int group = 1; group <= pattern.captureCount(); ++group) {
            text.replace(QStringLiteral("%") + QString::number(group), match.captured(group));
        }
        return text;
    }
    return reason;
}

QString loadErrorMessage(const QString& path, const QString& reason) {
    return QStringLiteral("画像を開けませんでした:\n%1\n\n理由: %2")
        .arg(QDir::toNativeSeparators(path), japaneseLoadReason(reason));
}

} // namespace trimconv
