#pragma once
// Which window a Document Title names: first a window whose whole title
// equals it, then one whose title begins with it, both without regard to
// case; among several the one highest in the stacking order. Editors mark a
// changed document by putting "*" (or a dot) in front of the title; when no
// title matches as it stands, the same two rules are tried once more with
// that mark left out, so typing into an editor does not lose its window.

#include <QString>
#include <vector>

namespace Tavix {

// titles are given bottom to top; returns the index of the chosen window, or
// -1 when none matches.
qsizetype chooseByTitle(const std::vector<QString> &titlesBottomToTop, const QString &title);

// The title without a leading changed-document mark ("*", "●", "•" and the
// blanks after it); the title itself when it has none.
QString withoutChangedMark(const QString &windowTitle);

} // namespace Tavix
