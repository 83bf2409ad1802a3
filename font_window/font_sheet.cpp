/*
 * Turns a font choice into a drawn glyph sheet. chosenChars gathers the characters; open then
 * reads and opens the font, sets its size and keeps the font, choice and characters. Two Drawing
 * slots share the work: current_ is shown, and other_ holds the other conversion's rendering, made
 * ahead, so redraw only swaps them. draw makes one rendering and refuses an oversized selection
 * before any layout, then missing, uncoded or too-wide glyphs in that order. Each failure comes
 * back as a FontSheetProblem whose fault says which fields carry the detail.
 */
#include "font_sheet.h"

#include <QFile>

#include <algorithm>
#include <cstddef>
#include <limits>

namespace trimconv {

namespace {

// The first of `chars` and how many there are, as the messages name them.
void nameSome(const std::vector<char32_t>& chars, FontSheetProblem& problem) {
    // named gets at most the first character, and stays empty when chars is empty, while count
    // keeps the total: five missing characters give one named and a count of 5.
    problem.named.assign(chars.begin(),
                         chars.begin() + std::min<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(chars.size())));
    problem.count = static_cast<std::int64_t>(chars.size());
}

// Wraps a font's own refusal; size stays 0 except where the refusal came from setting a size.
FontSheetProblem fontProblem(const FontProblem& font, int size = 0) {
    FontSheetProblem problem;
    problem.fault = FontSheetFault::Font;
    problem.font = font;
    problem.size = size;
    return problem;
}

} // namespace

bool readSmallFile(const QString& path, std::int64_t limit, std::string& bytes, QString& reason) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    // One byte past the limit tells a file at the limit from a larger one, whatever its size says.
    const QByteArray read = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return false;
    }
    // With a 64 MiB limit, a file of exactly 64 MiB reads limit bytes and passes, while a larger
    // one reads limit + 1 and is refused; the reason then gives only the limit in MiB (limit >>
    // 20, so 64), not the path.
    if (read.size() > limit) {
        reason = QStringLiteral("%1 MiB").arg(limit >> 20);
        return false;
    }
    bytes.assign(read.constData(), static_cast<std::size_t>(read.size()));
    return true;
}

std::vector<char32_t> chosenChars(const FontChoice& choice, FontSheetProblem& problem) {
    // Cleared first so that no earlier problem survives; open tests problem.failed() right after
    // this returns.
    problem = FontSheetProblem();
    CharSelection selection;
    const auto refused = [&problem](const CharListProblem& chars, CharsPlace where) {
        if (!chars.refused()) {
            return false;
        }
        problem.fault = FontSheetFault::Chars;
        problem.chars = chars;
        problem.where = where;
        return true;
    };
    // Sources are added in the order list, file, text, and the first refusal stops the rest and
    // records its place; a list that is only whitespace is skipped.
    if (const QString list = choice.chars.trimmed(); !list.isEmpty()) {
        if (refused(selection.addList(list.toStdString()), CharsPlace::List)) {
            return {};
        }
    }
    if (!choice.charsFile.isEmpty()) {
        std::string text;
        if (!readSmallFile(choice.charsFile, kMaxCharsFileBytes, text, problem.reason)) {
            problem.fault = FontSheetFault::CharsUnread;
            return {};
        }
        if (refused(selection.addText(text), CharsPlace::File)) {
            return {};
        }
    }
    if (!choice.charsText.isEmpty() && refused(selection.addText(choice.charsText.toStdString()), CharsPlace::Text)) {
        return {};
    }
    // Reached when every source is blank or adds nothing, for example all three fields empty.
    if (selection.empty()) {
        problem.fault = FontSheetFault::NoChars;
        return {};
    }
    return selection.chars();
}

std::unique_ptr<FontSheet> FontSheet::open(const FontChoice& choice, bool grey, FontSheetProblem& problem) {
    // Character problems come before any font read, so a bad list is reported even when the font
    // path is also bad.
    std::vector<char32_t> chars = chosenChars(choice, problem);
    if (problem.failed()) {
        return nullptr;
    }
    std::string bytes;
    if (!readSmallFile(choice.path, kMaxFontFileBytes, bytes, problem.reason)) {
        problem.fault = FontSheetFault::FontUnread;
        return nullptr;
    }
    FontProblem opened;
    std::unique_ptr<FontFace> font = FontFace::open(std::move(bytes), opened);
    if (!font) {
        problem = fontProblem(opened);
        return nullptr;
    }
    // A size of 0 or below means none was asked, so nullopt is passed. Needing a size, or having
    // several, becomes NeedsSize so the window can ask for one; any other refusal stays Font, with
    // choice.size kept for NoSuchSize.
    if (FontProblem sized = font->setSize(choice.size > 0 ? std::optional<int>(choice.size) : std::nullopt);
        sized.failed()) {
        problem = fontProblem(sized, choice.size);
        if (sized.fault == FontFault::NeedsSize || sized.fault == FontFault::SeveralSizes) {
            problem.fault = FontSheetFault::NeedsSize;
        }
        return nullptr;
    }
    std::unique_ptr<FontSheet> sheet(new FontSheet);
    sheet->choice_ = choice;
    sheet->font_ = std::move(font);
    sheet->chars_ = std::move(chars);
    // With both slots unmade, redraw draws into a local Drawing, moves it into other_ and swaps it
    // into current_.
    problem = sheet->redraw(grey);
    if (problem.failed()) {
        return nullptr;
    }
    // The other conversion's rendering too, so switching between MMP and TCP lays out nothing; it is
    // left for redraw to refuse when it cannot be made.
    if (Drawing other; !sheet->draw(!grey, other).failed()) {
        sheet->other_ = std::move(other);
    }
    return sheet;
}

