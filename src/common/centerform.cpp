/*
 * Centres a window on its screen: pixel sizes become twips, half their difference is limited to 16
 * bits, and the result goes back to pixels for the move.
 */
#include "common/centerform.h"

#include "common/numbers.h"
#include "common/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

namespace Tavix {

qint16 centerOffsetTwips(double screenTwips, double windowTwips)
{
    const double difference = roundHalfEven(screenTwips - windowTwips);
    // Integer halving drops the remainder, toward zero.
    const double half = std::trunc(difference / 2.0);
    constexpr double low = std::numeric_limits<qint16>::min();
    constexpr double high = std::numeric_limits<qint16>::max();
    // For example, 28800 and 6690 give 11055, and a window 3 twips wider than the screen gives -1.
    // The clamp must precede the cast, which is undefined for a double out of range.
    return static_cast<qint16>(std::clamp(half, low, high));
}

void CenterForm(QWidget *form)
{
    if (form->isMinimized() || form->isMaximized())
        return;
    QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const double dpiX = form->logicalDpiX();
    const double dpiY = form->logicalDpiY();
    const QSize outer = form->frameGeometry().size();
    const QRect area = screen->geometry();
    const qint16 left
        = centerOffsetTwips(Twips::fromPixels(area.width(), dpiX), Twips::fromPixels(outer.width(), dpiX));
    const qint16 top
        = centerOffsetTwips(Twips::fromPixels(area.height(), dpiY), Twips::fromPixels(outer.height(), dpiY));
    // The offsets are relative to the screen, whose own origin is added here.
    form->move(area.left() + Twips::toPixels(left, dpiX), area.top() + Twips::toPixels(top, dpiY));
}

} // namespace Tavix
