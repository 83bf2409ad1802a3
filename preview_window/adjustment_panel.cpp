#include "adjustment_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace trimconv {

namespace {

// Radio buttons, each with the enum value it stands for as its id: two in a row, more in a column,
// so the panel stays narrow beside the picture.
QBoxLayout* radioRow(QWidget* parent, QButtonGroup* group,
                     std::initializer_list<std::pair<const char*, QString>> choices) {
    QBoxLayout* row = choices.size() > 2 ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
    int id = 0;
    for (const auto& [name, caption] : choices) {
        auto* button = new QRadioButton(caption, parent);
        button->setObjectName(QString::fromLatin1(name));
        group->addButton(button, id++);
        row->addWidget(button);
    }
    row->addStretch();
    return row;
}

} // namespace

AdjustmentPanel::AdjustmentPanel(QWidget* parent) : QGroupBox(QStringLiteral("調整"), parent) {
    setObjectName(QStringLiteral("adjustmentPanel"));
    setCheckable(true);

    // The ids are the enums' values, in their declared order.
    tone_ = new QButtonGroup(this);
    dither_ = new QButtonGroup(this);
    transparent_ = new QButtonGroup(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("トーン"),
                 radioRow(this, tone_, {{"toneRed", QStringLiteral("赤")}, {"toneLuma", QStringLiteral("明るさ")}}));
    form->addRow(QStringLiteral("ディザ"), radioRow(this, dither_,
                                                    {{"ditherNone", QStringLiteral("なし")},
                                                     {"ditherOrdered", QStringLiteral("組織的ディザ")},
                                                     {"ditherFloydSteinberg", QStringLiteral("誤差拡散")},
                                                     {"ditherAtkinson", QStringLiteral("Atkinson")}}));
    invert_ = new QCheckBox(QStringLiteral("反転"), this);
    invert_->setObjectName(QStringLiteral("invert"));
    form->addRow(QString(), invert_);
    form->addRow(QStringLiteral("透明部分"),
                 radioRow(this, transparent_,
                          {{"transparentWhite", QStringLiteral("白")}, {"transparentBlack", QStringLiteral("黒")}}));

    reset_ = new QPushButton(QStringLiteral("標準に戻す"), this);
    reset_->setObjectName(QStringLiteral("resetAdjustment"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(reset_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(bottom);

    setValues(Preparation{}, false);
    connect(tone_, &QButtonGroup::idClicked, this, &AdjustmentPanel::announce);
    connect(dither_, &QButtonGroup::idClicked, this, &AdjustmentPanel::announce);
    connect(transparent_, &QButtonGroup::idClicked, this, &AdjustmentPanel::announce);
    connect(invert_, &QCheckBox::clicked, this, &AdjustmentPanel::announce);
    connect(this, &QGroupBox::clicked, this, &AdjustmentPanel::announce);
    connect(reset_, &QPushButton::clicked, this, [this] {
        setValues(Preparation{}, inUse());
        announce();
    });
}

Preparation AdjustmentPanel::preparation() const {
    Preparation preparation;
    preparation.tone = static_cast<Tone>(tone_->checkedId());
    preparation.dither = static_cast<Dither>(dither_->checkedId());
    preparation.invert = invert_->isChecked();
    preparation.transparent = static_cast<Backdrop>(transparent_->checkedId());
    return preparation;
}

void AdjustmentPanel::setValues(const Preparation& preparation, bool inUse) {
    const QSignalBlocker blocker(this);
    setChecked(inUse);
    tone_->button(static_cast<int>(preparation.tone))->setChecked(true);
    dither_->button(static_cast<int>(preparation.dither))->setChecked(true);
    invert_->setChecked(preparation.invert);
    transparent_->button(static_cast<int>(preparation.transparent))->setChecked(true);
}

void AdjustmentPanel::announce() {
    emit adjusted(preparation(), inUse());
}

} // namespace trimconv
