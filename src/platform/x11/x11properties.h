#pragma once
// Small readers for window properties and the window tree.

#include "platform/x11/x11connection.h"

#include <QByteArray>
#include <vector>

namespace Tavix::X11 {

// A 32-bit property (CARDINAL, WINDOW, ATOM) as a list; empty when absent.
std::vector<unsigned long> readProperty(X11Connection &connection, Window window, Atom property, Atom type);
// An 8-bit property's bytes; empty when absent.
QByteArray readText(X11Connection &connection, Window window, Atom property, Atom type);
// The children of a window, bottom to top.
std::vector<Window> childrenOf(X11Connection &connection, Window window);
// The parent of a window, 0 for the root or on error.
Window parentOf(X11Connection &connection, Window window);

} // namespace Tavix::X11
