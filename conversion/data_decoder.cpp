#include "data_decoder.h"

#include "bit_planes.h"
#include "block_labels.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace trimconv {

namespace {

// A header size has at most this many digits: every such size is one the engine computes with.
constexpr std::size_t kMaxSizeDigits = 9;
static_assert(kMaxBlockSide >= 999'999'999, "every nine-digit size must be a block side");

DecodeError errorAt(std::int64_t line, DecodeErrorKind kind) {
    DecodeError error;
    error.line = line;
    error.kind = kind;
    return error;
}

[[noreturn]] void fail(std::int64_t line, DecodeErrorKind kind) {
    throw errorAt(line, kind);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isBlankLine(std::string_view line) {
    return std::all_of(line.begin(), line.end(), isBlank);
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// A line as it can stand in a one-line message: short, control characters made visible.
std::string quoted(std::string_view s) {
    constexpr std::size_t kShown = 40;
    std::string out = "\"";
    std::size_t n = std::min(s.size(), kShown);
    while (n < s.size() && n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0U) == 0x80U) {
        --n; // do not cut a UTF-8 sequence
    }
    for (const char c : s.substr(0, n)) {
        if (c == '\t') {
            out += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            out += '?';
        } else {
            out += c;
        }
    }
    return out + (n < s.size() ? "...\"" : "\"");
}

// Lines without their LF or CR LF, numbered from 1; one line can be handed back.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {
        if (startsWith(text_, "\xEF\xBB\xBF")) {
            pos_ = 3; // an editor's byte order mark
        }
    }
    bool next(std::string_view& line) {
        if (pos_ >= text_.size()) {
            return false;
        }
        previous_ = pos_;
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) {
            end = text_.size();
        }
        line = text_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        pos_ = end + 1;
        ++number_;
        return true;
    }
    void unget() {
        pos_ = previous_;
        --number_;
    }
    [[nodiscard]] std::int64_t number() const { return number_; }
    [[nodiscard]] std::size_t remaining() const { return pos_ < text_.size() ? text_.size() - pos_ : 0; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t previous_ = 0;
    std::int64_t number_ = 0;
};

// A data line is a directive followed by its values; `target` says whose directive it was.
bool dataLine(std::string_view line, std::string_view& values, std::int16_t& target) {
    // The directives as views, measured once: a text of a million blocks reads three million lines.
    static const auto directives = [] {
        std::array<std::string_view, kDialects.size()> views;
        for (std::size_t i = 0; i < kDialects.size(); ++i) {
            views[i] = kDialects[i].directive;
        }
        return views;
    }();
    const std::string_view rest = trimmed(line);
    for (std::size_t i = 0; i < kDialects.size(); ++i) {
        const std::string_view directive = directives[i];
        if (rest.size() > directive.size() && startsWith(rest, directive) && isBlank(rest[directive.size()])) {
            target = engineValue(kDialects[i].target);
            values = rest.substr(directive.size() + 1);
            return true;
        }
    }
    return false;
}

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
           });
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

[[noreturn]] void unreadableValue(std::string_view token, std::int16_t target, std::int64_t line) {
    DecodeError error = errorAt(line, DecodeErrorKind::UnreadableValue);
    error.text = quoted(token);
    error.target = deviceTarget(target);
    throw error;
}

// One value in the dialect's form ("0xHH", "0HHh"); its marks in any case, its digits as many as
// there are.
std::uint8_t parseValue(std::string_view token, std::int16_t target, std::int64_t line) {
    if (token.empty()) {
        fail(line, DecodeErrorKind::EmptyValue);
    }
    const Dialect& dialect = dialectOf(target);
    const std::string_view prefix = dialect.hexPrefix;
    const std::string_view suffix = dialect.hexSuffix;
    if (token.size() <= prefix.size() + suffix.size() || !sameLetters(token.substr(0, prefix.size()), prefix) ||
        !sameLetters(token.substr(token.size() - suffix.size()), suffix)) {
        unreadableValue(token, target, line);
    }
    const std::string_view digits = token.substr(prefix.size(), token.size() - prefix.size() - suffix.size());
    int value = 0;
    for (const char c : digits) {
        const int digit = hexValue(c);
        if (digit < 0) {
            unreadableValue(token, target, line);
        }
        value = std::min(value * 16 + digit, 4096);
    }
    if (value > 255) {
        DecodeError error = errorAt(line, DecodeErrorKind::ValueOutOfRange);
        error.text = quoted(token);
        throw error;
    }
    return static_cast<std::uint8_t>(value);
}

