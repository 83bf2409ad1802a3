#include "Form1.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <cstdio>
#include <cstring>

namespace {

// The command line speaks English; the windows speak Japanese.
void describeCommandLine(QCommandLineParser& parser) {
    QCoreApplication::setApplicationName(QStringLiteral("trimconv"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRIMCONV_VERSION));
    parser.setApplicationDescription(
        QStringLiteral("Cut a rectangle out of a bitmap and turn it into assembler data."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Image to open at once, without the file dialog."),
                                 QStringLiteral("[FILE]"));
}

// --help and --version answer on the terminal, also where no display is reachable.
bool asksForTextOnly(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "-?", "--help", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    QCommandLineParser parser;
    if (asksForTextOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        describeCommandLine(parser);
        parser.process(app); // prints and exits
        return 0;
    }

    QApplication app(argc, argv);
    describeCommandLine(parser);
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "trimconv: one FILE at most (got %lld)\n", static_cast<long long>(files.size()));
        return 2;
    }

    // Qt's own dialogs and menus (file dialog, message box buttons, the text boxes' context menus)
    // speak Japanese like the captions, whatever the desktop's language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }

    // Without a file the main window asks for an image before it first shows.
    trimconv::Form1 form(trimconv::Form1Services::standard(), files.isEmpty() ? QString() : files.constFirst());
    return QApplication::exec();
}
