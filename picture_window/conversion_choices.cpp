/*
 * Keeps the conversion's choices in memory and mirrors them into WindowSettings. load() reads all
 * of them back and says `changed` once. Each setter except setFrameGrid returns at once when the
 * value equals the present one; otherwise it stores the value and says `changed`. Colour mode,
 * target and label are written together by storeOptions, the preparation by storeAdjustment, and
 * the mask and frame grid by their own calls.
 */
#include "conversion_choices.h"

#include "device_choices.h"
#include "window_settings.h"

namespace trimconv {

namespace {

// Folds any colour mode into 0 or 1: 0 gives 0, while 5 and -1 both give 1.
std::int16_t oneOfTwo(std::int16_t value) {
    return value == 0 ? 0 : 1;
}

} // namespace

ConversionChoices::ConversionChoices(QObject* parent) : QObject(parent) {}

void ConversionChoices::load() {
    const RememberedChoices remembered = WindowSettings::choices(QString::fromUtf8(kDefaultLabel));
    ColorMode_ = remembered.ColorMode;
    Target_ = remembered.Target;
    label_ = remembered.labelName;
    const RememberedAdjustment adjustment = WindowSettings::adjustment();
    adjustment_ = adjustment.preparation;
    adjustmentInUse_ = adjustment.inUse;
    mask_ = WindowSettings::mask();
    frameGrid_ = WindowSettings::frameGrid();
    emit changed();
}

void ConversionChoices::save() const {
    storeOptions();
}

ConversionSettings ConversionChoices::settings() const {
    ConversionSettings settings;
    settings.Target = Target_;
    settings.ColorMode = ColorMode_;
    settings.name = label_.toStdString();
    // With the panel off, `preparation` stays as a fresh ConversionSettings has it, while
    // adjustment_ keeps the panel's values for when it is turned on again.
    if (adjustmentInUse_) {
        settings.preparation = adjustment_;
    }
    settings.mask = mask_;
    return settings;
}

void ConversionChoices::setColorMode(std::int16_t ColorMode) {
    // Compared after folding, so setColorMode(3) while ColorMode_ is 1 neither stores nor signals.
    if (oneOfTwo(ColorMode) == ColorMode_) {
        return;
    }
    ColorMode_ = oneOfTwo(ColorMode);
    storeOptions();
    emit changed();
}

void ConversionChoices::setTarget(std::int16_t Target) {
    // As the engine reads it: a value that names no target is the second.
    const std::int16_t known = engineValue(deviceTarget(Target));
    if (known == Target_) {
        return;
    }
    Target_ = known;
    storeOptions();
    emit changed();
}

void ConversionChoices::setLabel(const QString& label) {
    if (label == label_) {
        return;
    }
    label_ = label;
    // The label is not written to the settings here; save() or a later colour-mode or target
    // change writes it with the other options.
    emit changed();
}

void ConversionChoices::setAdjustment(const Preparation& preparation, bool inUse) {
    if (preparation == adjustment_ && inUse == adjustmentInUse_) {
        return;
    }
    adjustment_ = preparation;
    adjustmentInUse_ = inUse;
    storeAdjustment();
    emit changed();
}

void ConversionChoices::setAdjustmentInUse(bool inUse) {
    // Keeps the panel's values and changes only the check, so an unchanged check passes
    // setAdjustment's equality test and says nothing.
    setAdjustment(adjustment_, inUse);
}

void ConversionChoices::setMask(MaskPolarity polarity) {
    if (polarity == mask_) {
        return;
    }
    mask_ = polarity;
    WindowSettings::rememberMask(mask_);
    emit changed();
}

void ConversionChoices::setFrameGrid(const FrameGrid& grid) {
    // No equality test: every call rewrites the remembered grid.
    frameGrid_ = grid;
    WindowSettings::rememberFrameGrid(grid);
}

void ConversionChoices::storeOptions() const {
    WindowSettings::rememberChoices({ColorMode_, Target_, label_});
}

void ConversionChoices::storeAdjustment() const {
    WindowSettings::rememberAdjustment({adjustmentInUse_, adjustment_});
}

} // namespace trimconv
