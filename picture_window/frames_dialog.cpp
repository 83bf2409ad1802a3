/*
 * Asks how to cut a box into a grid of frames and checks the answer while it is being typed. The
 * constructor builds the fields, seeds them from the box and the starting grid, and wires every
 * change to one check. The check reads grid(), widens the box through splitBox, and asks
 * framesFault whether the grid fits. It then shows either the frame count or the reason, and
 * enables OK only when there is no reason. splitBox, framesText and framesFault can also be used
 * on their own; framesFault relies on checkBox and layFrames.
 */
#include "frames_dialog.h"

#include "box_rule.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace trimconv {

namespace {

// Frames and gaps of any size a box may hold.
constexpr int kFieldLimit = 999999;

// Each field runs from `low` to kFieldLimit and speeds up while its arrow is held down.
QSpinBox* makeField(QWidget* parent, const char* name, int low) {
    auto* field = new QSpinBox(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setRange(low, kFieldLimit);
    field->setAccelerated(true);
    return field;
}

CellBox cellBox(const QRect& box) {
    return {box.x(), box.y(), box.width(), box.height()};
}

} // namespace

// Only a box exactly one frame in size grows. Example: box 10, 20, 32 × 32 in a 320 × 240 picture
// with 32 × 32 frames becomes 10, 20, 310 × 220. With 16 × 16 frames the box stays as it is.
QRect splitBox(const QRect& box, const FrameGrid& grid, const QSize& picture) {
    if (grid.width != box.width() || grid.height != box.height()) {
        return box;
    }
    return {box.x(), box.y(), std::max(box.width(), picture.width() - box.x()),
            std::max(box.height(), picture.height() - box.y())};
}

QString framesText(const FrameLayout& layout) {
    // The count goes in as %n, so the English says "1 frame".
    return FramesDialog::tr("コマ %n 個（%1 × %2）", nullptr, static_cast<int>(layout.count))
        .arg(layout.grid.width)
        .arg(layout.grid.height);
}

QString framesFault(const QRect& box, const FrameGrid& grid) {
    // A box that checkBox rejects is reported before any frames are laid.
    if (checkBox(box.x(), box.y(), box.width(), box.height()) != BoxFault::None) {
        return FramesDialog::tr("コマを並べる範囲が大きすぎます");
    }
    FrameLayout layout;
    switch (layFrames(cellBox(box), grid, layout)) {
    case FrameFault::None:
        return {};
    case FrameFault::NoSize:
        return FramesDialog::tr("コマの幅と高さは 1 以上にしてください");
    case FrameFault::NegativeGap:
        return FramesDialog::tr("間隔は 0 以上にしてください");
    case FrameFault::NegativeCount:
        return FramesDialog::tr("コマ数は 0（すべて）以上にしてください");
    case FrameFault::NoFrameFits:
        return FramesDialog::tr("範囲に入るコマがありません");
    // To say how many frames do fit, the grid is laid again with count 0, meaning all of them. For
    // example, asking for 10 where 8 fit reads "up to 8".
    case FrameFault::CountPastGrid: {
        FrameGrid every = grid;
        every.count = 0;
        static_cast<void>(layFrames(cellBox(box), every, layout));
        return FramesDialog::tr("範囲に入るコマは %1 個までです").arg(layout.count);
    }
    }
    // This is reached only for a FrameFault value the switch does not name.
    return {};
}

FramesDialog::FramesDialog(QWidget* parent, const FrameGrid& start, const QRect& box, const QSize& picture)
    : QDialog(parent), box_(box), picture_(picture) {
    setObjectName(QStringLiteral("framesDialog"));
    setWindowTitle(tr("コマに分ける"));
    W = makeField(this, "W", 1);
    H = makeField(this, "H", 1);
    GX = makeField(this, "GX", 0);
    GY = makeField(this, "GY", 0);
    count = makeField(this, "count", 0);
    count->setSpecialValueText(tr("すべて"));
    order = new QComboBox(this);
    order->setObjectName(QStringLiteral("order"));
    order->addItem(tr("横に（左から右、次の行）"));
    order->addItem(tr("縦に（上から下、次の列）"));

    // A non-empty box sets the frame size. Otherwise the starting size is clamped in 64 bits to
    // the field's range before the cast to int, so the cast cannot overflow.
    W->setValue(box.width() > 0 ? box.width()
                                : static_cast<int>(std::clamp<std::int64_t>(start.width, 1, kFieldLimit)));
    H->setValue(box.height() > 0 ? box.height()
                                 : static_cast<int>(std::clamp<std::int64_t>(start.height, 1, kFieldLimit)));
    GX->setValue(static_cast<int>(std::clamp<std::int64_t>(start.gapX, 0, kFieldLimit)));
    GY->setValue(static_cast<int>(std::clamp<std::int64_t>(start.gapY, 0, kFieldLimit)));
    count->setValue(static_cast<int>(std::clamp<std::int64_t>(start.count, 0, kFieldLimit)));
    // Index 1 means columns; any other starting order shows as rows.
    order->setCurrentIndex(start.order == FrameOrder::Columns ? 1 : 0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    result = new QLabel(this);
    result->setObjectName(QStringLiteral("result"));
    result->setWordWrap(true);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    const auto check = [this, ok] {
        const FrameGrid chosen = grid();
        // The fault and the count are judged on the widened box, so a one-frame box is counted
        // across the rest of the picture.
        const QRect over = splitBox(box_, chosen, picture_);
        const QString why = framesFault(over, chosen);
        if (why.isEmpty()) {
            FrameLayout layout;
            // framesFault does not hand back the layout, so the grid is laid once more to get the
            // count for the read-out.
            static_cast<void>(layFrames(cellBox(over), chosen, layout));
            result->setText(framesText(layout));
        } else {
            result->setText(why);
        }
        // OK is disabled exactly when there is a reason, so accept() cannot return a grid that
        // does not fit.
        ok->setEnabled(why.isEmpty());
    };
    for (QSpinBox* field : {W, H, GX, GY, count}) {
        connect(field, &QSpinBox::valueChanged, this, check);
    }
    connect(order, &QComboBox::currentIndexChanged, this, check);
    // Running the check once lets the read-out and the OK button match the starting values before
    // the dialog is shown.
    check();

    auto* form = new QFormLayout(this);
    form->addRow(tr("コマの幅:"), W);
    form->addRow(tr("コマの高さ:"), H);
    form->addRow(tr("横の間隔:"), GX);
    form->addRow(tr("縦の間隔:"), GY);
    form->addRow(tr("順番:"), order);
    form->addRow(tr("コマ数:"), count);
    form->addRow(result);
    form->addRow(buttons);
    W->setToolTip(tr("1 コマの幅（ピクセル）"));
    H->setToolTip(tr("1 コマの高さ（ピクセル）"));
    GX->setToolTip(tr("横に並んだコマの間のピクセル"));
    GY->setToolTip(tr("縦に並んだコマの間のピクセル"));
    order->setToolTip(tr("コマを数える順番"));
    count->setToolTip(tr("順番の初めから取るコマの数（0 ですべて）"));
    result->setToolTip(tr("分けるとできるコマの数と大きさ"));
    ok->setToolTip(tr("範囲をこのコマに分けます（Enter）"));
    buttons->button(QDialogButtonBox::Cancel)->setToolTip(tr("分けずに閉じます（Esc）"));
    // Selecting the width's text lets the first keystroke replace it.
    W->setFocus();
    W->selectAll();
}

FrameGrid FramesDialog::grid() const {
    FrameGrid chosen;
    chosen.width = W->value();
    chosen.height = H->value();
    chosen.gapX = GX->value();
    chosen.gapY = GY->value();
    chosen.order = order->currentIndex() == 1 ? FrameOrder::Columns : FrameOrder::Rows;
    // A count of 0 is shown as "すべて" and means every frame that fits.
    chosen.count = count->value();
    return chosen;
}

} // namespace trimconv
