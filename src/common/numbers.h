#pragma once
// The number rules used by every field check and count in the program.

#include <QStringView>

namespace Tavix {

// True when the text as a whole reads as a decimal number: an optional sign,
// digits with an optional fraction (".5", "5." and "-2.5" pass), and blanks
// before or after. A lone sign, a lone point, an empty text, exponents,
// thousands separators and currency signs do not pass. Every text that passes
// has leadingNumber() equal to its value.
bool isNumericText(QStringView text);

// The number a text begins with: leading blanks skipped, an optional sign,
// digits and an optional decimal fraction read as far as they go; 0 when the
// text begins with no number.
double leadingNumber(QStringView text);

// Nearest whole number, a half going to the even neighbour.
double roundHalfEven(double value);

} // namespace Tavix
