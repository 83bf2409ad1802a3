// The English translation against the code: every window text has finished English, and the file
// holds exactly the texts the code shows. To fix a failure: scripts/update-translations.sh, then
// write the English of each text named here.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace {

struct Message {
    QString context;
    QString source;
    QStringList translations; // one, or a text for each plural form of a count (%n)
    QString type;             // "unfinished", "vanished", "obsolete" or empty for a finished one
};

std::vector<Message> readMessages(const QString& path) {
    QFile file(path);
    std::vector<Message> messages;
    if (!file.open(QIODevice::ReadOnly)) {
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            message = Message{context, {}, {}, {}};
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            // A text with a count holds a form per plural; each is read, so none goes unchecked.
            message.translations.clear();
            QString text;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
                    message.translations << xml.readElementText();
                } else if (xml.isCharacters()) {
                    text += xml.text();
                } else if (xml.isEndElement() && xml.name() == QLatin1String("translation")) {
                    break;
                }
            }
            if (message.translations.isEmpty()) {
                message.translations << text;
            }
            messages.push_back(message);
        }
    }
    return messages;
}

QString named(const Message& message) {
    return QStringLiteral("%1: \"%2\"").arg(message.context, message.source);
}

QSet<QString> namesOf(const std::vector<Message>& messages) {
    QSet<QString> names;
    for (const Message& message : messages) {
        names.insert(named(message));
    }
    return names;
}

