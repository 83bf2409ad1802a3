// Every kind of error from image loading and from reading data text back, in both languages: the
// command line's English and the window program's Japanese, each from its one table. A new kind
// without words fails here, and so does a Japanese message that says something in English.
#include "cli_decode_messages.h"
#include "cli_load_messages.h"
#include "data_decoder.h"
#include "data_messages.h"
#include "load_messages.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <vector>

using namespace trimconv;

namespace {

struct LoadRow {
    const char* name;
    LoadError error;
    QString english;
    QString japanese;
};

// One row a kind, in the order of the kinds.
const std::vector<LoadRow>& loadRows() {
    using K = LoadErrorKind;
    static const std::vector<LoadRow> rows = {
        {"no such file", {K::NoSuchFile, {}}, "no such file", "ファイルがありません"},
        {"a folder", {K::Folder, {}}, "it is a folder, not an image file", "画像ファイルではなくフォルダーです"},
        {"a pipe or a device", {K::NotRegularFile, {}}, "not a regular file", "通常のファイルではありません"},
        {"an empty file", {K::EmptyFile, {}}, "the file is empty", "ファイルが空です"},
        {"no permission", {K::PermissionDenied, {}}, "permission denied", "ファイルを読む権限がありません"},
        {"the system's reason kept as it is",
         {K::OpenFailed, {"Too many open files"}},
         "the file could not be opened (Too many open files)",
         "ファイルを開けませんでした（Too many open files）"},
        {"a read that failed", {K::ReadFailed, {}}, "the file could not be read", "ファイルを読み取れませんでした"},
        {"no reader for the format",
         {K::UnknownFormat, {}},
         "not an image in a format this program reads",
         "このプログラムが読める形式の画像ではありません"},
        {"damaged data",
         {K::DamagedData, {}},
         "the image data is damaged, incomplete or too large to decode",
         "画像データが壊れているか、不完全か、大きすぎて読み込めません"},
        {"a decoder that gives no reason",
         {K::NotDecoded, {}},
         "the image could not be decoded",
         "画像を読み込めませんでした"},
        {"no pixels", {K::NoPixels, {}}, "the image has no pixels", "画像に画素がありません"},
        {"out of memory",
         {K::OutOfMemory, {}},
         "not enough memory for the decoded image",
         "画像を読み込むためのメモリが足りません"},
        {"pixels past the end",
         {K::EndsBeforePixels, {}},
         "the image data is incomplete: the file ends before its pixels",
         "画像データが不完全です。画素の前でファイルが終わっています"},
        {"pixels cut short",
         {K::EndsInsidePixels, {}},
         "the image data is incomplete: the file ends before its pixels are complete",
         "画像データが不完全です。画素がそろう前にファイルが終わっています"},
        {"sizes carried over",
         {K::TooLarge, {"23170", "23171", "16384"}},
         "the image is 23170 x 23171 pixels; the largest that opens is 16384 x 16384",
         "画像は 23170 × 23171 ピクセルです。開けるのは 16384 × 16384 ピクセルまでです"},
        {"the GIF reader's own bound",
         {K::GifTooLarge, {"16384", "16385", "16383"}},
         "the image is 16384 x 16385 pixels; the largest GIF that opens is 16383 x 16383",
         "画像は 16384 × 16385 ピクセルです。GIF で開けるのは 16383 × 16383 ピクセルまでです"},
        {"memory limit named",
         {K::TooMuchMemory, {"5120", "2200"}},
         "decoding needs about 5120 MiB of memory; the most it may use is 2200 MiB",
         "読み込みに約 5120 MiB のメモリが要ります。使えるのは 2200 MiB までです"},
        {"scan limit named",
         {K::TooManyScans, {"100"}},
         "the JPEG has more than 100 scans; the most that opens is 100",
         "JPEG のスキャンが 100 を超えています。開けるのは 100 スキャンまでです"},
        {"SVG text",
         {K::SvgTooLong, {"64"}},
         "the SVG text is more than 64 MiB; the most that opens is 64 MiB",
         "SVG のテキストが 64 MiB を超えています。開けるのは 64 MiB までです"},
        {"unpacked SVG",
         {K::SvgTooLongUnpacked, {"64"}},
         "the SVG text is more than 64 MiB once unpacked; the most that opens is 64 MiB",
         "展開した SVG のテキストが 64 MiB を超えています。開けるのは 64 MiB までです"},
        {"vector pictures without a window system",
         {K::VectorNeedsWindow, {}},
         "vector pictures (SVG) open only in the window program",
         "ベクター画像（SVG）はウィンドウのあるプログラムでだけ開けます"},
        {"a file with too many frames",
         {K::TooManyFrames, {"10001", "10000"}},
         "the file has 10001 frames; the most that open is 10000",
         "ファイルのコマは 10001 です。開けるのは 10000 コマまでです"},
        {"frames that decode to too many pixels",
         {K::FramesTooLarge, {"300", "2000", "1000", "600000000", "536870912"}},
         "its 300 frames of 2000 x 1000 pixels decode to 600000000 pixels; a file's frames may decode to at most "
         "536870912",
         "300 コマ（2000 × 1000 ピクセル）で 600000000 ピクセルになります。ファイルのコマは合わせて 536870912 "
         "ピクセルまでです"},
        {"an MNG animation",
         {K::MngAnimation, {"4"}},
         "MNG animations are not read as frames; this one holds 4 pictures",
         "MNG のアニメーションはコマとして読めません。このファイルの画像は 4 枚です"},
        {"frames whose pictures claim too many pixels",
         {K::FrameAreasTooLarge, {"50", "13419622450", "536870912"}},
         "its 50 frames decode through 13419622450 pixels; a file's frames may decode to at most 536870912",
         "50 コマの画像を合わせると 13419622450 ピクセルになります。ファイルのコマは合わせて 536870912 "
         "ピクセルまでです"},
    };
    return rows;
}

// What is left of a Japanese message once its arguments, the quoted parts of a data text, values
// written as the targets write them and the names it shows as they are (formats, units, targets,
// colour modes) are taken out: Japanese only, so no ASCII letter may remain.
QString withoutQuotesAndNames(QString text, const QStringList& args = {}) {
    for (const QString& arg : args) {
        text.remove(arg);
    }
    static const QRegularExpression quotedOrName(
        QStringLiteral("\"[^\"]*\"|0x[0-9A-F]{2}|0[0-9A-F]{2}h|MMP|TCP|Ruputer|C-Bit|JPEG|GIF|MNG|SVG|MiB"));
    return text.remove(quotedOrName);
}

// Japanese text takes the full-width colon "：" only.
bool hasAsciiLetterOrColon(const QString& text) {
    static const QRegularExpression letter(QStringLiteral("[A-Za-z:]"));
    return text.contains(letter);
}

} // namespace

