/*
 * Decides which language the windows use and installs the matching translators. The locale
 * variables are read from the environment and reduced to one language by desktopLanguage, unless a
 * saved LanguageChoice overrides them. installWindowLanguage then swaps the translators held in
 * one process-wide record, which installedWindowLanguage reads back.
 */
#include "window_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace trimconv {

namespace {

// A locale name without a language: the programs' own default, which is the Japanese window.
bool namesNoLanguage(const QString& name) {
    // Cuts off the codeset and the modifier first, so "C.UTF-8" reduces to the no-language "C" and
    // "de_DE@euro" reduces to "de_DE".
    const QString base = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    return base.isEmpty() || base == QLatin1String("C") || base == QLatin1String("POSIX");
}

WindowLanguage languageOfName(const QString& name) {
    if (namesNoLanguage(name)) {
        return WindowLanguage::Japanese;
    }
    // Cuts at '_' then at '-' and lowercases, so "ja_JP.UTF-8" and "JA-jp" both give "ja"; any
    // other code, "jv" included, is English.
    const QString code = name.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    return code == QLatin1String("ja") ? WindowLanguage::Japanese : WindowLanguage::English;
}

struct Installed {
    std::unique_ptr<QTranslator> windows;
    std::unique_ptr<QTranslator> qt;
    WindowLanguage language = WindowLanguage::Japanese;
};

Installed& installed() {
    // Created on first use and kept until exit; the translators it owns stay installed while they
    // are held here.
    static Installed state;
    return state;
}

} // namespace

LocaleVariables localeVariables() {
    return {qEnvironmentVariable("LANGUAGE"), qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_MESSAGES"),
            qEnvironmentVariable("LANG")};
}

WindowLanguage desktopLanguage(const LocaleVariables& variables) {
    QString locale = variables.lcAll;
    if (locale.isEmpty()) {
        locale = variables.lcMessages;
    }
    if (locale.isEmpty()) {
        locale = variables.lang;
    }
    // LC_ALL, then LC_MESSAGES, then LANG picks the locale; a no-language locale ends the search
    // before LANGUAGE is looked at.
    if (namesNoLanguage(locale)) {
        return WindowLanguage::Japanese;
    }
    const QString first = variables.language.section(QLatin1Char(':'), 0, 0);
    // Only LANGUAGE's first entry counts; when that entry is empty, the locale's own language
    // decides.
    return languageOfName(first.isEmpty() ? locale : first);
}

WindowLanguage chosenLanguage(LanguageChoice choice, const LocaleVariables& variables) {
    switch (choice) {
    case LanguageChoice::Japanese:
        return WindowLanguage::Japanese;
    case LanguageChoice::English:
        return WindowLanguage::English;
    case LanguageChoice::Desktop:
        break;
    }
    return desktopLanguage(variables);
}

QString languageChoiceWord(LanguageChoice choice) {
    switch (choice) {
    case LanguageChoice::Japanese:
        return QStringLiteral("ja");
    case LanguageChoice::English:
        return QStringLiteral("en");
    case LanguageChoice::Desktop:
        break;
    }
    return QStringLiteral("desktop");
}

LanguageChoice parseLanguageChoice(const QString& word) {
    if (word == QLatin1String("ja")) {
        return LanguageChoice::Japanese;
    }
    if (word == QLatin1String("en")) {
        return LanguageChoice::English;
    }
    return LanguageChoice::Desktop;
}

bool installWindowLanguage(WindowLanguage language) {
    Installed& state = installed();
    for (std::unique_ptr<QTranslator>* old : {&state.windows, &state.qt}) {
        if (*old) {
            // Each old translator leaves the application before it is destroyed, so the
            // application never keeps a pointer to a freed one.
            QCoreApplication::removeTranslator(old->get());
            old->reset();
        }
    }
    // Recorded even when a load below fails, so installedWindowLanguage reports what was asked
    // for, not what loaded.
    state.language = language;
    bool complete = true;
    // Japanese is the source text: the windows need no translation of their own, only Qt's.
    if (language == WindowLanguage::English) {
        state.windows = std::make_unique<QTranslator>();
        complete = state.windows->load(QStringLiteral(":/i18n/trimconv_en.qm"));
        if (complete) {
            QCoreApplication::installTranslator(state.windows.get());
        } else {
            state.windows.reset();
        }
    }
    // Qt's own texts are English without a translation. Debian ships the Japanese ones in
    // qt6-translations-l10n; without that package Qt's buttons stay English.
    if (language == WindowLanguage::Japanese) {
        state.qt = std::make_unique<QTranslator>();
        // Looks for qtbase with the Japanese locale in Qt's translations folder; a failed load is
        // dropped quietly and does not change the result.
        if (state.qt->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(state.qt.get());
        } else {
            state.qt.reset();
        }
    }
    return complete;
}

WindowLanguage installedWindowLanguage() {
    return installed().language;
}

} // namespace trimconv
