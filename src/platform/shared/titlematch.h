#pragma once
// Which window a Document Title names, without regard to case: first a
// window whose whole title equals it, then one whose title begins with it.
// Editors mark a changed document by putting "*" (or a dot) in front of the
// title; a title matches also with that mark left out, so typing into an
// editor does not lose its window, and no look-alike that merely begins with
// the editor's title takes its place. Within each of the two rules the
// window the last delivery went to comes first, then a title that matches
// as it stands, then the one highest in the stacking order.

#include <QString>
#include <vector>

namespace Tavix {

// titles are given bottom to top; preferred is the index of the window the
// last delivery went to, or -1. Returns the index of the chosen window, or
// -1 when none matches.
qsizetype chooseByTitle(const std::vector<QString> &titlesBottomToTop, const QString &title, qsizetype preferred = -1);

// The title without a leading changed-document mark ("*", "●", "•" and the
// blanks after it); the title itself when it has none.
QString withoutChangedMark(const QString &windowTitle);

} // namespace Tavix
