#include "label_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trimconv {
namespace {

TEST(LabelRule, WhatAnAssemblerRefuses) {
    struct Case {
        const char* rule;
        std::string label;
        std::int16_t Target;
        LabelFault fault;
        std::size_t offset;
        std::string character;
    };
    const Case cases[] = {
        {"letters, digits and the four marks pass", "Spr_1.a$b?", 0, LabelFault::None, 0, ""},
        {"a leading underscore passes", "_start", 1, LabelFault::None, 0, ""},
        {"a leading dot passes", ".local", 0, LabelFault::None, 0, ""},
        {"an empty label is refused", "", 0, LabelFault::Empty, 0, ""},
        {"a leading digit is refused", "9sprite", 0, LabelFault::LeadingDigit, 0, "9"},
        {"a leading zero is a digit too", "0sprite", 0, LabelFault::LeadingDigit, 0, "0"},
        {"a leading digit comes before a space", "9 my sprite", 1, LabelFault::LeadingDigit, 0, "9"},
        {"a space inside is refused", "my sprite", 0, LabelFault::Space, 2, " "},
        {"a trailing space is refused", "Name ", 0, LabelFault::Space, 4, " "},
        {"a tab is a space", "a\tb", 0, LabelFault::Space, 1, "\t"},
        {"a hyphen is refused", "my-sprite", 0, LabelFault::OtherCharacter, 2, "-"},
        {"a colon is refused", "a:b", 0, LabelFault::OtherCharacter, 1, ":"},
        {"a semicolon would start a comment", "a;b", 0, LabelFault::OtherCharacter, 1, ";"},
        {"a line break is refused", "a\r\nb", 0, LabelFault::OtherCharacter, 1, "\r"},
        {"a control character is refused", std::string("a\0b", 3), 0, LabelFault::OtherCharacter, 1,
         std::string(1, '\0')},
        {"a non-ASCII letter is refused whole", "n\xC3\xA9", 0, LabelFault::OtherCharacter, 1, "\xC3\xA9"},
        {"a Japanese character is refused whole", "\xE7\x94\xBB", 0, LabelFault::OtherCharacter, 0, "\xE7\x94\xBB"},
        {"a cut-short sequence gives what there is", "a\xE7\x94", 0, LabelFault::OtherCharacter, 1, "\xE7\x94"},
        {"the first fault is named", "a b-c", 0, LabelFault::Space, 1, " "},
    };
    for (const Case& c : cases) {
        const LabelCheck check = checkLabel(c.label, c.Target);
        EXPECT_EQ(check.fault, c.fault) << c.rule;
        EXPECT_EQ(check.offset, c.offset) << c.rule;
        EXPECT_EQ(check.character, c.character) << c.rule;
    }
}

TEST(LabelRule, CBitNamesItsWidthAndHeightNamesToo) {
    EXPECT_EQ(checkLabel("my sprite", 0).names, std::vector<std::string>{"my sprite"});
    EXPECT_EQ(checkLabel("my sprite", 1).names, (std::vector<std::string>{"my sprite", "my sprite_w", "my sprite_h"}));
    EXPECT_TRUE(checkLabel("Sprite", 1).names.empty());
}

} // namespace
} // namespace trimconv
