#pragma once
// Which window a Document Title names: first a window whose whole title
// equals it, then one whose title begins with it, both without regard to
// case; among several the one highest in the stacking order.

#include <QString>
#include <vector>

namespace Tavix::X11 {

// titles are given bottom to top; returns the index of the chosen window, or
// -1 when none matches.
qsizetype chooseByTitle(const std::vector<QString> &titlesBottomToTop, const QString &title);

} // namespace Tavix::X11
