/*
 * Gathers what a font job needs before its frames are made. chosenCharacters builds the character
 * list from --chars, a --chars-from text read within its bound, or the default range.
 * openFontGlyphs then reads the font, sets its size, checks the cell count and lays the glyphs out
 * into FontGlyphs. The first failing step stops the rest, leaving glyphs partly filled.
 */
#include "font_opening.h"

#include "bounded_input.h"
#include "cli_limits.h"

#include <QByteArray>

#include <algorithm>

namespace trimconv {

namespace {

// Only this many missing characters are named in the message, while count keeps the full number:
// with 5 missing, named holds the first and count is 5.
constexpr std::size_t kNamedCharacters = 1;

// The first few of `chars`, and how many there are.
void nameSome(const std::vector<char32_t>& chars, std::vector<char32_t>& named, std::int64_t& count) {
    named.assign(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(std::min(chars.size(), kNamedCharacters)));
    count = static_cast<std::int64_t>(chars.size());
}

} // namespace

Failure chosenCharacters(const FontRequest& request, std::FILE* in, std::vector<char32_t>& chars) {
    CharSelection selection;
    selection.addChars(request.chars);
    if (!request.charsFrom.isEmpty()) {
        QByteArray text;
        if (Failure unread =
                readBounded(request.charsFrom, in, InputBounds{kMaxCharsTextBytes, 0, BoundedInput::CharsText}, text);
            unread.failed()) {
            return unread;
        }
        if (CharListProblem problem = selection.addText(std::string_view(text.constData(), text.size()));
            problem.refused()) {
            return CharsTextFault{request.charsFrom, problem};
        }
    }
    // The default range depends on the charsGiven flag, not on chars being empty, so an explicitly
    // empty --chars gives no characters rather than 32-126.
    if (!request.charsGiven && request.charsFrom.isEmpty()) {
        selection.addRange(kDefaultFirstChar, kDefaultLastChar);
    }
    chars = selection.chars();
    return {};
}

Failure openFontGlyphs(const Job& job, const JobRef& ref, std::FILE* in, FontGlyphs& glyphs) {
    const FontRequest& request = job.request.font;
    std::vector<char32_t> chars;
    if (Failure failed = chosenCharacters(request, in, chars); failed.failed()) {
        return failed;
    }
    QByteArray bytes;
    if (Failure unread = readBounded(job.imagePath, in, InputBounds{kMaxFontBytes, 0, BoundedInput::Font}, bytes);
        unread.failed()) {
        return unread;
    }
    FontProblem problem;
    glyphs.font = FontFace::open(bytes.toStdString(), problem);
    // The font gets its own std::string copy, so the read bytes are freed at once.
    bytes = QByteArray();
    if (!glyphs.font) {
        return FontFailure{ref, problem};
    }
    // A size of zero or below asks for none; a font with no size or several fixed sizes then fails
    // with the sizes it offers.
    problem = glyphs.font->setSize(request.size > 0 ? std::optional<int>(request.size) : std::nullopt);
    if (problem.fault == FontFault::NeedsSize || problem.fault == FontFault::SeveralSizes) {
        return FontNeedsSize{ref, problem.sizes};
    }
    if (problem.failed()) {
        return FontFailure{ref, problem, request.size};
    }
    // Laying out renders every glyph: a selection whose cells (about the size squared each) would
    // pass the run's bound is refused before that work, not after it.
    const std::int64_t size = glyphs.font->size();
    // Worked in 64 bits: 95 characters at size 32 give 95 * 32 * 32 = 97280 cells, which are
    // compared with kMaxRunCells.
    if (const std::int64_t cells = static_cast<std::int64_t>(chars.size()) * size * size; cells > kMaxRunCells) {
        return TooManyCells{ref, cells};
    }
    // ColorMode 1 lays out grey coverage; any other value one-bit ink.
    glyphs.grey = job.request.settings.ColorMode == 1;
    problem = layGlyphs(*glyphs.font, chars, request.cell, glyphs.grey, glyphs.layout);
    if (problem.failed()) {
        return FontFailure{ref, problem};
    }
    const GlyphLayout& layout = glyphs.layout;
    // With missingBlank the absent characters stay as blank cells instead of failing.
    if (!layout.missing.empty() && !request.missingBlank) {
        GlyphsLeftOut fault{ref, GlyphsLeftOut::Why::Missing, {}, 0};
        nameSome(layout.missing, fault.named, fault.count);
        return fault;
    }
    return {};
}

} // namespace trimconv