// The value exactly as the run writes it in `dialect` ("0xHH", "0HHh"), at `p` with four characters
// readable; -1 when it is written any other way.
// The dialect's value form, looked up once for a line rather than for every value.
struct ValueForm {
    explicit ValueForm(const Dialect& dialect)
        : prefix(dialect.hexPrefix), suffix(dialect.hexSuffix), leadingZero(dialect.leadingZero),
          digitsAt(prefix.size() + (leadingZero ? 1 : 0)), length(writtenValueLength(dialect)) {}
    std::string_view prefix;
    std::string_view suffix;
    bool leadingZero;
    std::size_t digitsAt; // where the two digits start
    std::size_t length;   // of a written value
};

// The value form of the dialect of engine value `target`, made once for each dialect.
const ValueForm& valueForm(std::int16_t target) {
    static const auto forms = [] {
        std::vector<ValueForm> made;
        for (const Dialect& dialect : kDialects) {
            made.emplace_back(dialect);
        }
        return made;
    }();
    const Dialect& dialect = dialectOf(target);
    return forms[static_cast<std::size_t>(&dialect - kDialects.data())];
}

// Whether `marks` (a prefix or suffix of a character or two) stands at `p`; compared by hand, since
// a call to compare memory would cost more than the value takes to read.
bool marksAt(const char* p, std::string_view marks) {
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (p[i] != marks[i]) {
            return false;
        }
    }
    return true;
}

