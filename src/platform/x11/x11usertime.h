#pragma once
// Proof that a client has handled the keys sent to it, for clients that do
// not answer pings: Qt and GTK programs stamp _NET_WM_USER_TIME on their
// window (or on the window named by its _NET_WM_USER_TIME_WINDOW) with the
// server time of every key press they handle. A key pressed after a known
// server time has been handled once the stamp has passed that time.

#include "platform/x11/x11connection.h"

#include <chrono>
#include <optional>

namespace Tavix::X11 {

class UserTimeWatch {
public:
    UserTimeWatch(X11Connection &connection, Window target);
    ~UserTimeWatch();
    UserTimeWatch(const UserTimeWatch &) = delete;
    UserTimeWatch &operator=(const UserTimeWatch &) = delete;

    // Whether the client keeps a stamp at all (it may yet prove useless).
    bool available();
    // Takes the current server time and makes sure the server's clock has
    // moved past it: a key pressed after this call is later than the mark.
    void markBeforeKey();
    void forgetMark() { mark.reset(); }
    // Waits until the stamp passes the mark (the key after it was handled);
    // false, and no further use, when it does not within the time.
    bool waitForMarkedKey();

private:
    // The window the client stamps (after selecting its changes), 0 if none.
    Window stampWindow();
    std::optional<Time> readStamp();

    X11Connection &connection;
    Window target;
    Window helper = 0; // ours, for server times
    Window watched = 0; // the stamped window while we wait
    Atom userTime;
    std::optional<Time> mark;
    bool proven = false; // the stamp has followed our keys before
    bool givenUp = false;
};

} // namespace Tavix::X11