QString listed(QStringList lines) {
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

const QString kSource = QStringLiteral(TRIMCONV_SOURCE_DIR);
const QString kTranslation = kSource + QStringLiteral("/window_language/trimconv_en.ts");

// Characters only Japanese text uses: kana, kanji, full-width forms and Japanese punctuation.
bool japanese(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("[\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    return pattern.match(text).hasMatch();
}

} // namespace

class TranslationFile : public QObject {
    Q_OBJECT

private:
    QTemporaryDir scratch_;
    QString fresh_; // the repository's file brought in step with the code by lupdate

private slots:
    void initTestCase() {
        QVERIFY(scratch_.isValid());
        fresh_ = scratch_.filePath(QStringLiteral("trimconv_en.ts"));
        QVERIFY(QFile::copy(kTranslation, fresh_));
        QProcess update;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LUPDATE"), QStringLiteral(TRIMCONV_LUPDATE));
        update.setProcessEnvironment(environment);
        update.start(QStringLiteral("bash"), {kSource + QStringLiteral("/scripts/update-translations.sh"), fresh_});
        QVERIFY2(update.waitForFinished(120000), "lupdate did not finish");
        QVERIFY2(update.exitStatus() == QProcess::NormalExit && update.exitCode() == 0,
                 update.readAllStandardError().constData());
    }

    // lupdate over the code changes nothing: no text of the code is missing from the file, and the
    // file keeps no text the code no longer shows.
    void fileIsInStepWithTheCode() {
        const QSet<QString> inFile = namesOf(readMessages(kTranslation));
        const QSet<QString> inCode = namesOf(readMessages(fresh_));
        QVERIFY2(!inCode.isEmpty(), "lupdate found no window texts");
        const QStringList missing = QSet<QString>(inCode).subtract(inFile).values();
        const QStringList stale = QSet<QString>(inFile).subtract(inCode).values();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("texts in the code but not in %1 (run "
                                                              "scripts/update-translations.sh):\n%2")
                                                   .arg(kTranslation, listed(missing))));
        QVERIFY2(
            stale.isEmpty(),
            qPrintable(QStringLiteral("texts in %1 the code no longer shows:\n%2").arg(kTranslation, listed(stale))));

        QFile before(kTranslation);
        QFile after(fresh_);
        QVERIFY(before.open(QIODevice::ReadOnly) && after.open(QIODevice::ReadOnly));
        QVERIFY2(before.readAll() == after.readAll(),
                 "lupdate rewrites the file (order or form): run scripts/update-translations.sh and commit the result");
    }

    void everyTextHasFinishedEnglish() {
        QStringList untranslated;
        for (const Message& message : readMessages(fresh_)) {
            const bool empty = std::any_of(message.translations.cbegin(), message.translations.cend(),
                                           [](const QString& text) { return text.trimmed().isEmpty(); });
            if (!message.type.isEmpty() || empty) {
                untranslated << named(message);
            }
        }
        QVERIFY2(untranslated.isEmpty(),
                 qPrintable(QStringLiteral("window texts without finished English:\n%1").arg(listed(untranslated))));
    }

    // English that drops or adds a %1 or a count's %n loses a file name or a number, or shows "%2" to
    // the user.
    void everyTranslationKeepsThePlaceholders() {
        static const QRegularExpression placeholder(QStringLiteral("%(?:\\d|n)"));
        const auto placeholders = [](const QString& text) {
            QStringList found;
            for (auto it = placeholder.globalMatch(text); it.hasNext();) {
                found << it.next().captured();
            }
            found.sort();
            found.removeDuplicates();
            return found;
        };
        QStringList broken;
        for (const Message& message : readMessages(kTranslation)) {
            for (const QString& translation : message.translations) {
                if (placeholders(message.source) != placeholders(translation)) {
                    broken << named(message) + QStringLiteral(" -> \"%1\"").arg(translation);
                }
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable(listed(broken)));
    }

    // English with Japanese left in it is not finished.
    void noTranslationIsStillJapanese() {
        QStringList japaneseLeft;
        for (const Message& message : readMessages(kTranslation)) {
            for (const QString& translation : message.translations) {
                if (japanese(translation)) {
                    japaneseLeft << named(message) + QStringLiteral(" -> \"%1\"").arg(translation);
                }
            }
        }
        QVERIFY2(japaneseLeft.isEmpty(), qPrintable(listed(japaneseLeft)));
    }

    // A Japanese text outside tr() never reaches lupdate, so the checks above would not see it.
    void everyJapaneseTextOfTheWindowsGoesThroughTr() {
        // Shown the same in both languages: the language menu, so it can be found from either,
        // and the font names the layout asks for.
        const QSet<QString> sameInBoth = {
            QStringLiteral("言語 / Language"),
            QStringLiteral("デスクトップの言語 / Desktop's language"),
            QStringLiteral("日本語"),
            QStringLiteral("次の起動から / From the next start"),
            QStringLiteral("選んだ言語は次の起動から使われます / The language chosen is used from the next start"),
            QStringLiteral("ウィンドウの言語を選びます（次の起動から） / "),
            QStringLiteral("ＭＳ Ｐゴシック"),
            QStringLiteral("ＭＳ ゴシック"),
        };
        // Comments, then string literals with what stands before them.
        static const QRegularExpression token(
            QStringLiteral("//[^\\n]*|/\\*.*?\\*/|'(?:[^'\\\\\\n]|\\\\.)*'|\"((?:[^\"\\\\\\n]|\\\\.)*)\""),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression translated(
            QStringLiteral("(?:\\btr|QT_TR_NOOP|translate\\(\\s*\"[^\"]*\"\\s*,|QT_TRANSLATE_NOOP\\(\\s*\"[^\"]*\"\\s*,"
                           ")\\s*\\(?\\s*(?:\"(?:[^\"\\\\\\n]|\\\\.)*\"\\s*)*$"));
        QStringList outside;
        for (const char* folder : {"app", "font_window", "picture_window", "preview_window", "result_windows",
                                   "window_layout", "window_language"}) {
            QDirIterator files(kSource + QLatin1Char('/') + QLatin1String(folder),
                               {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
            while (files.hasNext()) {
                const QString path = files.next();
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QString code = QString::fromUtf8(file.readAll());
                for (auto it = token.globalMatch(code); it.hasNext();) {
                    const QRegularExpressionMatch match = it.next();
                    const QString literal = match.captured(1);
                    if (!match.captured(0).startsWith(QLatin1Char('"')) || !japanese(literal) ||
                        sameInBoth.contains(literal)) {
                        continue;
                    }
                    const QString before = code.left(match.capturedStart()).right(200);
                    if (!translated.match(before).hasMatch()) {
                        const int line =
                            static_cast<int>(code.left(match.capturedStart()).count(QLatin1Char('\n'))) + 1;
                        outside << QStringLiteral("%1:%2: \"%3\"")
                                       .arg(QDir(kSource).relativeFilePath(path))
                                       .arg(line)
                                       .arg(literal);
                    }
                }
            }
        }
        QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("Japanese texts not in tr():\n%1").arg(listed(outside))));
    }
};

QTEST_GUILESS_MAIN(TranslationFile)
#include "tst_translation_file.moc"