FontSheetProblem FontSheet::draw(bool grey, Drawing& drawing) const {
    FontSheetProblem problem;
    // Laying out renders every glyph: a selection whose cells (about the size squared each) could not
    // make a sheet the view opens is refused before that work.
    const std::int64_t size = font_->size();
    // The estimate treats each glyph as size by size: for example, 1000 characters at size 64 make
    // 4,096,000 cells, refused if that passes kMaxSheetSide squared.
    if (const std::int64_t cells = static_cast<std::int64_t>(chars_.size()) * size * size;
        cells > std::int64_t{kMaxSheetSide} * kMaxSheetSide) {
        problem.fault = FontSheetFault::SheetTooLarge;
        const std::int64_t count = static_cast<std::int64_t>(chars_.size());
        // Columns are one gap pixel wider than the cell, with no gap after the last: with 3
        // characters of size 16 and kSheetColumns of 3 or more, the width is 3 × 17 − 1 = 50.
        const std::int64_t width = std::min<std::int64_t>(count, kSheetColumns) * (size + 1) - 1;
        const std::int64_t height = (count + kSheetColumns - 1) / kSheetColumns * (size + 1) - 1;
        // Clamped because the problem's fields are int while these sums are 64-bit.
        problem.width = static_cast<int>(std::min<std::int64_t>(width, std::numeric_limits<int>::max()));
        problem.height = static_cast<int>(std::min<std::int64_t>(height, std::numeric_limits<int>::max()));
        return problem;
    }
    GlyphLayout layout;
    if (FontProblem laid = layGlyphs(*font_, chars_, choice_.cell, grey, layout); laid.failed()) {
        return fontProblem(laid);
    }
    // Refused in the order the command line refuses them.
    if (!layout.missing.empty() && !choice_.missingBlank) {
        problem.fault = FontSheetFault::Missing;
        nameSome(layout.missing, problem);
        return problem;
    }
    // Built with an empty name and target 0 only to learn which characters lack a code or are too
    // wide; its text is not used here.
    const GlyphTables tables = glyphTables(layout, std::string(), choice_.codes, choice_.cell, 0);
    if (!tables.uncoded.empty()) {
        problem.fault = FontSheetFault::NoShiftJis;
        nameSome(tables.uncoded, problem);
        return problem;
    }
    if (!tables.tooWide.empty()) {
        problem.fault = FontSheetFault::TooWide;
        nameSome(tables.tooWide, problem);
        return problem;
    }
    const std::int64_t count = static_cast<std::int64_t>(layout.chars.size());
    // The column pitch is the widest glyph plus one gap pixel, so the real sheet can differ from
    // the size-squared estimate above.
    const std::int64_t place = *std::max_element(layout.widths.begin(), layout.widths.end());
    const std::int64_t width = std::min<std::int64_t>(count, kSheetColumns) * (place + 1) - 1;
    const std::int64_t height = (count + kSheetColumns - 1) / kSheetColumns * (layout.height + 1) - 1;
    if (width > kMaxSheetSide || height > kMaxSheetSide) {
        problem.fault = FontSheetFault::SheetTooLarge;
        problem.width = static_cast<int>(std::min<std::int64_t>(width, std::numeric_limits<int>::max()));
        problem.height = static_cast<int>(std::min<std::int64_t>(height, std::numeric_limits<int>::max()));
        return problem;
    }
    GlyphSheet sheet;
    if (FontProblem drawn = drawGlyphSheet(*font_, layout, grey, kSheetGapGrey, sheet); drawn.failed()) {
        return fontProblem(drawn);
    }
    // made = true marks the slot as ready for redraw to show or swap.
    drawing = {std::move(layout), std::move(sheet), grey, true};
    return problem;
}

FontSheetProblem FontSheet::redraw(bool grey) {
    // Nothing to do when the shown rendering already matches.
    if (current_.made && current_.grey == grey) {
        return {};
    }
    // other_ is reused when it matches. Otherwise it is drawn into a local, so a failure leaves
    // both slots as they were.
    if (!other_.made || other_.grey != grey) {
        Drawing drawing;
        if (FontSheetProblem problem = draw(grey, drawing); problem.failed()) {
            return problem;
        }
        other_ = std::move(drawing);
    }
    // The rendering that was shown moves to other_, so switching back costs no drawing.
    std::swap(current_, other_);
    return {};
}

QImage FontSheet::picture() const {
    const GlyphSheet& sheet = current_.sheet;
    // Each sheet pixel's grey value goes into red, green and blue alike.
    QImage image(sheet.width, sheet.height, QImage::Format_RGB32);
    for (int y = 0; y < sheet.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < sheet.width; ++x) {
            const int grey = sheet.grey(x, y);
            line[x] = qRgb(grey, grey, grey);
        }
    }
    return image;
}

std::string FontSheet::tables(const std::string& name, std::int16_t Target) const {
    // Taken from current_'s layout, so the tables follow the conversion being shown.
    return glyphTables(current_.layout, name, choice_.codes, choice_.cell, Target).text;
}

} // namespace trimconv
