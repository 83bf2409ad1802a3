#pragma once

#include "preparation.h"

#include <QGroupBox>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QPushButton;

namespace trimconv {

// "調整": how the box's colours become the device's greys (tone, dithering, invert, what shows
// through transparent pixels), beside the preview that shows the result. The group's own check
// turns the preparation on and off without losing the values chosen.
class AdjustmentPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit AdjustmentPanel(QWidget* parent = nullptr);

    [[nodiscard]] Preparation preparation() const;
    [[nodiscard]] bool inUse() const { return isChecked(); }

    // Shows `preparation` and `inUse` without announcing them as the user's changes.
    void setValues(const Preparation& preparation, bool inUse);

signals:
    // The user changed a value or the check: what the conversion reads now.
    void adjusted(const trimconv::Preparation& preparation, bool inUse);

private:
    void announce();

    QButtonGroup* tone_ = nullptr;
    QButtonGroup* dither_ = nullptr;
    QCheckBox* invert_ = nullptr;
    QButtonGroup* transparent_ = nullptr;
    QPushButton* reset_ = nullptr;
};

} // namespace trimconv
