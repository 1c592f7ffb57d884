/*
 * Waits in rounds: search the queue, sleep on the connection's socket for the time left, read what
 * came, search again.
 */
#include "platform/x11/x11events.h"

#include <poll.h>

namespace Tavix::X11 {

namespace {

struct Matcher {
    const std::function<bool(const XEvent &)> *matches;
};

// Runs inside Xlib's search of the queue, so the predicate must not call Xlib itself.
Bool matchEvent(Display *, XEvent *event, XPointer arg)
{
    return (*reinterpret_cast<Matcher *>(arg)->matches)(*event) ? True : False;
}

} // namespace

bool waitForEvent(X11Connection &connection, const std::function<bool(const XEvent &)> &matches, XEvent *event,
    std::chrono::milliseconds limit)
{
    Display *dpy = connection.display();
    Matcher matcher { &matches };
    const auto deadline = std::chrono::steady_clock::now() + limit;
    XFlush(dpy);
    for (;;) {
        if (connection.lost())
            return false;
        if (XCheckIfEvent(dpy, event, &matchEvent, reinterpret_cast<XPointer>(&matcher)))
            return true;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Tested after the search, so a limit of 0 still looks once; 0.9 ms left truncates to 0
        // and ends the wait.
        if (left.count() <= 0)
            return false;
        pollfd fd { ConnectionNumber(dpy), POLLIN, 0 };
        // A timeout or a signal only leads to another round, with the time left worked out anew
        // from the deadline.
        if (poll(&fd, 1, int(left.count())) > 0)
            XEventsQueued(dpy, QueuedAfterReading);
    }
}

} // namespace Tavix::X11
