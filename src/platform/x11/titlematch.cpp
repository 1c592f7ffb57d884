/*
 * Walks the stack from the top down, returning at the first exact match and keeping the topmost
 * prefix match in reserve.
 */
#include "platform/x11/titlematch.h"

namespace Tavix::X11 {

qsizetype chooseByTitle(const std::vector<QString> &titlesBottomToTop, const QString &title)
{
    // Every title begins with the empty string, so it would match any window.
    if (title.isEmpty())
        return -1;
    qsizetype prefixMatch = -1;
    for (qsizetype i = qsizetype(titlesBottomToTop.size()) - 1; i >= 0; --i) {
        const QString &candidate = titlesBottomToTop[std::size_t(i)];
        if (candidate.compare(title, Qt::CaseInsensitive) == 0)
            return i;
        if (prefixMatch < 0 && candidate.startsWith(title, Qt::CaseInsensitive))
            prefixMatch = i;
    }
    return prefixMatch;
}

} // namespace Tavix::X11
