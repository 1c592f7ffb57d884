#pragma once
// Lists the top-level client windows, with or without a window
// manager, never one of this program's own windows.

#include "platform/x11/x11connection.h"

#include <QString>
#include <vector>

namespace Tavix::X11 {

struct TopLevelWindow {
    Window window = 0;
    QString title;
    QString kind; // the class part of WM_CLASS ("Geany", "XTerm"), empty when unset
    bool mapped = false;
};

// The client windows of the screen, bottom to top, without ours.
std::vector<TopLevelWindow> listTopLevelWindows(X11Connection &connection, const std::vector<Window> &ownWindows);

// The window's title: _NET_WM_NAME, else WM_NAME.
QString windowTitle(X11Connection &connection, Window window);

} // namespace Tavix::X11
