#include "label_rule.h"

#include "block_labels.h"
#include "dialect.h"

namespace trimconv {

namespace {

bool labelCharacter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '$' || c == '?';
}

// The length of the UTF-8 sequence starting with `lead`, so a message shows the whole character.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) {
        return 4;
    }
    if (lead >= 0xE0) {
        return lead < 0xF0 ? 3 : 1;
    }
    return lead >= 0xC0 ? 2 : 1;
}

} // namespace

LabelCheck checkLabel(const std::string& label, DeviceTarget target) {
    LabelCheck check;
    if (label.empty()) {
        check.fault = LabelFault::Empty;
    } else if (label[0] >= '0' && label[0] <= '9') {
        check.fault = LabelFault::LeadingDigit;
        check.character = label.substr(0, 1);
    } else {
        for (std::size_t i = 0; i < label.size(); ++i) {
            const auto c = static_cast<unsigned char>(label[i]);
            if (labelCharacter(c)) {
                continue;
            }
            check.fault = c == ' ' || c == '\t' ? LabelFault::Space : LabelFault::OtherCharacter;
            check.offset = i;
            check.character = label.substr(i, sequenceLength(c));
            break;
        }
    }
    if (check.fault != LabelFault::None) {
        // Every symbol the block defines holds the label, so each fails with it (C-Bit's Name_w, Name_h).
        check.names = blockSymbols(label, dialectOf(target));
    }
    return check;
}

} // namespace trimconv