int writtenValue(const char* p, const ValueForm& form) {
    if (!marksAt(p, form.prefix) || (form.leadingZero && p[form.prefix.size()] != '0') ||
        !marksAt(p + form.digitsAt + 2, form.suffix)) {
        return -1;
    }
    const int high = hexValue(p[form.digitsAt]);
    const int low = hexValue(p[form.digitsAt + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Hands the comma-separated values of one data line to `take`; returns how many it held.
template <typename Take>
std::size_t readValues(std::string_view list, std::int16_t target, std::int64_t line, Take&& take) {
    const ValueForm& form = valueForm(target);
    std::size_t count = 0;
    std::size_t pos = 0;
    for (;;) {
        // Text as the run writes it takes the first path; anything else is read with more care.
        const std::size_t end = pos + form.length;
        int value = -1;
        std::size_t comma = std::string_view::npos;
        if (end <= list.size() && (end == list.size() || list[end] == ',')) {
            value = writtenValue(list.data() + pos, form);
            comma = end == list.size() ? std::string_view::npos : end;
        }
        if (value >= 0) {
            take(static_cast<std::uint8_t>(value));
        } else {
            comma = list.find(',', pos);
            take(parseValue(trimmed(list.substr(pos, comma - pos)), target, line));
        }
        ++count;
        if (comma == std::string_view::npos) {
            return count;
        }
        pos = comma + 1;
    }
}

// "Name_w<TAB>equ<TAB> 10": the decimal after the directive.
std::int64_t equValue(std::string_view line, const std::string& name, const Dialect& dialect, SizeSide side,
                      std::int64_t number) {
    const std::string symbol = name + dialect.sizeSymbols[side == SizeSide::Width ? 0 : 1];
    const auto sizeFault = [number, side](DecodeErrorKind kind) {
        DecodeError error = errorAt(number, kind);
        error.side = side;
        return error;
    };
    const auto expected = [&] {
        DecodeError error = sizeFault(DecodeErrorKind::SizeLineMissing);
        error.expected = quoted(symbol + "\tequ\t N");
        throw error;
    };
    const auto digitsFault = [&sizeFault](DecodeErrorKind kind, std::string_view digits) {
        DecodeError error = sizeFault(kind);
        error.text = quoted(digits);
        return error;
    };
    if (!startsWith(line, symbol)) {
        expected();
    }
    std::string_view rest = line.substr(symbol.size());
    if (rest.empty() || !isBlank(rest.front())) {
        expected();
    }
    rest = trimmed(rest);
    if (!startsWith(rest, "equ") || rest.size() < 4 || !isBlank(rest[3])) {
        expected();
    }
    const std::string_view digits = trimmed(rest.substr(3));
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        throw digitsFault(DecodeErrorKind::SizeNotDecimal, digits);
    }
    if (digits.size() > kMaxSizeDigits) {
        throw digitsFault(DecodeErrorKind::SizeTooLarge, digits);
    }
    const std::int64_t value = std::stoll(std::string(digits));
    if (value == 0) {
        throw sizeFault(DecodeErrorKind::SizeZero);
    }
    return value;
}

// The first dialect whose header has `form`.
const Dialect* dialectWithHeader(SizeHeader form) {
    for (const Dialect& dialect : kDialects) {
        if (dialect.header == form) {
            return &dialect;
        }
    }
    return nullptr;
}

// The size line a ValuesAfterLabel header expects, as a message shows it: "\t.byte\t0xWW,0xHH".
std::string sizeLineForm(const Dialect& dialect) {
    const auto value = [&dialect](const char* digits) {
        return std::string(dialect.hexPrefix) + (dialect.leadingZero ? "0" : "") + digits + dialect.hexSuffix;
    };
    return std::string("\t") + dialect.directive + "\t" + value("WW") + "," + value("HH");
}

// Which blocks a read keeps the levels of; the others are only checked.
using Keep = std::function<bool(const std::string& label)>;

DataBlock readBlock(Lines& lines, std::string_view first, const Keep& keep) {
    DataBlock block;
    block.firstLine = lines.number();
    std::string_view list;
    std::int16_t lineTarget = 0;
    const bool labelLine = !first.empty() && first.back() == ':'; // no value ends with a colon
    if (!labelLine && dataLine(first, list, lineTarget)) {
        fail(lines.number(), DecodeErrorKind::DataBeforeLabel);
    }
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t sizeLine = 0;
    std::string_view line;
    const Dialect* valuesAfterLabel = dialectWithHeader(SizeHeader::ValuesAfterLabel);
    const Dialect* equBeforeLabel = dialectWithHeader(SizeHeader::EquBeforeLabel);
    if (labelLine && valuesAfterLabel != nullptr) {
        block.label = std::string(first.substr(0, first.size() - 1));
        if (!lines.next(line)) {
            fail(lines.number(), DecodeErrorKind::EndsAfterLabel);
        }
        sizeLine = lines.number();
        // The size line's directive says the dialect, among those whose header this is.
        if (!dataLine(line, list, lineTarget) || dialectOf(lineTarget).header != SizeHeader::ValuesAfterLabel) {
            DecodeError error = errorAt(sizeLine, DecodeErrorKind::SizeLineExpected);
            error.expected = quoted(sizeLineForm(*valuesAfterLabel));
            throw error;
        }
        block.Target = lineTarget;
        std::uint8_t size[2] = {};
        std::size_t count = 0;
        readValues(list, block.Target, sizeLine, [&size, &count](std::uint8_t value) {
            if (count < 2) {
                size[count] = value;
            }
            ++count;
        });
        if (count != 2) {
            DecodeError error = errorAt(sizeLine, DecodeErrorKind::SizeLineCount);
            error.found = static_cast<std::int64_t>(count);
            throw error;
        }
        width = size[0] + 1;
        height = size[1] + 1;
    } else if (equBeforeLabel != nullptr && first.size() > 8 && startsWith(first, "external") && isBlank(first[8])) {
        block.Target = engineValue(equBeforeLabel->target);
        const std::size_t comment = first.rfind("\t; Xsize =");
        if (comment == std::string_view::npos || comment < 9) {
            DecodeError error = errorAt(lines.number(), DecodeErrorKind::UnreadableHeader);
            error.text = quoted(first);
            error.expected = quoted("external\tName\t; Xsize = W  Ysize = H");
            throw error;
        }
        block.label = std::string(first.substr(9, comment - 9));
        const auto nextHeaderLine = [&lines, &line] {
            if (!lines.next(line)) {
                fail(lines.number(), DecodeErrorKind::EndsInHeader);
            }
            return lines.number();
        };
        sizeLine = nextHeaderLine();
        width = equValue(line, block.label, *equBeforeLabel, SizeSide::Width, sizeLine);
        const std::int64_t heightLine = nextHeaderLine();
        height = equValue(line, block.label, *equBeforeLabel, SizeSide::Height, heightLine);
        const std::int64_t labelLine = nextHeaderLine();
        if (line != block.label + ":") {
            DecodeError error = errorAt(labelLine, DecodeErrorKind::LabelLineExpected);
            error.expected = quoted(block.label + ":");
            throw error;
        }
    } else {
        DecodeError error = errorAt(lines.number(), DecodeErrorKind::UnreadableLine);
        error.text = quoted(first);
        throw error;
    }

    const BlockSize size = blockSize(width, height, 0);
    const auto bytes = static_cast<std::size_t>(size.bytesPerPlane);
    const bool kept = keep(block.label);
    // A block that is only checked keeps no values, only their count.
    std::vector<std::uint8_t> values;
    if (kept) {
        values.reserve(std::min(2 * bytes, lines.remaining() / 4 + 1));
    }
    std::size_t count = 0;
    std::int64_t lastDataLine = sizeLine;
    std::int64_t overflowLine = 0;
    while (lines.next(line)) {
        if (isBlankLine(line)) {
            continue;
        }
        if (line.back() == ':' || !dataLine(line, list, lineTarget)) {
            lines.unget(); // the next block's header
            break;
        }
        if (lineTarget != block.Target) {
            DecodeError error = errorAt(lines.number(), DecodeErrorKind::OtherTargetLine);
            error.target = deviceTarget(block.Target);
            error.lineTarget = deviceTarget(lineTarget);
            throw error;
        }
        count += kept ? readValues(list, block.Target, lines.number(),
                                   [&values](std::uint8_t value) { values.push_back(value); })
                      : readValues(list, block.Target, lines.number(), [](std::uint8_t) {});
        lastDataLine = lines.number();
        if (overflowLine == 0 && count > 2 * bytes) {
            overflowLine = lastDataLine;
        }
    }

    const auto countFault = [&](std::int64_t at, DecodeErrorKind kind) {
        DecodeError error = errorAt(at, kind);
        error.found = static_cast<std::int64_t>(count);
        error.cells = {width, height, static_cast<std::int64_t>(bytes), 2 * static_cast<std::int64_t>(bytes)};
        return error;
    };
    if (count == bytes) {
        block.ColorMode = 0;
    } else if (count == 2 * bytes) {
        block.ColorMode = 1;
    } else if (dialectOf(block.Target).headerSideLimit > 0 && count > bytes) {
        throw countFault(sizeLine, DecodeErrorKind::SizeWrapped);
    } else if (count > 2 * bytes) {
        throw countFault(overflowLine, DecodeErrorKind::TooManyValues);
    } else {
        throw countFault(lastDataLine, DecodeErrorKind::TooFewValues);
    }

    if (!kept) {
        return block;
    }
    Planes planes;
    planes.width = width;
    planes.height = height;
    if (block.ColorMode == 1) {
        planes.plane1.assign(values.begin() + static_cast<std::ptrdiff_t>(bytes), values.end());
        values.resize(bytes);
    }
    planes.plane0 = std::move(values);
    block.image = levelsOfPlanes(planes, block.ColorMode);
    return block;
}

} // namespace

namespace {

// Passes over the data lines of a table, up to the next block's header.
void skipTable(Lines& lines) {
    std::string_view line;
    std::string_view list;
    std::int16_t lineTarget = 0;
    while (lines.next(line)) {
        if (isBlankLine(line)) {
            continue;
        }
        if (line.back() == ':' || !dataLine(line, list, lineTarget)) {
            lines.unget();
            return;
        }
    }
}

// Reads every block of `text`, keeping those `keep` asks for; `seen` hears of every block read.
std::optional<DecodeError> readText(std::string_view text, const Keep& keep,
                                    const std::function<void(DataBlock&&)>& seen) {
    try {
        Lines lines(text);
        std::string_view line;
        bool any = false;
        // The glyph blocks of a font (NAME_k, each maybe with its mask) are followed by its tables,
        // NAME_codes and NAME_widths: values a program indexes, not pictures, so they are passed over.
        std::string glyphsOf;
        bool afterGlyphs = false;
        while (lines.next(line)) {
            if (isBlankLine(line)) {
                continue;
            }
            if (afterGlyphs && line.back() == ':' && isGlyphTableOf(line.substr(0, line.size() - 1), glyphsOf)) {
                skipTable(lines);
                continue;
            }
            DataBlock block = readBlock(lines, line, keep);
            const std::string_view owner = maskOwnerLabel(block.label).value_or(std::string_view(block.label));
            const std::optional<FrameOfLabel> frame = readFrameLabel(owner);
            afterGlyphs = frame.has_value();
            if (frame) {
                glyphsOf = std::string(frame->name);
            }
            seen(std::move(block));
            any = true;
        }
        if (!any) {
            fail(std::max<std::int64_t>(lines.number(), 1), DecodeErrorKind::NoBlock);
        }
    } catch (DecodeError& e) {
        return std::move(e);
    }
    return std::nullopt;
}

// Where the symbols of the block a read looks for are defined: the first two blocks of each, so a
// symbol defined twice is found without keeping every label of a text of a million blocks.
class SymbolWatch {
public:
    // Watches every symbol a block labelled `label` may define, in any dialect.
    void watchLabel(const std::string& label) {
        for (const Dialect& dialect : kDialects) {
            for (std::string& symbol : blockSymbols(label, dialect)) {
                watch(std::move(symbol));
            }
        }
    }
    // Watches the symbols `block` defines in its own dialect.
    void watchBlock(const DataBlock& block) {
        for (std::string& symbol : blockSymbols(block.label, dialectOf(block.Target))) {
            watch(std::move(symbol));
        }
    }
    [[nodiscard]] bool watching() const { return !places_.empty(); }

    // Notes the watched symbols `block` defines.
    void see(const DataBlock& block) {
        // Every symbol of a block starts with its label: most blocks are passed over at once, most of
        // them on the label's last character.
        const std::string_view label = block.label;
        const bool mayDefine = std::any_of(places_.begin(), places_.end(), [label](const Places& places) {
            const std::string_view symbol = places.symbol;
            return symbol.size() >= label.size() && (label.empty() || symbol[label.size() - 1] == label.back()) &&
                   symbol.substr(0, label.size()) == label;
        });
        if (!mayDefine) {
            return;
        }
        const std::vector<std::string> symbols = blockSymbols(block.label, dialectOf(block.Target));
        for (Places& places : places_) {
            if (places.seen < 2 && std::find(symbols.begin(), symbols.end(), places.symbol) != symbols.end()) {
                places.lines[places.seen++] = block.firstLine;
            }
        }
    }

    // The first symbol of `block` that two blocks define.
    [[nodiscard]] std::optional<SymbolTwice> twice(const DataBlock& block) const {
        for (const std::string& symbol : blockSymbols(block.label, dialectOf(block.Target))) {
            for (const Places& places : places_) {
                if (places.seen >= 2 && places.symbol == symbol) {
                    return SymbolTwice{places.symbol, places.lines[0], places.lines[1]};
                }
            }
        }
        return std::nullopt;
    }

private:
    struct Places {
        std::string symbol;
        std::int64_t lines[2] = {0, 0};
        std::size_t seen = 0;
    };

    void watch(std::string symbol) {
        const bool known = std::any_of(places_.begin(), places_.end(),
                                       [&symbol](const Places& places) { return places.symbol == symbol; });
        if (!known) {
            places_.push_back({std::move(symbol)});
        }
    }

    std::vector<Places> places_;
};

} // namespace

DecodedData decodeData(std::string_view text) {
    DecodedData result;
    result.fault = readText(
        text, [](const std::string&) { return true; },
        [&result](DataBlock&& block) { result.blocks.push_back(std::move(block)); });
    if (result.fault) {
        result.blocks.clear();
    }
    return result;
}

DecodedBlock decodeBlock(std::string_view text, const std::optional<std::string>& label) {
    // Only the block asked for is decoded; the others are checked and give their labels.
    constexpr std::size_t kNamed = 8; // enough to spot a typing slip, short enough for one line
    DecodedBlock result;
    std::vector<std::string> labels;
    std::int64_t blocks = 0;
    const Keep keep = [&result, &label](const std::string& blockLabel) {
        return !result.block && (!label || blockLabel == *label);
    };
    // The symbols of the block read, wherever else they are defined: before it, too, when its label
    // is known from the start.
    SymbolWatch watch;
    if (label) {
        watch.watchLabel(*label);
    }
    result.fault = readText(text, keep, [&](DataBlock&& block) {
        if (labels.size() < kNamed) {
            labels.push_back(quoted(block.label));
        }
        ++blocks;
        if (!watch.watching()) {
            watch.watchBlock(block);
        }
        watch.see(block);
        if (!result.block && (!label || block.label == *label)) {
            result.block = std::move(block);
        }
    });
    if (result.fault) {
        result.block.reset();
        return result;
    }
    if (result.block) {
        result.twice = watch.twice(*result.block);
    }
    if (!result.block) {
        DecodeError error = errorAt(0, DecodeErrorKind::NoSuchLabel);
        error.text = quoted(*label);
        error.labels = std::move(labels);
        error.moreLabels = blocks - static_cast<std::int64_t>(error.labels.size());
        result.fault = std::move(error);
    }
    return result;
}

} // namespace trimconv
