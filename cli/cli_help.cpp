/*
 * Builds the --help text: usage lines carrying the program's name, then the description wrapped to
 * 80 columns. Each option follows, with its names and value on one line and its description
 * wrapped at an indent of 8. --help-all comes right after --help, and the argument section closes
 * the text.
 */
#include "cli_help.h"

#include "cli_messages.h"

#include <QLatin1String>
#include <QStringList>

namespace trimconv {

namespace {

// `text` in lines of at most kHelpColumns columns, each starting with `indent` spaces.
constexpr int kHelpColumns = 80;
// Greedy word wrap that splits on spaces only and drops empty pieces, so runs of spaces collapse.
// A line is flushed when the next word would pass the column limit: with indent 8, a 70-character
// line and a 3-character word, 8 + 70 + 1 + 3 = 82 > 80. A single word wider than the limit stays
// alone on a line, and empty text gives an empty string.
QString wrapped(const QString& text, int indent) {
    const QString margin(indent, QLatin1Char(' '));
    QString lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > kHelpColumns) {
            lines += margin + line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return line.isEmpty() ? lines : lines + margin + line + QLatin1Char('\n');
}

} // namespace

QString helpText(const QString& description, const std::vector<const QCommandLineOption*>& options,
                 const QString& helpAllText, const QString& argument, const QString& argumentText) {
    const QString program = QLatin1String(kProgramName);
    QString help = QStringLiteral("Usage: %1 [options] IMAGE...\n"
                                  "       %1 [options] --jobs FILE|-\n"
                                  "       %1 --decode [--name LABEL] [--mask opaque|transparent]\n"
                                  "                    [--output FILE.png] TEXTFILE|-\n\n")
                       .arg(program);
    help += wrapped(description, 0) + QStringLiteral("\nOptions:\n");
    const auto item = [&help](const QString& names, const QString& text) {
        help += QStringLiteral("  ") + names + QLatin1Char('\n') + wrapped(text, 8);
    };
    for (const QCommandLineOption* option : options) {
        QStringList names;
        // "?" is left out. One-character names take one dash and longer ones two, so names {"h",
        // "?", "help"} give "-h, --help".
        for (const QString& name : option->names()) {
            if (name != QLatin1String("?")) {
                names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            }
        }
        const QString value =
            option->valueName().isEmpty() ? QString() : QStringLiteral(" <%1>").arg(option->valueName());
        item(names.join(QStringLiteral(", ")) + value, option->description());
        // --help-all has no option of its own in the list, so its entry is inserted right after
        // --help's.
        if (option->names().contains(QLatin1String("help"))) {
            item(QStringLiteral("--help-all"), helpAllText);
        }
    }
    help += QStringLiteral("\nArguments:\n");
    item(argument, argumentText);
    return help;
}

} // namespace trimconv
