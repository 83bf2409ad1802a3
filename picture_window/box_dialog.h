#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>

class QLabel;
class QSpinBox;

namespace trimconv {

// "範囲を指定": the box's X, Y, W and H in image pixels. It takes the boxes --rect takes, also
// left of, above or past the picture; a box it does not take says why and cannot be confirmed.
class BoxDialog : public QDialog {
    Q_OBJECT
public:
    // Starts from `current`, or the whole picture when it is empty.
    BoxDialog(QWidget* parent, const QRect& current, const QSize& picture);

    [[nodiscard]] QRect box() const;

    QSpinBox* X = nullptr;
    QSpinBox* Y = nullptr;
    QSpinBox* W = nullptr;
    QSpinBox* H = nullptr;
    QLabel* pictureSize = nullptr; // the picture's size, for reference
    QLabel* reason = nullptr;      // why the box is not taken; hidden while it is

private:
    QSize picture_;
};

} // namespace trimconv
