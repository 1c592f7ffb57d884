#pragma once
// Our own connection to the X server, separate from the toolkit's. X errors
// on it are recorded instead of ending the process, and a lost connection
// makes lost() true instead of exiting; every step checks it and gives up.
// Connections may be used on several threads at once (the window lists
// titles while a delivery types on a worker), each one by one thread at a
// time; opening and closing them is serialised (see the .cpp).

// Qt's headers go first: Xlib's macros would break them.
#include <QString>
#include <X11/Xlib.h>
#include <atomic>
#include <memory>

namespace Tavix::X11 {

class X11Connection {
public:
    // Xlib must be told before any other call of it that more than one
    // thread will use it: first thing in main, before the toolkit starts.
    static void prepareForThreads();

    // Opens the display named by DISPLAY; null when there is none.
    static std::unique_ptr<X11Connection> open();
    ~X11Connection();
    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    Display *display() const { return dpy; }
    Window root() const { return DefaultRootWindow(dpy); }
    Atom atom(const char *name) const { return XInternAtom(dpy, name, False); }

    // Whether the server fakes input for us; asked once, when opened.
    bool hasXTest() const { return xtest; }

    bool lost() const { return connectionLost; }
    // The error code of the last failed request since the previous call, 0 if
    // none; waits for the server to answer everything sent so far.
    int takeError();
    // The same without the wait, right after a request that has a reply:
    // the server answered every request before it first.
    int takeErrorAfterReply() { return lastError.exchange(0); }

private:
    explicit X11Connection(Display *display);
    static int onError(Display *display, XErrorEvent *event);
    static int onIOError(Display *display);
    static void onIOExit(Display *display, void *self);

    Display *dpy = nullptr;
    bool xtest = false;
    std::atomic<bool> connectionLost { false };
    std::atomic<int> lastError { 0 };
};

} // namespace Tavix::X11
