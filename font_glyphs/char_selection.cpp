/*
 * Builds a sorted set of characters from a comma-separated list of numbers and ranges, from UTF-8
 * text, or from a range given directly. addList and addText parse their whole input before adding
 * anything, and any fault, including a character past kLastSelectableChar, refuses the whole input
 * and leaves the set unchanged. addChars merges each accepted batch, keeping chars_ sorted and
 * free of duplicates.
 */
#include "char_selection.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace trimconv {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
// An AboveBmp problem names this many characters and counts the rest.
constexpr std::size_t kNamedAboveBmp = 1;

[[nodiscard]] bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

[[nodiscard]] std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// 65, 0x41 or U+0041; nothing for anything else or a value past the last code point.
[[nodiscard]] std::optional<std::uint32_t> codePoint(std::string_view s) {
    int base = 10;
    if (s.size() > 2 &&
        (s.substr(0, 2) == "0x" || s.substr(0, 2) == "0X" || s.substr(0, 2) == "U+" || s.substr(0, 2) == "u+")) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty() || s.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char ch : s) {
        int digit = -1;
        if (ch >= '0' && ch <= '9') {
            digit = ch - '0';
        } else if (base == 16 && ch >= 'a' && ch <= 'f') {
            digit = ch - 'a' + 10;
        } else if (base == 16 && ch >= 'A' && ch <= 'F') {
            digit = ch - 'A' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
        // Returning at once keeps the multiply from wrapping, and any such value is far past
        // kLastCodePoint, so it is refused.
        if (value > 0xFFFFFFF) {
            return value; // past every code point; refused by the caller, not wrapped
        }
    }
    return value;
}

// The characters of `chars` past U+FFFF, as a problem; none when there are none.
[[nodiscard]] CharListProblem aboveBmp(const std::vector<char32_t>& chars, std::string item) {
    CharListProblem problem;
    for (const char32_t c : chars) {
        if (c > kLastSelectableChar) {
            if (problem.characters.size() < kNamedAboveBmp) {
                problem.characters.push_back(c);
            }
            ++problem.count;
        }
    }
    if (problem.count > 0) {
        problem.fault = CharListFault::AboveBmp;
        problem.item = std::move(item);
    }
    return problem;
}

} // namespace

CharListProblem CharSelection::addList(std::string_view list) {
    std::vector<char32_t> more;
    CharListProblem problem;
    // A blank list is refused as Empty, with no item named.
    if (trimmed(list).empty()) {
        problem.fault = CharListFault::Empty;
        return problem;
    }
    std::int64_t pastBmp = 0;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view item = trimmed(list.substr(0, comma));
        const auto refuse = [&](CharListFault fault) {
            problem.fault = fault;
            problem.item = std::string(item);
            return problem;
        };
        // An empty item between commas or after a trailing comma, as in "65,", is refused.
        if (item.empty()) {
            return refuse(CharListFault::Empty);
        }
        // A range's dash cannot start an item: no code point is negative.
        const std::size_t dash = item.find('-', 1);
        const std::optional<std::uint32_t> first = codePoint(trimmed(item.substr(0, dash)));
        const std::optional<std::uint32_t> last =
            dash == std::string_view::npos ? first : codePoint(trimmed(item.substr(dash + 1)));
        if (!first || !last) {
            return refuse(CharListFault::NotANumber);
        }
        if (*last < *first) {
            return refuse(CharListFault::Backward);
        }
        if (*last > kLastCodePoint || isSurrogate(*first) || isSurrogate(*last)) {
            return refuse(CharListFault::NotACharacter);
        }
        // Only the part up to kLastSelectableChar is collected; the rest is only counted below.
        const char32_t bmpLast = std::min<char32_t>(*last, kLastSelectableChar);
        for (char32_t c = *first; c <= bmpLast; ++c) {
            // A range across the surrogates takes the characters on either side.
            if (!isSurrogate(c)) {
                more.push_back(c);
            }
        }
        if (*last > kLastSelectableChar) {
            const char32_t pastFirst = std::max<char32_t>(*first, kLastSelectableChar + 1);
            if (pastBmp == 0) {
                problem.item = std::string(item);
            }
            for (char32_t c = pastFirst; c <= *last && problem.characters.size() < kNamedAboveBmp; ++c) {
                problem.characters.push_back(c);
            }
            // The count runs across all items, so "0x1F600-0x1F602" adds 3, and problem.item keeps
            // the first item that went past.
            pastBmp += static_cast<std::int64_t>(*last - pastFirst) + 1;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        list.remove_prefix(comma + 1);
    }
    // Checked only after every item, so the count covers the whole list and none of it is added.
    if (pastBmp > 0) {
        problem.fault = CharListFault::AboveBmp;
        problem.count = pastBmp;
        return problem;
    }
    addChars(std::move(more));
    return {};
}

