/*
 * Turns a palette index into a colour, and a colour into its "#RRGGBB" text.
 */
#include "dialogs/colortext.h"

namespace Tavix {

QColor paletteColor(int index)
{
    if (index == 7)
        return { 0xC0, 0xC0, 0xC0 };
    // Under the bit rule below, 8 would come out black, the same as 0.
    if (index == 8)
        return { 0x80, 0x80, 0x80 };
    // Index 12 gives FF0000, index 4 gives 800000.
    const int on = (index & 8) ? 0xFF : 0x80;
    return { (index & 4) ? on : 0, (index & 2) ? on : 0, (index & 1) ? on : 0 };
}

QString hexByte(int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); }

QString colorText(int red, int green, int blue) { return u'#' + hexByte(red) + hexByte(green) + hexByte(blue); }

QString colorText(const QColor &color) { return colorText(color.red(), color.green(), color.blue()); }

} // namespace Tavix
