/*
 * Stores the window's choices between runs in QSettings, and reads them back with range or word
 * checks. Each getter opens its own store, reads one key or a group of keys with a default, and
 * replaces a missing or unusable value with a fallback. Each remember function writes the same
 * keys. Enumerations are stored as the command line's words, and the reading side matches or
 * parses those same words.
 */
#include "window_settings.h"

#include "preview_window.h"

#include <QFileInfo>
#include <QSettings>

#include <string>
#include <string_view>

namespace trimconv::WindowSettings {

namespace {

// Every reader and writer opens a QSettings under the same organization and application name, so
// they all share one store. QSettings objects for the same location in one process see each
// other's writes.
QSettings store() {
    const QString owner = QStringLiteral("trimconv");
    return QSettings(owner, owner);
}

// The keys are grouped by section prefix. Renaming a key makes the next run read its default,
// losing what earlier runs remembered.
const QString kImageFolderKey = QStringLiteral("main/imageFolder");
const QString kTargetKey = QStringLiteral("main/target");
const QString kColorModeKey = QStringLiteral("main/colorMode");
const QString kLabelNameKey = QStringLiteral("main/labelName");
const QString kImageFilterKey = QStringLiteral("main/imageFilter");
const QString kMaskKey = QStringLiteral("main/mask");
const QString kFrameWidthKey = QStringLiteral("frames/width");
const QString kFrameHeightKey = QStringLiteral("frames/height");
const QString kFrameGapXKey = QStringLiteral("frames/gapX");
const QString kFrameGapYKey = QStringLiteral("frames/gapY");
const QString kFrameOrderKey = QStringLiteral("frames/order");
const QString kFrameCountKey = QStringLiteral("frames/count");
const QString kFontPathKey = QStringLiteral("font/path");
const QString kFontSizeKey = QStringLiteral("font/size");
const QString kFontCharsKey = QStringLiteral("font/chars");
const QString kFontCharsFileKey = QStringLiteral("font/charsFrom");
const QString kFontCharsTextKey = QStringLiteral("font/charsText");
const QString kFontCellKey = QStringLiteral("font/cell");
const QString kFontCodesKey = QStringLiteral("font/codes");
const QString kFontMissingKey = QStringLiteral("font/missing");
const QString kFontSampleKey = QStringLiteral("font/sample");
const QString kFrameDelayKey = QStringLiteral("preview/frameDelay");
const QString kPreviewOpenKey = QStringLiteral("preview/open");
const QString kAdjustInUseKey = QStringLiteral("adjustment/inUse");
const QString kToneKey = QStringLiteral("adjustment/tone");
const QString kDitherKey = QStringLiteral("adjustment/dither");
const QString kInvertKey = QStringLiteral("adjustment/invert");
const QString kTransparentKey = QStringLiteral("adjustment/transparent");

// The words are the command line's, so a settings file reads like a command.
template <typename Value, typename Parse>
Value rememberedWord(const QSettings& settings, const QString& key, Value fallback, Parse parse) {
    // A missing key or a non-string value reaches parse as whatever text QVariant gives for it.
    const std::string word = settings.value(key).toString().toStdString();
    // Any word that parse rejects (an empty optional) yields the caller's fallback, usually the
    // field's current default.
    return parse(word).value_or(fallback);
}

const QString kPreviewGeometryKey = QStringLiteral("preview/geometry");
const QString kPreviewFloatingKey = QStringLiteral("preview/floating");
const QString kPreviewAdjustmentShownKey = QStringLiteral("preview/adjustmentShown");
const QString kLanguageKey = QStringLiteral("window/language");

QString word(std::string_view name) {
    // The size is passed explicitly because a string_view need not end in a null character.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

std::int16_t rememberedOption(const QSettings& settings, const QString& key) {
    // Only a stored 1 counts: a missing key, 2, or text that does not convert to an int all give
    // 0.
    return settings.value(key, 0).toInt() == 1 ? 1 : 0;
}

} // namespace

RememberedChoices choices(const QString& defaultName) {
    const QSettings settings = store();
    RememberedChoices remembered;
    remembered.ColorMode = rememberedOption(settings, kColorModeKey);
    remembered.Target = rememberedOption(settings, kTargetKey);
    // The default applies only when the key is absent, so a label name remembered as empty stays
    // empty.
    remembered.labelName = settings.value(kLabelNameKey, defaultName).toString();
    return remembered;
}

void rememberChoices(const RememberedChoices& choices) {
    QSettings settings = store();
    settings.setValue(kColorModeKey, static_cast<int>(choices.ColorMode));
    settings.setValue(kTargetKey, static_cast<int>(choices.Target));
    settings.setValue(kLabelNameKey, choices.labelName);
}

FontChoice fontChoice() {
    const QSettings settings = store();
    FontChoice choice;
    choice.path = settings.value(kFontPathKey).toString();
    const int size = settings.value(kFontSizeKey, 0).toInt();
    // A size outside 0 to kMaxFontSize falls back to 0: for example, -5 or kMaxFontSize + 1 both
    // read as 0.
    choice.size = size >= 0 && size <= kMaxFontSize ? size : 0;
    // The fallback is the default FontChoice's own chars, so a first run keeps that default.
    choice.chars = settings.value(kFontCharsKey, choice.chars).toString();
    choice.charsFile = settings.value(kFontCharsFileKey).toString();
    choice.charsText = settings.value(kFontCharsTextKey).toString();
    // The command line's words for the three choices.
    choice.cell = settings.value(kFontCellKey).toString() == QStringLiteral("proportional") ? CellWidth::Proportional
                                                                                            : CellWidth::Fixed;
    choice.codes = settings.value(kFontCodesKey).toString() == QStringLiteral("shift-jis") ? GlyphCodes::ShiftJis
                                                                                           : GlyphCodes::Unicode;
    // Only the exact word "blank" gives true. Anything else, including a missing key, gives false.
    choice.missingBlank = settings.value(kFontMissingKey).toString() == QStringLiteral("blank");
    return choice;
}

void rememberFontChoice(const FontChoice& choice) {
    QSettings settings = store();
    settings.setValue(kFontPathKey, choice.path);
    settings.setValue(kFontSizeKey, choice.size);
    settings.setValue(kFontCharsKey, choice.chars);
    settings.setValue(kFontCharsFileKey, choice.charsFile);
    settings.setValue(kFontCharsTextKey, choice.charsText);
    // The writer always stores one of two words, and the reader matches only the first, so
    // "fixed", "unicode" and "error" read back through the fallback branch to the same choices.
    settings.setValue(kFontCellKey, choice.cell == CellWidth::Proportional ? QStringLiteral("proportional")
                                                                           : QStringLiteral("fixed"));
    settings.setValue(kFontCodesKey,
                      choice.codes == GlyphCodes::ShiftJis ? QStringLiteral("shift-jis") : QStringLiteral("unicode"));
    settings.setValue(kFontMissingKey, choice.missingBlank ? QStringLiteral("blank") : QStringLiteral("error"));
}

QString fontSample() {
    return store().value(kFontSampleKey).toString();
}

void rememberFontSample(const QString& text) {
    store().setValue(kFontSampleKey, text);
}

QString imageFolder() {
    const QString folder = store().value(kImageFolderKey).toString();
    // A folder removed since it was remembered reads as empty, so the dialog does not start in a
    // missing place.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void rememberImageFolder(const QString& imagePath) {
    // The folder holding the file is stored, not the file itself.
    store().setValue(kImageFolderKey, QFileInfo(imagePath).absolutePath());
}

QString imageFilter() {
    return store().value(kImageFilterKey).toString();
}

void rememberImageFilter(const QString& filter) {
    store().setValue(kImageFilterKey, filter);
}

FrameGrid frameGrid() {
    const QSettings settings = store();
    const auto number = [&settings](const QString& key) {
        // Text that is not a number converts to 0, and a negative count is clamped to 0. For
        // example, -3 for the width reads as 0, meaning no size.
        const qlonglong value = settings.value(key, 0).toLongLong();
        return value >= 0 ? static_cast<std::int64_t>(value) : 0;
    };
    FrameGrid grid;
    grid.width = number(kFrameWidthKey);
    grid.height = number(kFrameHeightKey);
    grid.gapX = number(kFrameGapXKey);
    grid.gapY = number(kFrameGapYKey);
    grid.count = number(kFrameCountKey);
    // The command line's words.
    grid.order =
        settings.value(kFrameOrderKey).toString() == QStringLiteral("columns") ? FrameOrder::Columns : FrameOrder::Rows;
    return grid;
}

void rememberFrameGrid(const FrameGrid& grid) {
    QSettings settings = store();
    settings.setValue(kFrameWidthKey, static_cast<qlonglong>(grid.width));
    settings.setValue(kFrameHeightKey, static_cast<qlonglong>(grid.height));
    settings.setValue(kFrameGapXKey, static_cast<qlonglong>(grid.gapX));
    settings.setValue(kFrameGapYKey, static_cast<qlonglong>(grid.gapY));
    settings.setValue(kFrameOrderKey,
                      grid.order == FrameOrder::Columns ? QStringLiteral("columns") : QStringLiteral("rows"));
    settings.setValue(kFrameCountKey, static_cast<qlonglong>(grid.count));
}

int frameDelay() {
    const int delay = store().value(kFrameDelayKey, kDefaultFrameDelay).toInt();
    // The stored delay is checked when read, not when written: a value below kShortestFrameDelay
    // or above kLongestFrameDelay reads as kDefaultFrameDelay.
    return delay >= kShortestFrameDelay && delay <= kLongestFrameDelay ? delay : kDefaultFrameDelay;
}

void rememberFrameDelay(int milliseconds) {
    // No range check is made here; frameDelay filters the value on the next read.
    store().setValue(kFrameDelayKey, milliseconds);
}

bool previewOpen() {
    return store().value(kPreviewOpenKey, false).toBool();
}

void rememberPreviewOpen(bool open) {
    store().setValue(kPreviewOpenKey, open);
}

RememberedAdjustment adjustment() {
    const QSettings settings = store();
    RememberedAdjustment remembered;
    // p starts with Preparation's defaults, and each of those is passed as the fallback, so an
    // unparseable word leaves that one field at its default.
    Preparation& p = remembered.preparation;
    remembered.inUse = settings.value(kAdjustInUseKey, false).toBool();
    p.tone = rememberedWord(settings, kToneKey, p.tone, parseTone);
    p.dither = rememberedWord(settings, kDitherKey, p.dither, parseDither);
    p.invert = settings.value(kInvertKey, false).toBool();
    p.transparent = rememberedWord(settings, kTransparentKey, p.transparent, parseBackdrop);
    return remembered;
}

void rememberAdjustment(const RememberedAdjustment& adjustment) {
    QSettings settings = store();
    const Preparation& p = adjustment.preparation;
    settings.setValue(kAdjustInUseKey, adjustment.inUse);
    // The words come from the same name functions whose output the parse functions read back in
    // adjustment.
    settings.setValue(kToneKey, word(toneName(p.tone)));
    settings.setValue(kDitherKey, word(ditherName(p.dither)));
    settings.setValue(kInvertKey, p.invert);
    settings.setValue(kTransparentKey, word(backdropName(p.transparent)));
}

MaskPolarity mask() {
    // A missing or unknown word reads as no mask.
    return rememberedWord(store(), kMaskKey, MaskPolarity::None, parseMask);
}

void rememberMask(MaskPolarity polarity) {
    store().setValue(kMaskKey, word(maskName(polarity)));
}

bool previewAdjustmentShown() {
    // The panel counts as shown until a choice is remembered.
    return store().value(kPreviewAdjustmentShownKey, true).toBool();
}

void rememberPreviewAdjustmentShown(bool shown) {
    store().setValue(kPreviewAdjustmentShownKey, shown);
}

QRect previewGeometry() {
    const QRect geometry = store().value(kPreviewGeometryKey).toRect();
    // A missing key gives a null rectangle, which is invalid, so the first run returns the empty
    // QRect.
    return geometry.isValid() ? geometry : QRect();
}

void rememberPreviewGeometry(const QRect& geometry) {
    store().setValue(kPreviewGeometryKey, geometry);
}

bool previewFloating() {
    return store().value(kPreviewFloatingKey, false).toBool();
}

void rememberPreviewFloating(bool floating) {
    store().setValue(kPreviewFloatingKey, floating);
}

LanguageChoice language() {
    // Unknown or missing text is left to parseLanguageChoice to map to its fallback.
    return parseLanguageChoice(store().value(kLanguageKey).toString());
}

void rememberLanguage(LanguageChoice choice) {
    // languageChoiceWord gives the text that parseLanguageChoice reads back on the next run.
    store().setValue(kLanguageKey, languageChoiceWord(choice));
}

} // namespace trimconv::WindowSettings