CharListProblem CharSelection::addText(std::string_view text) {
    std::vector<char32_t> more;
    std::size_t i = 0;
    // A byte-order mark starts the text; anywhere else U+FEFF is a character like any other.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        i = 3;
    }
    // The text's characters are at most 65,536 distinct ones plus a few past U+FFFF: marking them
    // keeps a long script from growing the list.
    std::vector<bool> seen(kLastSelectableChar + 1, false);
    std::vector<char32_t> past;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        char32_t c = byte;
        // The lead byte sets the length and keeps its payload bits: F0-F4 start four bytes, E0-EF
        // three, C2-DF two, and F5 and up or 80-C1 get length 0.
        if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4;
            c = byte & 0x07;
        } else if (byte >= 0xE0) {
            length = byte <= 0xEF ? 3 : 0;
            c = byte & 0x0F;
        } else if (byte >= 0xC2) {
            length = 2;
            c = byte & 0x1F;
        } else if (byte >= 0x80) {
            length = 0;
        }
        if (length == 0 || i + length > text.size()) {
            CharListProblem problem;
            problem.fault = CharListFault::NotUtf8;
            // count holds the byte offset of the sequence that failed.
            problem.count = static_cast<std::int64_t>(i);
            return problem;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
        // For example, E0 80 80 decodes to 0 in three bytes and is refused as overlong.
        if (length == 0 || overlong || isSurrogate(c) || c > kLastCodePoint) {
            CharListProblem problem;
            problem.fault = CharListFault::NotUtf8;
            problem.count = static_cast<std::int64_t>(i);
            return problem;
        }
        i += length;
        // Line breaks are never selected.
        if (c == '\r' || c == '\n') {
            continue;
        }
        if (c > kLastSelectableChar) {
            past.push_back(c);
        } else if (!seen[c]) {
            // seen drops repeats in one pass; the order of more does not matter because addChars
            // sorts.
            seen[c] = true;
            more.push_back(c);
        }
    }
    // Characters past the limit are deduplicated so the count is of distinct characters; text has
    // no item to name, so item is empty.
    std::sort(past.begin(), past.end());
    past.erase(std::unique(past.begin(), past.end()), past.end());
    if (CharListProblem problem = aboveBmp(past, std::string()); problem.refused()) {
        return problem;
    }
    addChars(std::move(more));
    return {};
}

// Nothing is refused: surrogates are skipped and everything else from first to last is added,
// including characters past kLastSelectableChar.
void CharSelection::addRange(char32_t first, char32_t last) {
    std::vector<char32_t> more;
    for (char32_t c = first; c <= last; ++c) {
        if (!isSurrogate(c)) {
            more.push_back(c);
        }
    }
    addChars(std::move(more));
}

void CharSelection::addChars(std::vector<char32_t> more) {
    // Sorting and removing duplicates after each append keeps chars_ sorted and unique, so adding
    // characters that are already selected changes nothing.
    chars_.insert(chars_.end(), more.begin(), more.end());
    std::sort(chars_.begin(), chars_.end());
    chars_.erase(std::unique(chars_.begin(), chars_.end()), chars_.end());
}

std::string codePointName(char32_t c) {
    char buffer[16];
    // At least four hex digits: 0x41 gives "U+0041" and 0x1F600 gives "U+1F600".
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

} // namespace trimconv
