#include "box_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>

namespace trimconv {

namespace {

QSpinBox* makeField(QWidget* parent, const char* name, int low, int high) {
    auto* field = new QSpinBox(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setRange(low, high);
    field->setAccelerated(true);
    return field;
}

} // namespace

BoxDialog::BoxDialog(QWidget* parent, const QRect& current, const QSize& picture)
    : QDialog(parent), picture_(picture.expandedTo(QSize(1, 1))) {
    setObjectName(QStringLiteral("boxDialog"));
    setWindowTitle(QStringLiteral("範囲を指定"));
    X = makeField(this, "X", 0, picture_.width() - 1);
    Y = makeField(this, "Y", 0, picture_.height() - 1);
    W = makeField(this, "W", 1, picture_.width());
    H = makeField(this, "H", 1, picture_.height());
    // The size may reach the picture's far edge and no further, wherever the box starts.
    connect(X, &QSpinBox::valueChanged, this, [this](int x) { W->setMaximum(picture_.width() - x); });
    connect(Y, &QSpinBox::valueChanged, this, [this](int y) { H->setMaximum(picture_.height() - y); });

    const QRect start = current.isEmpty() ? QRect(QPoint(0, 0), picture_) : current;
    X->setValue(start.x());
    Y->setValue(start.y());
    W->setValue(start.width());
    H->setValue(start.height());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("X（左端）:"), X);
    form->addRow(QStringLiteral("Y（上端）:"), Y);
    form->addRow(QStringLiteral("W（幅）:"), W);
    form->addRow(QStringLiteral("H（高さ）:"), H);
    form->addRow(buttons);
    X->setFocus();
    X->selectAll();
}

QRect BoxDialog::box() const {
    return {X->value(), Y->value(), W->value(), H->value()};
}

} // namespace trimconv
