/*
 * Turns the problem records of font loading, character lists and sheet building into translated
 * Japanese sentences. fontSheetReason is the entry point: it switches on the sheet fault, hands
 * font and character-list faults to fontReason and charListReason, and prefixes the latter with
 * where the characters came from. fontSheetMessage wraps that reason with the file path.
 * Characters are named by their code-point names and followed by a count of the rest. A None fault
 * gives an empty string in every switch.
 */
#include "font_messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace trimconv {

namespace {

// The words of this file, in the window's language.
class FontMessages {
    Q_DECLARE_TR_FUNCTIONS(trimconv::FontMessages)
};

// "U+4E00", or "U+4E00 ほか 3 文字" for more.
QString charactersText(const std::vector<char32_t>& named, std::int64_t count) {
    QStringList names;
    for (const char32_t c : named) {
        names << QString::fromStdString(codePointName(c));
    }
    const QString text = names.join(FontMessages::tr("、"));
    const std::int64_t more = count - static_cast<std::int64_t>(named.size());
    return more > 0 ? FontMessages::tr("%1 ほか %2 文字").arg(text).arg(more) : text;
}

QString sizesText(const std::vector<int>& sizes) {
    QStringList list;
    for (const int size : sizes) {
        list << QString::number(size);
    }
    return list.join(FontMessages::tr("、"));
}

QString fontReason(const FontProblem& problem, int size) {
    // Only the glyph faults use this name, but it is computed before the switch.
    const QString glyph = QString::fromStdString(codePointName(problem.character));
    switch (problem.fault) {
    case FontFault::None:
        break;
    case FontFault::NotAFont:
        return FontMessages::tr("フォントではありません（開けるのは TrueType、OpenType、BDF、PCF です）");
    case FontFault::Damaged:
        return FontMessages::tr("フォントが壊れているか、途中で切れています（FreeType のエラー %1）")
            .arg(problem.errorCode);
    case FontFault::OutOfMemory:
        // Shifting by 20 turns bytes into MiB: a budget of 67108864 bytes shows as 64.
        return FontMessages::tr("フォントに %1 MiB より多くのメモリが要ります").arg(kFontMemoryBudget >> 20);
    case FontFault::NoCharacters:
        return FontMessages::tr(
                   "フォントの文字が Unicode でも JIS X 0208 / 0201 でもありません（フォントの言う文字集合：%1）")
            .arg(QString::fromStdString(problem.registry));
    case FontFault::NeedsSize:
        return FontMessages::tr("アウトラインフォントです。大きさ（ピクセル）を選んでください");
    case FontFault::SeveralSizes:
        return FontMessages::tr("大きさがいくつかあるフォントです。大きさを選んでください：%1")
            .arg(sizesText(problem.sizes));
    case FontFault::NoSuchSize:
        // The available sizes are listed only when the problem carries them.
        return problem.sizes.empty() ? FontMessages::tr("フォントに %1 ピクセルの大きさはありません").arg(size)
                                     : FontMessages::tr("フォントに %1 ピクセルの大きさはありません。あるのは %2 です")
                                           .arg(size)
                                           .arg(sizesText(problem.sizes));
    case FontFault::GlyphDamaged:
        return FontMessages::tr("%1 のグリフを描けません（FreeType のエラー %2）").arg(glyph).arg(problem.errorCode);
    case FontFault::GlyphTooLarge:
        return FontMessages::tr("%1 のグリフが %2 ピクセルより大きいです").arg(glyph).arg(kMaxGlyphSide);
    }
    // Reached for None and for any fault value outside the enum.
    return {};
}

QString charListReason(const CharListProblem& problem) {
    const QString item = QString::fromStdString(problem.item);
    switch (problem.fault) {
    case CharListFault::None:
        break;
    case CharListFault::Empty:
        return FontMessages::tr("カンマの間に文字がありません");
    case CharListFault::NotANumber:
        return FontMessages::tr("「%1」を読めません（65、0x41、U+3042、32-126 のように書いてください）").arg(item);
    case CharListFault::Backward:
        return FontMessages::tr("範囲「%1」は終わりが始まりより前です").arg(item);
    case CharListFault::NotACharacter:
        return FontMessages::tr("「%1」は文字ではありません（サロゲートか、U+10FFFF より後）").arg(item);
    case CharListFault::AboveBmp:
        // A glyph's code is written in two bytes.
        return FontMessages::tr("U+FFFF より後の文字は 2 バイトのコードになりません：%1")
            .arg(charactersText(problem.characters, problem.count));
    case CharListFault::NotUtf8:
        // Here count holds the byte offset where UTF-8 decoding failed.
        return FontMessages::tr("%1 バイト目から先が UTF-8 のテキストではありません").arg(problem.count);
    }
    return {};
}

} // namespace

QString fontSheetReason(const FontSheetProblem& problem) {
    // Built once for the Missing, NoShiftJis and TooWide faults, which name their characters.
    const QString characters = charactersText(problem.named, problem.count);
    switch (problem.fault) {
    case FontSheetFault::None:
        break;
    case FontSheetFault::FontUnread:
        return FontMessages::tr("フォントのファイルを読めません（%1）").arg(problem.reason);
    case FontSheetFault::Font:
    // NeedsSize is worded from the font problem carried with it, and the chosen size is passed
    // along.
    case FontSheetFault::NeedsSize:
        return fontReason(problem.font, problem.size);
    case FontSheetFault::CharsUnread:
        return FontMessages::tr("文字のテキストファイルを読めません（%1）").arg(problem.reason);
    case FontSheetFault::Chars: {
        const QString reason = charListReason(problem.chars);
        switch (problem.where) {
        case CharsPlace::List:
            return FontMessages::tr("文字：%1").arg(reason);
        case CharsPlace::File:
            return FontMessages::tr("文字のテキストファイル：%1").arg(reason);
        case CharsPlace::Text:
            return FontMessages::tr("入力した文字：%1").arg(reason);
        }
        // A place outside the three known ones gives the reason with no prefix.
        return reason;
    }
    case FontSheetFault::NoChars:
        return FontMessages::tr("変換する文字がありません");
    case FontSheetFault::Missing:
        return FontMessages::tr(
                   "フォントに %1 のグリフがありません（「フォントにない文字」を「白いセルにする」と開けます）")
            .arg(characters);
    case FontSheetFault::NoShiftJis:
        return FontMessages::tr("Shift_JIS に %1 のコードがありません").arg(characters);
    case FontSheetFault::TooWide:
        return FontMessages::tr("%1 のグリフの幅が 255 ピクセルを超えます（幅の表は 1 文字 1 バイトです）")
            .arg(characters);
    case FontSheetFault::SheetTooLarge:
        return FontMessages::tr("グリフを並べると %1 × %2 ピクセルになります。並べられるのは %3 × %3 ピクセルまでです")
            .arg(problem.width)
            .arg(problem.height)
            .arg(kMaxSheetSide);
    }
    return {};
}

QString fontSheetMessage(const QString& path, const FontSheetProblem& problem) {
    // The path is shown with the platform's separators.
    return FontMessages::tr("フォントを開けませんでした：\n%1\n\n理由：%2")
        .arg(QDir::toNativeSeparators(path), fontSheetReason(problem));
}

} // namespace trimconv
