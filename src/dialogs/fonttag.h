#pragma once
// The font and basefont tags of the font dialog.

#include <QString>

namespace Tavix {

// Which tag the font dialog builds; the numbers are the dialog's old modes.
enum class FontMode {
    BaseFont = 1, // "<basefont ...>"
    Font = 2, // "<font  ...></font>"
};

// size is the slider's position.
QString buildFontTag(FontMode mode, const QString &face, int size, bool withColor);

} // namespace Tavix
