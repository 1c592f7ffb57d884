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
#include <mutex>
#include <vector>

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
    // The first event code of XFIXES, which tells of every change of a
    // selection's owner; 0 when the server lacks it.
    int fixesEventBase() const { return fixesEvent; }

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
    int fixesEvent = 0;
    std::atomic<bool> connectionLost { false };
    std::atomic<int> lastError { 0 };
};

// Connections kept open between deliveries, for any thread: a new one
// costs the server its setup and extensions, and Xlib asks it for every
// atom again. One given back is as new: its events dropped, its errors
// forgotten, and its user has taken back every event mask it set on
// windows not its own.
class X11ConnectionPool {
public:
    // An idle connection, or a new one; null when the display cannot be opened.
    std::unique_ptr<X11Connection> take();
    void giveBack(std::unique_ptr<X11Connection> connection);

private:
    static constexpr std::size_t KeptIdle = 3;
    std::mutex mutex;
    std::vector<std::unique_ptr<X11Connection>> idle;
};

} // namespace Tavix::X11
