#pragma once

#include <QString>

namespace trimconv {

// The languages the windows speak. Japanese is the source language; English is the one translation.
enum class WindowLanguage { Japanese, English };

// What "言語 / Language" is set to: follow the desktop, or one language whatever the desktop says.
enum class LanguageChoice { Desktop, Japanese, English };

// The locale variables as the desktop sets them, read in the order gettext and Qt read them.
struct LocaleVariables {
    QString language;   // LANGUAGE: a colon-separated list, first choice first
    QString lcAll;      // LC_ALL
    QString lcMessages; // LC_MESSAGES
    QString lang;       // LANG
};

[[nodiscard]] LocaleVariables localeVariables();

// The desktop's first user-interface language decides: Japanese, and no language at all (unset,
// C or POSIX), keep the windows as they always were; any other language gets English. As in
// gettext, LANGUAGE counts only where the locale itself is not C or POSIX.
[[nodiscard]] WindowLanguage desktopLanguage(const LocaleVariables& variables);

[[nodiscard]] WindowLanguage chosenLanguage(LanguageChoice choice, const LocaleVariables& variables);

// The settings word of a choice ("desktop", "ja", "en") and back; an unknown word is Desktop.
[[nodiscard]] QString languageChoiceWord(LanguageChoice choice);
[[nodiscard]] LanguageChoice parseLanguageChoice(const QString& word);

// Installs the windows' translation for `language` into the application, with Qt's own texts
// (dialog buttons, text box menus) in the same language; installing again replaces the earlier
// ones. Returns false when a translation that should be there did not load.
bool installWindowLanguage(WindowLanguage language);

// The language installWindowLanguage last put in place; Japanese before any call.
[[nodiscard]] WindowLanguage installedWindowLanguage();

} // namespace trimconv
