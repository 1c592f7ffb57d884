#pragma once
// Sliders and scroll bars whose track answers a click with one step toward
// the click, whatever the desktop style would do (some styles jump straight
// to the clicked place).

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

// Makes a click in a scroll bar's track move one page step toward it.
void makeTrackClicksStep(QAbstractSlider *scrollBar);

} // namespace Tavix
