#pragma once
// The one face every window of the program uses.

#include <QFont>

namespace Tavix {

// The control sizes were laid out for a narrow 8-point face. Debian's
// default sans at that size is too wide for them ("Document Titl",
// "Column"), and so is its condensed cut, so the program uses Liberation
// Sans Narrow (fonts-liberation) at 8 points; where that is missing, the
// metric twin Nimbus Sans Narrow, then the system's sans.
QFont applicationFont();

// Makes applicationFont() the font of every widget; call once, before the
// first window is made.
void useApplicationFont();

} // namespace Tavix
