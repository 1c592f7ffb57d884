#pragma once
// Colour texts of the colour palette: "#" and two upper-case hexadecimal
// digits each for red, green and blue.

#include <QColor>
#include <QString>

namespace Tavix {

constexpr int PaletteSize = 16;

// The classic sixteen-colour set: bit 0 of the index is blue, bit 1 green,
// bit 2 red, bit 3 bright; 7 is light grey and 8 dark grey.
QColor paletteColor(int index);

// One component, 0 to 255, as two upper-case hexadecimal digits.
QString hexByte(int value);

// "#RRGGBB" of the three components, each 0 to 255.
QString colorText(int red, int green, int blue);
QString colorText(const QColor &color);

} // namespace Tavix
