#include "platform/x11/x11connection.h"

#include <vector>

namespace Tavix::X11 {

namespace {

// Xlib's handlers are process-wide; the open connections of this backend.
std::vector<X11Connection *> &openConnections()
{
    static std::vector<X11Connection *> connections;
    return connections;
}

} // namespace

std::unique_ptr<X11Connection> X11Connection::open()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::X11Connection(Display *display)
    : dpy(display)
{
    previousErrorHandler = XSetErrorHandler(&X11Connection::onError);
    previousIOErrorHandler = XSetIOErrorHandler(&X11Connection::onIOError);
    XSetIOErrorExitHandler(dpy, &X11Connection::onIOExit, this);
    openConnections().push_back(this);
}

X11Connection::~X11Connection()
{
    std::erase(openConnections(), this);
    // A dead connection is closed as well: XCloseDisplay only frees it then.
    XCloseDisplay(dpy);
    XSetErrorHandler(previousErrorHandler);
    XSetIOErrorHandler(previousIOErrorHandler);
}

int X11Connection::takeError()
{
    if (!connectionLost)
        XSync(dpy, False);
    const int error = lastError;
    lastError = 0;
    return error;
}

int X11Connection::onError(Display *display, XErrorEvent *event)
{
    for (X11Connection *connection : openConnections())
        if (connection->dpy == display) {
            connection->lastError = event->error_code;
            return 0;
        }
    // Another connection's error: leave it to whoever handled it before us.
    for (X11Connection *connection : openConnections())
        if (connection->previousErrorHandler)
            return connection->previousErrorHandler(display, event);
    return 0;
}

int X11Connection::onIOError(Display *display)
{
    for (X11Connection *connection : openConnections())
        if (connection->dpy == display) {
            connection->connectionLost = true;
            return 0;
        }
    for (X11Connection *connection : openConnections())
        if (connection->previousIOErrorHandler)
            return connection->previousIOErrorHandler(display);
    return 0;
}

void X11Connection::onIOExit(Display *, void *self)
{
    // Returning instead of exiting: Xlib then fails every further call.
    static_cast<X11Connection *>(self)->connectionLost = true;
}

} // namespace Tavix::X11
