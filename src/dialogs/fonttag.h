#pragma once
// The font and basefont tags of the font dialog.

#include <QString>

namespace Tavix {

// mode 2 builds "<font  ...></font>", any other mode "<basefont ...>" (the
// main window only ever sets 1 or 2). size is the slider's position.
QString buildFontTag(int mode, const QString &face, int size, bool withColor);

} // namespace Tavix
