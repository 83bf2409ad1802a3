#pragma once

#include "change.h"
#include "frame_grid.h"
#include "preparation.h"

#include <QObject>
#include <QString>

#include <cstdint>

namespace trimconv {

// What a conversion is asked to do: colour mode, target, label, the "調整" panel's preparation
// with whether it is in use, and the mask. The option buttons, the menu's check, the panel and the conversion
// all read this one object, so they cannot disagree; each control sets it and follows `changed`.
// It loads itself from the window settings and stores every change but the label's keystrokes,
// which are stored with save() when the label box is left and when the window closes.
class ConversionChoices : public QObject {
    Q_OBJECT
public:
    explicit ConversionChoices(QObject* parent = nullptr);

    // The remembered choices, or the defaults where nothing was remembered. Says `changed`.
    void load();
    void save() const;

    [[nodiscard]] std::int16_t ColorMode() const { return ColorMode_; } // 0 MMP, 1 TCP
    [[nodiscard]] std::int16_t Target() const { return Target_; }       // 0 Ruputer, 1 C-Bit
    [[nodiscard]] const QString& label() const { return label_; }
    // The panel's values, kept while the preparation is off.
    [[nodiscard]] const Preparation& adjustment() const { return adjustment_; }
    // "調整を使う": off, the conversion reads colours as always.
    [[nodiscard]] bool adjustmentInUse() const { return adjustmentInUse_; }
    // The mask block after each block; none by default.
    [[nodiscard]] MaskPolarity mask() const { return mask_; }

    // What "コマに分ける…" offers next: the last frame grid chosen.
    [[nodiscard]] const FrameGrid& frameGrid() const { return frameGrid_; }

    // The settings "変換", the double-click and the preview convert with.
    [[nodiscard]] ConversionSettings settings() const;

    // Each says `changed` when the value is new; values other than 0 are 1.
    void setColorMode(std::int16_t ColorMode);
    void setTarget(std::int16_t Target);
    void setLabel(const QString& label);
    void setAdjustment(const Preparation& preparation, bool inUse);
    void setAdjustmentInUse(bool inUse);
    void setMask(MaskPolarity polarity);
    // Stored at once; the conversion does not change until a box is split, so nothing is said.
    void setFrameGrid(const FrameGrid& grid);

signals:
    void changed();

private:
    void storeOptions() const;
    void storeAdjustment() const;

    std::int16_t ColorMode_ = 0;
    std::int16_t Target_ = 0;
    QString label_ = QString::fromUtf8(kDefaultLabel);
    Preparation adjustment_;
    bool adjustmentInUse_ = false;
    MaskPolarity mask_ = MaskPolarity::None;
    FrameGrid frameGrid_;
};

} // namespace trimconv
