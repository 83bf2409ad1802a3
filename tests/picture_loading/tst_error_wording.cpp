// Every kind of error from image loading and from reading data text back has its words in both
// languages: the command line's English and the window program's Japanese, each from its one table.
// A new kind without words fails here, and so does a Japanese message that says something in English.
#include "cli_decode_messages.h"
#include "cli_load_messages.h"
#include "data_decoder.h"
#include "data_messages.h"
#include "load_messages.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace trimconv;

namespace {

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
    // Every kind has words of its own in each language, with its arguments in them.
    void everyLoadErrorIsWorded() {
        QSet<QString> english;
        QSet<QString> japanese;
        const QStringList args = {"11", "22", "33"};
        for (int k = 0; k < static_cast<int>(LoadErrorKind::Count); ++k) {
            const LoadError error{static_cast<LoadErrorKind>(k), args};
            const QString inEnglish = loadErrorText(error);
            const QString inJapanese = japaneseLoadReason(error);
            QVERIFY2(!inEnglish.isEmpty() && !english.contains(inEnglish), qPrintable(inEnglish));
            QVERIFY2(!inJapanese.isEmpty() && !japanese.contains(inJapanese), qPrintable(inJapanese));
            QVERIFY2(!hasAsciiLetterOrColon(withoutQuotesAndNames(inJapanese, args)), qPrintable(inJapanese));
            // An argument is in both or in neither: a placeholder left out of one language is lost.
            for (const QString& arg : args) {
                QVERIFY2(inEnglish.contains(arg) == inJapanese.contains(arg),
                         qPrintable(inEnglish + QLatin1Char('|') + inJapanese));
            }
            QVERIFY2(!inEnglish.contains(QLatin1Char('%')) && !inJapanese.contains(QLatin1Char('%')),
                     qPrintable(inEnglish + QLatin1Char('|') + inJapanese));
            english.insert(inEnglish);
            japanese.insert(inJapanese);
        }
        // The window frames the reason with the file it names.
        const LoadError missing{LoadErrorKind::NoSuchFile, {}};
        QCOMPARE(loadErrorMessage(QStringLiteral("/tmp/a.png"), missing),
                 QStringLiteral("画像を開けませんでした：\n/tmp/a.png\n\n理由：") + japaneseLoadReason(missing));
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
