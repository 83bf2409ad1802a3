/*
 * Shows the three MaskPolarity choices as radio buttons whose ids are the enum values, so
 * polarity() and setPolarity() convert with a cast; only user clicks emit chosen.
 */
#include "mask_panel.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace trimconv {

MaskPanel::MaskPanel(QWidget* parent) : QGroupBox(tr("マスク"), parent) {
    setObjectName(QStringLiteral("maskPanel"));
    choices_ = new QButtonGroup(this);
    auto* column = new QVBoxLayout(this);
    const struct {
        MaskPolarity polarity;
        const char* name;
        QString caption;
        QString tip;
    } rows[] = {
        {MaskPolarity::None, "maskNone", tr("なし"), tr("マスクを書きません")},
        {MaskPolarity::Opaque, "maskOpaque", tr("不透明を 1"),
         tr("各ブロックの後に「名前_mask」を書き、不透明な点のビットを立てます")},
        {MaskPolarity::Transparent, "maskTransparent", tr("透明を 1"),
         tr("各ブロックの後に「名前_mask」を書き、透明な点のビットを立てます（AND マスク）")},
    };
    for (const auto& row : rows) {
        auto* button = new QRadioButton(row.caption, this);
        button->setObjectName(QString::fromLatin1(row.name));
        button->setToolTip(row.tip);
        // setPolarity() looks buttons up by these ids, so each MaskPolarity value it receives
        // needs a row here.
        choices_->addButton(button, static_cast<int>(row.polarity));
        column->addWidget(button);
    }
    // Checks a button before the connection exists and before polarity() is read, since
    // checkedId() is -1 with none checked.
    setPolarity(MaskPolarity::None);
    connect(choices_, &QButtonGroup::idClicked, this, [this](int id) { emit chosen(static_cast<MaskPolarity>(id)); });
}

MaskPolarity MaskPanel::polarity() const {
    return static_cast<MaskPolarity>(choices_->checkedId());
}

void MaskPanel::setPolarity(MaskPolarity polarity) {
    choices_->button(static_cast<int>(polarity))->setChecked(true);
}

} // namespace trimconv
