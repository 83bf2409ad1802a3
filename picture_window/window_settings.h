#pragma once

#include "font_choice.h"
#include "frame_grid.h"
#include "mask.h"
#include "preparation.h"
#include "window_language.h"

#include <QRect>
#include <QString>

#include <cstdint>

namespace trimconv {

// The main window's choices the next run starts with.
struct RememberedChoices {
    std::int16_t ColorMode = 0; // 0 MMP, 1 TCP
    std::int16_t Target = 0;    // 0 Ruputer, 1 C-Bit
    QString labelName;
};

// The "調整" panel: whether the preparation is used, and its values, kept while it is not.
struct RememberedAdjustment {
    bool inUse = false;
    Preparation preparation;
};

// What the window program remembers between runs: every key, default and fallback is here.
namespace WindowSettings {

// `defaultName` is the label name before anything was remembered. An option that is neither 0
// nor 1 (an edited or damaged file) falls back to 0.
[[nodiscard]] RememberedChoices choices(const QString& defaultName);
void rememberChoices(const RememberedChoices& choices);

// The folder of the image opened last, in this run or an earlier one; empty before the first or
// when the folder is gone.
[[nodiscard]] QString imageFolder();
void rememberImageFolder(const QString& imagePath);

// The image dialog's filter last chosen ("すべて (*.*)" after opening a PNG through it); empty
// before the first.
[[nodiscard]] QString imageFilter();
void rememberImageFilter(const QString& filter);

// The mask block written after each block; a word the command line does not take is none.
[[nodiscard]] MaskPolarity mask();
void rememberMask(MaskPolarity polarity);

// "コマに分ける…": the last frame size, gap, order and count; values out of range fall back to
// their defaults (no size, no gap, rows, all).
[[nodiscard]] FrameGrid frameGrid();
void rememberFrameGrid(const FrameGrid& grid);

// "フォントを開く…": the last font and choices; the command line's defaults before the first, and
// for a word it does not take.
[[nodiscard]] FontChoice fontChoice();
void rememberFontChoice(const FontChoice& choice);
// The text the preview sets in a font's glyphs; empty before the first.
[[nodiscard]] QString fontSample();
void rememberFontSample(const QString& text);

// How long the preview shows each frame of a sheet, in milliseconds; 100 before the first choice.
[[nodiscard]] int frameDelay();
void rememberFrameDelay(int milliseconds);

// Whether the preview window was open when the main window last closed.
[[nodiscard]] bool previewOpen();
void rememberPreviewOpen(bool open);

// A value that is not one of the words the command line takes falls back to its default.
[[nodiscard]] RememberedAdjustment adjustment();
void rememberAdjustment(const RememberedAdjustment& adjustment);

// Whether the preview shows its "調整" panel beside the picture or keeps it folded away; shown
// before the first choice.
[[nodiscard]] bool previewAdjustmentShown();
void rememberPreviewAdjustmentShown(bool shown);

// Where the preview was and how large when it was last hidden floating; invalid before the first.
[[nodiscard]] QRect previewGeometry();
void rememberPreviewGeometry(const QRect& geometry);

// Whether the preview was floating, rather than docked in the main window, when it last hid.
[[nodiscard]] bool previewFloating();
void rememberPreviewFloating(bool floating);

// "言語 / Language": the desktop's language before the first choice, and for a word it does not know.
[[nodiscard]] LanguageChoice language();
void rememberLanguage(LanguageChoice choice);

} // namespace WindowSettings

} // namespace trimconv
