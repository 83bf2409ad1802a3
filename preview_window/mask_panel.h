#pragma once

#include "mask.h"

#include <QGroupBox>

class QButtonGroup;

namespace trimconv {

// "マスク": whether a mask block follows each block, and which cells set its bit. Beside the
// preview, which shows the cells the sprite leaves to the screen as see-through.
class MaskPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit MaskPanel(QWidget* parent = nullptr);

    [[nodiscard]] MaskPolarity polarity() const;
    // Shows `polarity` without announcing it as the user's choice.
    void setPolarity(MaskPolarity polarity);

signals:
    // The user chose another polarity.
    void chosen(trimconv::MaskPolarity polarity);

private:
    QButtonGroup* choices_ = nullptr;
};

} // namespace trimconv
