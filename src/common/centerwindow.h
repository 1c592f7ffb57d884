#pragma once
// Centres a window on its screen before it is first shown.

#include <QtGlobal>

class QWidget;

namespace Tavix {

// One axis of the centring: (screen - window) in twips, rounded half to even,
// halved toward zero, held as a 16-bit signed value. A half-difference
// outside the 16-bit range is clamped to it, so the window stays on the
// nearest edge it can reach instead of wrapping to the far side.
qint16 centerOffsetTwips(double screenTwips, double windowTwips);

// Does nothing to a minimised or maximised window; otherwise moves it so that
// it stands centred on its screen, keeping its size.
void centerWindow(QWidget *window);

} // namespace Tavix
