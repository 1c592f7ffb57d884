/*
 * Converts between twips and pixels, taking horizontal and vertical DPI from the widget
 * separately.
 */
#include "common/twips.h"

#include <QWidget>
#include <cmath>

namespace Tavix::Twips {

// Rounds to the nearest pixel: 100 twips at 96 DPI is 6.67, giving 7.
int toPixels(double twips, double dpi) { return static_cast<int>(std::lround(twips * dpi / PerInch)); }

double fromPixels(int pixels, double dpi) { return pixels * static_cast<double>(PerInch) / dpi; }

QRect pixelRect(const QWidget *widget, int left, int top, int width, int height)
{
    const double dx = widget->logicalDpiX();
    const double dy = widget->logicalDpiY();
    // Position and size are rounded separately: left 8 and width 8 at 96 DPI give 1 and 1, so the
    // right edge is at 2 although 16 twips alone round to 1.
    return { toPixels(left, dx), toPixels(top, dy), toPixels(width, dx), toPixels(height, dy) };
}

QSize pixelSize(const QWidget *widget, int width, int height)
{
    return { toPixels(width, widget->logicalDpiX()), toPixels(height, widget->logicalDpiY()) };
}

void place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(pixelRect(widget, left, top, width, height));
}

} // namespace Tavix::Twips
