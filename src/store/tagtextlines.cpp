/*
 * Converts line ends by replacement on a copy.
 */
#include "store/tagtextlines.h"

namespace Tavix::Store {

QString boxTextFromStored(const QString &stored)
{
    QString text = stored;
    // Pairs go first: otherwise CR LF would become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString storedTextFromBox(const QString &box)
{
    QString text = box;
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

} // namespace Tavix::Store
