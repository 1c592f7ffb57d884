#include "platform/x11/x11activation.h"

#include "platform/x11/x11events.h"
#include "platform/x11/x11properties.h"

#include <X11/Xatom.h>
#include <poll.h>

namespace Tavix::X11 {

namespace {

// A screen locker, an open menu or any other keyboard grab takes the keys
// without moving the focus. The only way to learn of one is to ask for the
// keyboard ourselves: a grab on the focus window itself makes no focus
// events, since the focus does not move, and is let go at once. Keys sent
// before it on this connection have reached their window by then.
bool keyboardHeldByOthers(X11Connection &connection, Window focus)
{
    Display *dpy = connection.display();
    const int grabbed = XGrabKeyboard(dpy, focus, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (grabbed == GrabSuccess)
        XUngrabKeyboard(dpy, CurrentTime);
    connection.takeError();
    return grabbed != GrabSuccess;
}

bool hasEwmhWindowManager(X11Connection &connection)
{
    const Atom check = connection.atom("_NET_SUPPORTING_WM_CHECK");
    const std::vector<unsigned long> wm = readProperty(connection, connection.root(), check, XA_WINDOW);
    if (wm.empty())
        return false;
    // A stale value left by a window manager that has gone points nowhere.
    const std::vector<unsigned long> self = readProperty(connection, Window(wm.front()), check, XA_WINDOW);
    connection.takeError();
    return !self.empty() && self.front() == wm.front();
}

// The child of the root that holds the window: its frame under a window
// manager, the window itself without one.
Window topAncestor(X11Connection &connection, Window window)
{
    for (Window parent = parentOf(connection, window); parent; parent = parentOf(connection, window))
        window = parent;
    return window;
}

} // namespace

FocusCheck::FocusCheck(X11Connection &connection_, Window target_)
    : connection(connection_)
    , target(target_)
{
}

bool FocusCheck::focusIsInTarget()
{
    if (connection.lost())
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(connection.display(), &focus, &revert);
    if (connection.takeError() || connection.lost())
        return false;
    if (focus == None || focus == PointerRoot || keyboardHeldByOthers(connection, focus))
        return false;
    // The server moves the focus off a window that stops being viewable, so
    // a focus still where we confirmed it needs no second question.
    if (focus == lastConfirmed)
        return true;
    XWindowAttributes attributes {};
    const bool viewable
        = XGetWindowAttributes(connection.display(), target, &attributes) && attributes.map_state == IsViewable;
    if (connection.takeError() || connection.lost() || !viewable)
        return false;
    for (Window window = focus; window; window = parentOf(connection, window))
        if (window == target) {
            lastConfirmed = focus;
            return true;
        }
    return false;
}

namespace {

// Takes the focus events of window off the queue, reading what the server
// has sent meanwhile; true when there was one.
bool takeFocusEvents(Display *dpy, Window window)
{
    XEventsQueued(dpy, QueuedAfterReading);
    bool any = false;
    XEvent event;
    while (XCheckWindowEvent(dpy, window, FocusChangeMask, &event))
        any = true;
    return any;
}

} // namespace

bool FocusCheck::waitForFocus(std::chrono::milliseconds limit)
{
    Display *dpy = connection.display();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Our own mask, apart from the window's owner's: the focus moving into
    // the target or below it wakes us.
    XSelectInput(dpy, target, FocusChangeMask);
    bool focused = false;
    for (;;) {
        if (focusIsInTarget()) {
            focused = true;
            break;
        }
        if (connection.lost() || std::chrono::steady_clock::now() >= deadline)
            break;
        if (!takeFocusEvents(dpy, target)) {
            pollfd fd { ConnectionNumber(dpy), POLLIN, 0 };
            poll(&fd, 1, 5);
        }
    }
    if (!connection.lost()) {
        XSelectInput(dpy, target, NoEventMask);
        connection.takeError(); // the window may have gone meanwhile
        takeFocusEvents(dpy, target);
    }
    return focused;
}

Window makeHelperWindow(X11Connection &connection)
{
    XSetWindowAttributes attributes {};
    attributes.event_mask = PropertyChangeMask;
    return XCreateWindow(connection.display(), connection.root(), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
        CopyFromParent, CWEventMask, &attributes);
}

Time currentServerTime(X11Connection &connection, Window helper)
{
    Display *dpy = connection.display();
    const Atom stamp = connection.atom("_TAVIX_TIMESTAMP");
    XChangeProperty(dpy, helper, stamp, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    XEvent event {};
    const bool got = waitForEvent(
        connection, [&](const XEvent &e) { return e.type == PropertyNotify && e.xproperty.window == helper; }, &event,
        std::chrono::milliseconds(500));
    return got ? event.xproperty.time : CurrentTime;
}

void requestActivation(X11Connection &connection, Window target)
{
    Display *dpy = connection.display();
    const Window helper = makeHelperWindow(connection);
    const Time now = currentServerTime(connection, helper);
    XDestroyWindow(dpy, helper);
    if (hasEwmhWindowManager(connection)) {
        const std::vector<unsigned long> active
            = readProperty(connection, connection.root(), connection.atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = connection.atom("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // source: a pager, which the window manager obeys
        event.xclient.data.l[1] = long(now);
        event.xclient.data.l[2] = active.empty() ? 0 : long(active.front());
        XSendEvent(dpy, connection.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XRaiseWindow(dpy, topAncestor(connection, target));
        XSetInputFocus(dpy, target, RevertToParent, now);
    }
    connection.takeError();
}

} // namespace Tavix::X11
