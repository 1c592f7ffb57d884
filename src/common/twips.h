#pragma once
// Layout in twips: 1440 per inch, converted with the screen's logical DPI
// (15 twips per pixel at 96 DPI).

#include <QRect>

class QWidget;

namespace Tavix::Twips {

constexpr int PerInch = 1440;

int toPixels(double twips, double dpi);
double fromPixels(int pixels, double dpi);

// Places and sizes a widget at a twips rectangle relative to its parent.
void place(QWidget *widget, int left, int top, int width, int height);

// The pixel rectangle that place() would give at the widget's DPI.
QRect pixelRect(const QWidget *widget, int left, int top, int width, int height);

// The client size of a fixed-size window.
QSize pixelSize(const QWidget *widget, int width, int height);

} // namespace Tavix::Twips
