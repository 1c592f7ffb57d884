#include "platform/shared/titlematch.h"

#include <optional>

namespace Tavix {

namespace {

// Lower is better; nothing when the window does not match at all.
std::optional<int> matchRank(const QString &candidate, const QString &title)
{
    if (candidate.compare(title, Qt::CaseInsensitive) == 0)
        return 0;
    if (candidate.startsWith(title, Qt::CaseInsensitive))
        return 1;
    const QString unmarked = withoutChangedMark(candidate);
    if (unmarked.size() == candidate.size())
        return std::nullopt;
    if (unmarked.compare(title, Qt::CaseInsensitive) == 0)
        return 2;
    if (unmarked.startsWith(title, Qt::CaseInsensitive))
        return 3;
    return std::nullopt;
}

} // namespace

QString withoutChangedMark(const QString &windowTitle)
{
    static const QString marks = QStringLiteral("*\u25CF\u2022");
    if (windowTitle.isEmpty() || !marks.contains(windowTitle.front()))
        return windowTitle;
    qsizetype start = 1;
    while (start < windowTitle.size() && windowTitle[start] == u' ')
        ++start;
    return windowTitle.mid(start);
}

qsizetype chooseByTitle(const std::vector<QString> &titlesBottomToTop, const QString &title)
{
    if (title.isEmpty())
        return -1;
    qsizetype chosen = -1;
    int chosenRank = 0;
    // From the top down, so that the first of equal rank is the highest.
    for (qsizetype i = qsizetype(titlesBottomToTop.size()) - 1; i >= 0; --i) {
        const std::optional<int> rank = matchRank(titlesBottomToTop[std::size_t(i)], title);
        if (rank && (chosen < 0 || *rank < chosenRank)) {
            chosen = i;
            chosenRank = *rank;
        }
    }
    return chosen;
}

} // namespace Tavix
