#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>

class QSpinBox;

namespace trimconv {

// "範囲を指定": the box's X, Y, W and H in image pixels. The fields only take boxes that lie on the
// picture, so whatever the dialog gives back converts as typed.
class BoxDialog : public QDialog {
    Q_OBJECT
public:
    // Starts from `current` (kept within the picture), or the whole picture when it is empty.
    BoxDialog(QWidget* parent, const QRect& current, const QSize& picture);

    [[nodiscard]] QRect box() const;

    QSpinBox* X = nullptr;
    QSpinBox* Y = nullptr;
    QSpinBox* W = nullptr;
    QSpinBox* H = nullptr;

private:
    QSize picture_;
};

} // namespace trimconv
