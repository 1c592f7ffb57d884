#pragma once
// Brings a window to the front with the keyboard focus, and tells whether
// the focus is (still) in it.

#include "platform/x11/x11connection.h"

#include <chrono>

namespace Tavix::X11 {

class FocusCheck {
public:
    FocusCheck(X11Connection &connection, Window target);
    // True when the input focus is the target or one of its descendants and
    // the target is still mapped.
    bool focusIsInTarget();
    // Asks focusIsInTarget() until it holds or the time is up: again as
    // soon as the focus moves into the target, at least every few
    // milliseconds (a focus may also come with no event for us).
    bool waitForFocus(std::chrono::milliseconds limit);

private:
    X11Connection &connection;
    Window target;
    Window lastConfirmed = 0;
};

// Asks for the target to become the active window: through the window
// manager (_NET_ACTIVE_WINDOW, as a pager does) when it supports EWMH, else
// by raising it and setting the focus ourselves.
void requestActivation(X11Connection &connection, Window target);

// An unmapped window of ours that tells of changes of its properties, for
// server times; the caller destroys it.
Window makeHelperWindow(X11Connection &connection);
// A current server timestamp, from a property change on a helper window.
Time currentServerTime(X11Connection &connection, Window helper);

} // namespace Tavix::X11
