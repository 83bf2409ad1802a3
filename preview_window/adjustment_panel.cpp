/*
 * Builds a checkable group box whose radio groups and checkbox stand for the fields of a
 * Preparation, and reports them as one value. Each radio group's button ids are the enum values,
 * so preparation() reads a field by casting checkedId() and setValues() checks a button by casting
 * the field back. User clicks on any control, on the box's check or on the reset button all reach
 * announce(), which emits the whole Preparation with the check state; setValues() emits nothing.
 */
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

// One radio button's object name, caption and tooltip; its position in the list becomes its id.
struct RadioChoice {
    const char* name;
    QString caption;
    QString tip;
};

// Radio buttons, each with the enum value it stands for as its id: two in a row, more in a column,
// so the panel stays narrow beside the picture.
QBoxLayout* radioRow(QWidget* parent, QButtonGroup* group, std::initializer_list<RadioChoice> choices) {
    // The two tone choices lie side by side, while the four dither choices stack in a column.
    QBoxLayout* row = choices.size() > 2 ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
    int id = 0;
    for (const RadioChoice& choice : choices) {
        auto* button = new QRadioButton(choice.caption, parent);
        button->setObjectName(QString::fromLatin1(choice.name));
        button->setToolTip(choice.tip);
        // Ids count from 0 in list order, so each list must follow its enum's declared order.
        group->addButton(button, id++);
        row->addWidget(button);
    }
    row->addStretch();
    return row;
}

} // namespace

AdjustmentPanel::AdjustmentPanel(QWidget* parent) : QGroupBox(tr("調整"), parent) {
    setObjectName(QStringLiteral("adjustmentPanel"));
    // Unchecking the box turns the preparation off while the chosen values stay; inUse() reads
    // this check.
    setCheckable(true);
    setToolTip(tr("チェックすると、ここの値で画像を整えてから変換します"));

    // The ids are the enums' values, in their declared order.
    tone_ = new QButtonGroup(this);
    dither_ = new QButtonGroup(this);
    transparent_ = new QButtonGroup(this);
    auto* form = new QFormLayout;
    form->addRow(tr("トーン"), radioRow(this, tone_,
                                        {{"toneRed", tr("赤"), tr("点の濃さを赤の値だけで決めます")},
                                         {"toneLuma", tr("明るさ"), tr("点の濃さを色の明るさで決めます")}}));
    form->addRow(
        tr("ディザ"),
        radioRow(this, dither_,
                 {{"ditherNone", tr("なし"), tr("どの点もいちばん近い濃さにします")},
                  {"ditherOrdered", tr("組織的ディザ"), tr("中間の濃さを決まった点の模様で表します")},
                  {"ditherFloydSteinberg", tr("誤差拡散"), tr("丸めた誤差を右と下の点に広げます（Floyd–Steinberg）")},
                  {"ditherAtkinson", QStringLiteral("Atkinson"),
                   tr("誤差の一部だけを近くの点に広げ、明暗をはっきりさせます")}}));
    invert_ = new QCheckBox(tr("反転"), this);
    invert_->setObjectName(QStringLiteral("invert"));
    invert_->setToolTip(tr("白と黒を入れ替えます"));
    // An empty label puts the checkbox in the field column, under the radio buttons, with no
    // caption beside it.
    form->addRow(QString(), invert_);
    form->addRow(tr("透明部分"), radioRow(this, transparent_,
                                          {{"transparentWhite", tr("白"), tr("画像の透明な所を白として変換します")},
                                           {"transparentBlack", tr("黒"), tr("画像の透明な所を黒として変換します")}}));

    reset_ = new QPushButton(tr("標準に戻す"), this);
    reset_->setObjectName(QStringLiteral("resetAdjustment"));
    reset_->setToolTip(tr("調整の値をすべて標準に戻します"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(reset_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(bottom);

    // Checks one button in every group before anything reads checkedId(); connecting only
    // afterwards keeps these defaults from being announced.
    setValues(Preparation{}, false);
    // idClicked fires on user clicks, not on setChecked(), so setValues() triggers none of these
    // connections.
    connect(tone_, &QButtonGroup::idClicked, this, &AdjustmentPanel::announce);
    connect(dither_, &QButtonGroup::idClicked, this, &AdjustmentPanel::announce);
    connect(transparent_, &QButtonGroup::idClicked, this, &AdjustmentPanel::announce);
    connect(invert_, &QCheckBox::clicked, this, &AdjustmentPanel::announce);
    connect(this, &QGroupBox::clicked, this, &AdjustmentPanel::announce);
    connect(reset_, &QPushButton::clicked, this, [this] {
        // Restores the defaults but keeps the current on or off state, then announces by hand
        // because setValues() emits nothing.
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
    // Blocks the box's own signals while setChecked() changes its check.
    const QSignalBlocker blocker(this);
    setChecked(inUse);
    // button() looks up by id, so each enum value must be one of the ids radioRow assigned.
    tone_->button(static_cast<int>(preparation.tone))->setChecked(true);
    dither_->button(static_cast<int>(preparation.dither))->setChecked(true);
    invert_->setChecked(preparation.invert);
    transparent_->button(static_cast<int>(preparation.transparent))->setChecked(true);
}

void AdjustmentPanel::announce() {
    emit adjusted(preparation(), inUse());
}

} // namespace trimconv
