#include "platform/x11/x11connection.h"

#include "platform/x11/x11keymapreader.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <mutex>
#include <vector>

namespace Tavix::X11 {

namespace {

// Xlib's error handlers are process-wide, while connections come and go on
// several threads in any order: our handlers are installed once and stay,
// and find the connection an error belongs to in this guarded list.
struct OpenConnections {
    std::mutex mutex;
    std::vector<X11Connection *> connections;
    // Whoever handled errors before us, for the toolkit's connections.
    XErrorHandler previousErrorHandler = nullptr;
    XIOErrorHandler previousIOErrorHandler = nullptr;
};

OpenConnections &openConnections()
{
    static OpenConnections open;
    return open;
}

// Xlib and its extension libraries keep process-wide lists of displays per
// extension, filled when a display first uses an extension and emptied when
// it closes, and not every step of that holds their own lock: two threads
// opening and closing connections at once corrupted the heap. So connections
// are opened (with every extension we use set up) and closed one at a time;
// afterwards each is used freely on its own thread.
std::mutex &lifecycleMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool queryXTest(Display *dpy)
{
    int event = 0, error = 0, major = 0, minor = 0;
    return XTestQueryExtension(dpy, &event, &error, &major, &minor);
}

int setUpFixes(Display *dpy)
{
    int event = 0, error = 0, major = 0, minor = 0;
    // The version must be asked before any other XFIXES request.
    if (!XFixesQueryExtension(dpy, &event, &error) || !XFixesQueryVersion(dpy, &major, &minor))
        return 0;
    return event;
}

} // namespace

void X11Connection::prepareForThreads() { XInitThreads(); }

std::unique_ptr<X11Connection> X11Connection::open()
{
    static std::once_flag handlersInstalled;
    std::call_once(handlersInstalled, [] {
        OpenConnections &open = openConnections();
        const std::lock_guard lock(open.mutex);
        open.previousErrorHandler = XSetErrorHandler(&X11Connection::onError);
        open.previousIOErrorHandler = XSetIOErrorHandler(&X11Connection::onIOError);
    });
    const std::lock_guard lifecycle(lifecycleMutex());
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    auto connection = std::unique_ptr<X11Connection>(new X11Connection(display));
    connection->xtest = queryXTest(display);
    connection->fixesEvent = setUpFixes(display);
    hasXkb(display); // sets XKB up for this display
    return connection;
}

X11Connection::X11Connection(Display *display)
    : dpy(display)
{
    XSetIOErrorExitHandler(dpy, &X11Connection::onIOExit, this);
    OpenConnections &open = openConnections();
    const std::lock_guard lock(open.mutex);
    open.connections.push_back(this);
}

X11Connection::~X11Connection()
{
    // Errors still on their way are ours to drop; once out of the list, a
    // new connection may get this Display's address.
    if (!connectionLost)
        XSync(dpy, False);
    {
        OpenConnections &open = openConnections();
        const std::lock_guard lock(open.mutex);
        std::erase(open.connections, this);
    }
    // A dead connection is closed as well: XCloseDisplay only frees it then.
    const std::lock_guard lifecycle(lifecycleMutex());
    XCloseDisplay(dpy);
}

int X11Connection::takeError()
{
    if (!connectionLost)
        XSync(dpy, False);
    return lastError.exchange(0);
}

// Xlib calls the handlers with the display unlocked, on the thread whose
// request failed; they only note what happened.
int X11Connection::onError(Display *display, XErrorEvent *event)
{
    XErrorHandler previous = nullptr;
    {
        OpenConnections &open = openConnections();
        const std::lock_guard lock(open.mutex);
        for (X11Connection *connection : open.connections)
            if (connection->dpy == display) {
                connection->lastError = event->error_code;
                return 0;
            }
        previous = open.previousErrorHandler;
    }
    return previous ? previous(display, event) : 0;
}

int X11Connection::onIOError(Display *display)
{
    XIOErrorHandler previous = nullptr;
    {
        OpenConnections &open = openConnections();
        const std::lock_guard lock(open.mutex);
        for (X11Connection *connection : open.connections)
            if (connection->dpy == display) {
                connection->connectionLost = true;
                return 0;
            }
        previous = open.previousIOErrorHandler;
    }
    return previous ? previous(display) : 0;
}

void X11Connection::onIOExit(Display *, void *self)
{
    // Returning instead of exiting: Xlib then fails every further call.
    static_cast<X11Connection *>(self)->connectionLost = true;
}

std::unique_ptr<X11Connection> X11ConnectionPool::take()
{
    {
        const std::lock_guard lock(mutex);
        if (!idle.empty()) {
            std::unique_ptr<X11Connection> connection = std::move(idle.back());
            idle.pop_back();
            return connection;
        }
    }
    return X11Connection::open();
}

void X11ConnectionPool::giveBack(std::unique_ptr<X11Connection> connection)
{
    if (!connection || connection->lost())
        return;
    // Everything the server sent so far is read and dropped.
    XSync(connection->display(), True);
    connection->takeErrorAfterReply();
    if (connection->lost())
        return;
    const std::lock_guard lock(mutex);
    if (idle.size() < KeptIdle)
        idle.push_back(std::move(connection));
}

} // namespace Tavix::X11
