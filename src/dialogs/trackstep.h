#pragma once
// Sliders and scroll bars whose track answers a click with one page step
// toward the click, whatever the desktop style would do (some styles jump
// straight to the clicked place).

class QAbstractSlider;

namespace Tavix {

void makeTrackClicksStep(QAbstractSlider *slider);

} // namespace Tavix