class ErrorWordingTest : public QObject {
    Q_OBJECT

private slots:
    void loadErrorsInBothLanguages_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("japanese");
        for (const LoadRow& row : loadRows()) {
            QTest::newRow(row.name) << static_cast<int>(row.error.kind) << row.error.args << row.english
                                    << row.japanese;
        }
    }
    void loadErrorsInBothLanguages() {
        QFETCH(int, kind);
        QFETCH(QStringList, args);
        QFETCH(QString, english);
        QFETCH(QString, japanese);
        const LoadError error{static_cast<LoadErrorKind>(kind), args};
        QCOMPARE(loadErrorText(error), english);
        QCOMPARE(japaneseLoadReason(error), japanese);
        QVERIFY2(!hasAsciiLetterOrColon(withoutQuotesAndNames(japanese, args)), qPrintable(japanese));
        QCOMPARE(loadErrorMessage(QStringLiteral("/tmp/a.png"), error),
                 QStringLiteral("画像を開けませんでした：\n/tmp/a.png\n\n理由：") + japanese);
    }

    // Every kind has its row above, and words of its own in each language.
    void everyLoadErrorIsWorded() {
        QSet<int> rowKinds;
        for (const LoadRow& row : loadRows()) {
            rowKinds.insert(static_cast<int>(row.error.kind));
        }
        QSet<QString> english;
        QSet<QString> japanese;
        const QStringList args = {"11", "22", "33"};
        for (int k = 0; k < static_cast<int>(LoadErrorKind::Count); ++k) {
            QVERIFY2(rowKinds.contains(k), qPrintable(QStringLiteral("load error kind %1 has no row").arg(k)));
            const LoadError error{static_cast<LoadErrorKind>(k), args};
            const QString inEnglish = loadErrorText(error);
            const QString inJapanese = japaneseLoadReason(error);
            QVERIFY2(!inEnglish.isEmpty() && !english.contains(inEnglish), qPrintable(inEnglish));
            QVERIFY2(!inJapanese.isEmpty() && !japanese.contains(inJapanese), qPrintable(inJapanese));
            QVERIFY2(!hasAsciiLetterOrColon(withoutQuotesAndNames(inJapanese, args)), qPrintable(inJapanese));
            english.insert(inEnglish);
            japanese.insert(inJapanese);
        }
    }

    void everyDataErrorIsWorded() {
        QSet<QString> english;
        QSet<QString> japanese;
        for (int k = 0; k < static_cast<int>(DecodeErrorKind::Count); ++k) {
            DecodeError error;
            error.line = 7;
            error.kind = static_cast<DecodeErrorKind>(k);
            error.text = "\"a\"";
            error.expected = "\"b\"";
            error.side = SizeSide::Height;
            error.target = DeviceTarget::CBit;
            error.found = 3;
            error.cells = {2, 1, 2, 4};
            error.labels = {"\"c\"", "\"d\""};
            error.moreLabels = 5;
            const QString inEnglish = decodeErrorText(error);
            QVERIFY2(inEnglish.startsWith(QStringLiteral("line 7: ")) && inEnglish.size() > 8, qPrintable(inEnglish));
            QVERIFY2(!english.contains(inEnglish), qPrintable(inEnglish));
            english.insert(inEnglish);
            const QString inJapanese = dataErrorMessage(error);
            QVERIFY2(inJapanese.startsWith(QStringLiteral("7 行目：")) && inJapanese.size() > 8,
                     qPrintable(inJapanese));
            QVERIFY2(!hasAsciiLetterOrColon(withoutQuotesAndNames(inJapanese)), qPrintable(inJapanese));
            QVERIFY2(!japanese.contains(inJapanese), qPrintable(inJapanese));
            japanese.insert(inJapanese);
        }
        // Without a line the message is the reason alone.
        const QString noLine = dataErrorMessage(DecodeError{});
        QVERIFY2(!noLine.contains(QStringLiteral("行目")) && !noLine.isEmpty(), qPrintable(noLine));
        QCOMPARE(decodeErrorText(DecodeError{}), QStringLiteral("no data block in the text"));
    }
};

QTEST_GUILESS_MAIN(ErrorWordingTest)
#include "tst_error_wording.moc"
