#pragma once
// Sliders and scroll bars whose track answers a click with one step toward
// the click, whatever the desktop style would do (some styles jump straight
// to the clicked place).

#include <QScrollBar>
#include <QSlider>

namespace Tavix {

// A slider whose track moves one page step toward a click; the handle still
// drags, other mouse buttons do nothing.
class TrackStepSlider : public QSlider {
    Q_OBJECT
public:
    using QSlider::QSlider;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// A horizontal scroll bar whose track moves one page step toward a click,
// and whose keys go the way they point: Right and Down raise the value by
// one step, Page Down by one page, End goes to the maximum; the others lower.
class StepScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit StepScrollBar(QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace Tavix
