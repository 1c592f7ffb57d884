#include "platform/shared/titlematch.h"

#include <optional>

namespace Tavix {

namespace {

// How well a window's title matches; lower is better.
struct MatchRank {
    int kind = 0; // 0: the whole title, 1: its beginning
    int marked = 0; // 1: only with the changed mark left out
    auto operator<=>(const MatchRank &) const = default;
};

// Nothing when the window does not match at all. Every whole-title match,
// with the mark or without, ranks above every prefix match: a changed
// editor must not lose to a window whose title merely begins with its own.
std::optional<MatchRank> matchRank(const QString &candidate, const QString &title)
{
    const QString unmarked = withoutChangedMark(candidate);
    const bool hasMark = unmarked.size() != candidate.size();
    if (candidate.compare(title, Qt::CaseInsensitive) == 0)
        return MatchRank { 0, 0 };
    if (hasMark && unmarked.compare(title, Qt::CaseInsensitive) == 0)
        return MatchRank { 0, 1 };
    if (candidate.startsWith(title, Qt::CaseInsensitive))
        return MatchRank { 1, 0 };
    if (hasMark && unmarked.startsWith(title, Qt::CaseInsensitive))
        return MatchRank { 1, 1 };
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

qsizetype chooseByTitle(const std::vector<QString> &titlesBottomToTop, const QString &title, qsizetype preferred)
{
    if (title.isEmpty())
        return -1;
    qsizetype chosen = -1;
    MatchRank chosenRank;
    // From the top down, so that the first of equal rank is the highest.
    for (qsizetype i = qsizetype(titlesBottomToTop.size()) - 1; i >= 0; --i) {
        const std::optional<MatchRank> rank = matchRank(titlesBottomToTop[std::size_t(i)], title);
        if (!rank)
            continue;
        // The window the last delivery went to keeps its place while it
        // matches as well as any: its mark comes and goes as it is edited.
        const bool better = chosen < 0 || rank->kind < chosenRank.kind
            || (rank->kind == chosenRank.kind && chosen != preferred && (i == preferred || *rank < chosenRank));
        if (better) {
            chosen = i;
            chosenRank = *rank;
        }
    }
    return chosen;
}

} // namespace Tavix
