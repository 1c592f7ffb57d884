#include "dialogs/fonttag.h"

namespace Tavix {

QString buildFontTag(FontMode mode, const QString &face, int size, bool withColor)
{
    const bool font = mode == FontMode::Font;
    // The font opening ends in two blanks and the basefont one in one; the
    // blanks before "face=" add up from these and the face piece's own.
    QString tag = font ? QStringLiteral("<font  ") : QStringLiteral("<basefont ");
    if (withColor)
        tag += QStringLiteral("color=");
    tag += QStringLiteral(" face=\"") + face + QStringLiteral("\" ");
    tag += QStringLiteral("size=") + QString::number(size);
    tag += font ? QStringLiteral("></font>") : QStringLiteral(">");
    return tag;
}

} // namespace Tavix
