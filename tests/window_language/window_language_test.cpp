/*
 * Checks the window-language rules: a parameterized table drives desktopLanguage through the four
 * locale variables, and plain tests cover chosenLanguage and the round trip of the settings words.
 * Each table row carries its rule, which GoogleTest prints as the case name and beside a failure.
 */
#include "window_language.h"

#include <gtest/gtest.h>

#include <ostream>

namespace trimconv {

// GoogleTest finds it beside the type.
void PrintTo(WindowLanguage language, std::ostream* out) {
    *out << (language == WindowLanguage::Japanese ? "Japanese" : "English");
}

namespace {

// One table row: the variables go in LocaleVariables order, LANGUAGE, LC_ALL, LC_MESSAGES, LANG,
// so {{}, {}, {}, s("C")} sets only LANG.
struct DesktopCase {
    const char* rule;
    LocaleVariables variables;
    WindowLanguage expected;
    friend void PrintTo(const DesktopCase& c, std::ostream* out) { *out << c.rule; }
};

class DesktopLanguage : public testing::TestWithParam<DesktopCase> {};

TEST_P(DesktopLanguage, FollowsTheFirstLanguageTheDesktopNames) {
    EXPECT_EQ(desktopLanguage(GetParam().variables), GetParam().expected) << GetParam().rule;
}

// Lets table rows give their text as UTF-8; it is declared before the instantiation that uses it.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Two rows traced: LANG=de_DE@euro passes the no-language check with base "de_DE" and gives code
// "de", so English; LANGUAGE=en_US with LANG=C.UTF-8 stops at the C check before LANGUAGE is read,
// so Japanese.
INSTANTIATE_TEST_SUITE_P(
    Table, DesktopLanguage,
    testing::Values(
        DesktopCase{"nothing set is the C locale: Japanese", {}, WindowLanguage::Japanese},
        DesktopCase{"LANG=C", {{}, {}, {}, s("C")}, WindowLanguage::Japanese},
        DesktopCase{"LANG=C.UTF-8", {{}, {}, {}, s("C.UTF-8")}, WindowLanguage::Japanese},
        DesktopCase{"LANG=POSIX", {{}, {}, {}, s("POSIX")}, WindowLanguage::Japanese},
        DesktopCase{"a Japanese desktop", {{}, {}, {}, s("ja_JP.UTF-8")}, WindowLanguage::Japanese},
        DesktopCase{"Japanese without a territory", {{}, {}, {}, s("ja")}, WindowLanguage::Japanese},
        DesktopCase{"an English desktop", {{}, {}, {}, s("en_US.UTF-8")}, WindowLanguage::English},
        DesktopCase{
            "a German desktop gets the one translation", {{}, {}, {}, s("de_DE.UTF-8")}, WindowLanguage::English},
        DesktopCase{
            "a language named like Japanese is not Japanese", {{}, {}, {}, s("jv_ID.UTF-8")}, WindowLanguage::English},
        DesktopCase{
            "LC_MESSAGES wins over LANG", {{}, {}, s("en_GB.UTF-8"), s("ja_JP.UTF-8")}, WindowLanguage::English},
        DesktopCase{
            "LC_ALL wins over LC_MESSAGES", {{}, s("ja_JP.UTF-8"), s("en_GB.UTF-8"), {}}, WindowLanguage::Japanese},
        DesktopCase{"LC_ALL=C wins over an English LANG", {{}, s("C"), {}, s("en_US.UTF-8")}, WindowLanguage::Japanese},
        DesktopCase{"LANGUAGE's first choice wins over the locale",
                    {s("de:ja"), {}, {}, s("ja_JP.UTF-8")},
                    WindowLanguage::English},
        DesktopCase{"LANGUAGE's first choice, not its second",
                    {s("ja:en"), {}, {}, s("en_US.UTF-8")},
                    WindowLanguage::Japanese},
        DesktopCase{
            "LANGUAGE does not count in the C locale", {s("en_US"), {}, {}, s("C.UTF-8")}, WindowLanguage::Japanese},
        DesktopCase{"LANGUAGE does not count with no locale set", {s("de"), {}, {}, {}}, WindowLanguage::Japanese},
        DesktopCase{"a locale with a modifier", {{}, {}, {}, s("de_DE@euro")}, WindowLanguage::English}));

// A fixed choice ignores the variables; only Desktop consults them, so a German LANG gives English
// and a Japanese one gives Japanese.
TEST(LanguageChoice, AChosenLanguageOverridesTheDesktop) {
    const LocaleVariables german{{}, {}, {}, s("de_DE.UTF-8")};
    const LocaleVariables japanese{{}, {}, {}, s("ja_JP.UTF-8")};
    EXPECT_EQ(chosenLanguage(LanguageChoice::Japanese, german), WindowLanguage::Japanese);
    EXPECT_EQ(chosenLanguage(LanguageChoice::English, japanese), WindowLanguage::English);
    EXPECT_EQ(chosenLanguage(LanguageChoice::Desktop, german), WindowLanguage::English);
    EXPECT_EQ(chosenLanguage(LanguageChoice::Desktop, japanese), WindowLanguage::Japanese);
}

// Every choice must survive the trip to its word and back; Desktop's word reads back only because
// unknown words fall through to Desktop.
TEST(LanguageChoice, SettingsWordsReadBackAndUnknownWordsFollowTheDesktop) {
    for (const LanguageChoice choice : {LanguageChoice::Desktop, LanguageChoice::Japanese, LanguageChoice::English}) {
        EXPECT_EQ(parseLanguageChoice(languageChoiceWord(choice)), choice);
    }
    EXPECT_EQ(languageChoiceWord(LanguageChoice::English), s("en"));
    EXPECT_EQ(languageChoiceWord(LanguageChoice::Japanese), s("ja"));
    // Matching is exact and case-sensitive, so "EN", "english" and "desktop " with its trailing
    // space all fall back to Desktop, as does the empty word.
    for (const char* word : {"", "EN", "english", "fr", "desktop "}) {
        EXPECT_EQ(parseLanguageChoice(s(word)), LanguageChoice::Desktop) << word;
    }
}

} // namespace
} // namespace trimconv
