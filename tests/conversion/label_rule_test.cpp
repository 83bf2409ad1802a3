/*
 * Checks how checkLabel judges a label for a device target and what it reports. It returns a
 * LabelCheck holding the fault, the offset where it was found, the offending bytes and the names
 * involved. The table test reads the first three fields. The second test reads the names, which
 * depend on the target.
 */
#include "label_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trimconv {
namespace {

// Each row carries its rule text, streamed with every failed expectation, so a failing row is
// named rather than found by position.
TEST(LabelRule, WhatAnAssemblerRefuses) {
    struct Case {
        const char* rule;
        std::string label;
        DeviceTarget target;
        LabelFault fault;
        std::size_t offset;
        // Holds the refused bytes as they stand, and is empty when there is no fault or the label
        // is empty; a multi-byte character comes back whole, as in "\xC3\xA9" for the second
        // letter of "n\xC3\xA9".
        std::string character;
    };
    // Order matters in two rows: "9 my sprite" reports LeadingDigit at 0 though a space sits at 1,
    // and "a b-c" reports the space at 1, not the hyphen at 3.
    const Case cases[] = {
        {"letters, digits and the four marks pass", "Spr_1.a$b?", DeviceTarget::Ruputer, LabelFault::None, 0, ""},
        {"a leading underscore passes", "_start", DeviceTarget::CBit, LabelFault::None, 0, ""},
        {"a leading dot passes", ".local", DeviceTarget::Ruputer, LabelFault::None, 0, ""},
        {"an empty label is refused", "", DeviceTarget::Ruputer, LabelFault::Empty, 0, ""},
        {"a leading digit is refused", "9sprite", DeviceTarget::Ruputer, LabelFault::LeadingDigit, 0, "9"},
        {"a leading zero is a digit too", "0sprite", DeviceTarget::Ruputer, LabelFault::LeadingDigit, 0, "0"},
        {"a leading digit comes before a space", "9 my sprite", DeviceTarget::CBit, LabelFault::LeadingDigit, 0, "9"},
        {"a space inside is refused", "my sprite", DeviceTarget::Ruputer, LabelFault::Space, 2, " "},
        {"a trailing space is refused", "Name ", DeviceTarget::Ruputer, LabelFault::Space, 4, " "},
        {"a tab is a space", "a\tb", DeviceTarget::Ruputer, LabelFault::Space, 1, "\t"},
        {"a hyphen is refused", "my-sprite", DeviceTarget::Ruputer, LabelFault::OtherCharacter, 2, "-"},
        {"a colon is refused", "a:b", DeviceTarget::Ruputer, LabelFault::OtherCharacter, 1, ":"},
        {"a semicolon would start a comment", "a;b", DeviceTarget::Ruputer, LabelFault::OtherCharacter, 1, ";"},
        {"a line break is refused", "a\r\nb", DeviceTarget::Ruputer, LabelFault::OtherCharacter, 1, "\r"},
        {"a control character is refused", std::string("a\0b", 3), DeviceTarget::Ruputer, LabelFault::OtherCharacter, 1,
         std::string(1, '\0')},
        {"a non-ASCII letter is refused whole", "n\xC3\xA9", DeviceTarget::Ruputer, LabelFault::OtherCharacter, 1,
         "\xC3\xA9"},
        {"a Japanese character is refused whole", "\xE7\x94\xBB", DeviceTarget::Ruputer, LabelFault::OtherCharacter, 0,
         "\xE7\x94\xBB"},
        {"a cut-short sequence gives what there is", "a\xE7\x94", DeviceTarget::Ruputer, LabelFault::OtherCharacter, 1,
         "\xE7\x94"},
        {"an overlong three-byte sequence is shown byte for byte", "a\xE0\x80\xAF", DeviceTarget::Ruputer,
         LabelFault::OtherCharacter, 1, "\xE0\x80\xAF"},
        {"an overlong four-byte sequence is shown byte for byte",
         "a\xF0\x80\x80\xAF"
         "b",
         DeviceTarget::Ruputer, LabelFault::OtherCharacter, 1, "\xF0\x80\x80\xAF"},
        {"the first fault is named", "a b-c", DeviceTarget::Ruputer, LabelFault::Space, 1, " "},
    };
    for (const Case& c : cases) {
        const LabelCheck check = checkLabel(c.label, c.target);
        EXPECT_EQ(check.fault, c.fault) << c.rule;
        EXPECT_EQ(check.offset, c.offset) << c.rule;
        EXPECT_EQ(check.character, c.character) << c.rule;
    }
}

// For a refused label, C-Bit names the label and two derived names, e.g. "my sprite", "my
// sprite_w", "my sprite_h"; Ruputer names the label alone.
TEST(LabelRule, CBitNamesItsWidthAndHeightNamesToo) {
    EXPECT_EQ(checkLabel("my sprite", DeviceTarget::Ruputer).names, std::vector<std::string>{"my sprite"});
    EXPECT_EQ(checkLabel("my sprite", DeviceTarget::CBit).names,
              (std::vector<std::string>{"my sprite", "my sprite_w", "my sprite_h"}));
    // A label that passes yields no names, even on C-Bit.
    EXPECT_TRUE(checkLabel("Sprite", DeviceTarget::CBit).names.empty());
}

} // namespace
} // namespace trimconv
