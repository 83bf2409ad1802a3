#pragma once

#include <QGroupBox>

namespace trimconv {

// A group box drawn as the layout means it: an etched frame whose top line runs through the middle
// of the caption, so controls placed below the caption lie wholly inside the frame, whatever the
// style would reserve above its own frame.
class GroupFrame : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

    // The row of the frame's top line, in this widget.
    [[nodiscard]] int frameTop() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace trimconv
