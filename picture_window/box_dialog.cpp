#include "box_dialog.h"

#include "box_rule.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace trimconv {

namespace {

QSpinBox* makeField(QWidget* parent, const char* name, int low, int high) {
    auto* field = new QSpinBox(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setRange(low, high);
    field->setAccelerated(true);
    return field;
}

// Wider than any box the rule takes, so a value past it is typed whole and then explained rather
// than cut short by the field.
constexpr int kFieldLimit = 999999;

// Why the rule does not take a box, in the window's words; empty when it does.
QString reasonFor(const QRect& box) {
    switch (checkBox(box.x(), box.y(), box.width(), box.height())) {
    case BoxFault::None:
        return {};
    case BoxFault::NoSize:
        return BoxDialog::tr("W と H は 1 以上にしてください");
    case BoxFault::CornerPast16:
        return BoxDialog::tr("X、Y、X+W、Y+H は -32768 から 32767 までにしてください");
    case BoxFault::TooManyCells:
        return BoxDialog::tr("範囲が大きすぎます：%1 × %2 ピクセル（最大 %3 × %3 ピクセル分）")
            .arg(box.width())
            .arg(box.height())
            .arg(kMaxImageSide);
    }
    return {};
}

} // namespace

BoxDialog::BoxDialog(QWidget* parent, const QRect& current, const QSize& picture)
    : QDialog(parent), picture_(picture.expandedTo(QSize(1, 1))) {
    setObjectName(QStringLiteral("boxDialog"));
    setWindowTitle(tr("範囲を指定"));
    // The box may start left of or above the picture and reach past its edges, as a dragged box
    // and --rect can: what lies outside the picture converts as white.
    X = makeField(this, "X", -kFieldLimit, kFieldLimit);
    Y = makeField(this, "Y", -kFieldLimit, kFieldLimit);
    W = makeField(this, "W", 0, kFieldLimit);
    H = makeField(this, "H", 0, kFieldLimit);

    const QRect start = current.isEmpty() ? QRect(QPoint(0, 0), picture_) : current;
    X->setValue(start.x());
    Y->setValue(start.y());
    W->setValue(start.width());
    H->setValue(start.height());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    pictureSize = new QLabel(tr("画像: %1 × %2 ピクセル").arg(picture_.width()).arg(picture_.height()), this);
    pictureSize->setObjectName(QStringLiteral("pictureSize"));
    reason = new QLabel(this);
    reason->setObjectName(QStringLiteral("reason"));
    reason->setWordWrap(true);
    // A box the rule does not take says why, and OK waits until it does.
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    const auto check = [this, ok] {
        const QString why = reasonFor(box());
        reason->setText(why);
        reason->setVisible(!why.isEmpty());
        ok->setEnabled(why.isEmpty());
    };
    for (QSpinBox* field : {X, Y, W, H}) {
        connect(field, &QSpinBox::valueChanged, this, check);
    }
    check();

    auto* form = new QFormLayout(this);
    X->setToolTip(tr("範囲の左端の列（画像のピクセル、画像の外でも）"));
    Y->setToolTip(tr("範囲の上端の行（画像のピクセル、画像の外でも）"));
    W->setToolTip(tr("範囲の幅（ピクセル）"));
    H->setToolTip(tr("範囲の高さ（ピクセル）"));
    ok->setToolTip(tr("この範囲を選びます（Enter）"));
    buttons->button(QDialogButtonBox::Cancel)->setToolTip(tr("範囲を変えずに閉じます（Esc）"));
    form->addRow(tr("X（左端）:"), X);
    form->addRow(tr("Y（上端）:"), Y);
    form->addRow(tr("W（幅）:"), W);
    form->addRow(tr("H（高さ）:"), H);
    form->addRow(pictureSize);
    form->addRow(reason);
    form->addRow(buttons);
    X->setFocus();
    X->selectAll();
}

QRect BoxDialog::box() const {
    return {X->value(), Y->value(), W->value(), H->value()};
}

} // namespace trimconv
