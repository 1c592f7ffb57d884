/*
 * Builds one 8-point font from families tried in order, with a sans-serif hint as fallback, and
 * sets it application-wide.
 */
#include "common/applicationfont.h"

#include <QApplication>

namespace Tavix {

QFont applicationFont()
{
    QFont font;
    font.setFamilies({ QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Nimbus Sans Narrow") });
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8);
    return font;
}

void useApplicationFont() { QApplication::setFont(applicationFont()); }

} // namespace Tavix
