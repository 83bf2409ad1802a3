#include "Form1.h"
#include "window_language.h"
#include "window_layout.h"
#include "window_settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

// The command line speaks English; the windows speak the desktop's language or the one chosen.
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
    trimconv::useGothicFacesEverywhere();
    describeCommandLine(parser);
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "trimconv: one FILE at most (got %lld)\n", static_cast<long long>(files.size()));
        return 2;
    }

    // Japanese on a Japanese desktop or where no language is set, English elsewhere, unless
    // "言語 / Language" chose one; Qt's own dialogs and menus follow.
    trimconv::installWindowLanguage(
        trimconv::chosenLanguage(trimconv::WindowSettings::language(), trimconv::localeVariables()));

    // Without a file the main window asks for an image before it first shows.
    trimconv::Form1 form(trimconv::Form1Services::standard(), files.isEmpty() ? QString() : files.constFirst());
    return QApplication::exec();
}
