#pragma once
// Keeps the typing in step with the target: after each batch of keys a
// _NET_WM_PING goes to the target's client, which answers only once it has
// read everything sent before it. With a few batches in flight the target
// never falls far behind, and before a spare keycode is rebound or restored we know
// the keys that used it were taken. Clients that do not answer pings are
// paced by the server round-trip alone; before the keyboard map changes
// under them, a client that stamps its user time (Qt, GTK) proves it has
// handled the last key sent, and for any other (xterm) we wait until the
// client process, when it runs on this machine, has gone idle, which it
// does only once it has handled all its input.

#include "platform/x11/x11connection.h"
#include "platform/x11/x11usertime.h"

#include <chrono>

namespace Tavix::X11 {

class TargetPacer {
public:
    TargetPacer(X11Connection &connection, Window target);
    ~TargetPacer();

    // Call after sending a batch of keys: waits for the batch before it
    // (without pings, the caller's next round trip waits for this one).
    void batchSent(int keys);
    // Call just before pressing the last key ahead of a drain(), with every
    // modifier for it already down: lets drain() see that key handled.
    void beforeLastKey();
    // Waits until the target has taken every key sent so far.
    void drain();

private:
    void sendPing();
    // Long for a client that has answered before, short until it has.
    std::chrono::milliseconds patience() const;
    bool waitForAnswer(long id, std::chrono::milliseconds limit);
    bool isAnswer(const XEvent &event) const;
    bool isRootNoise(const XEvent &event) const;
    void discardRootNoise();
    void waitUntilSettled();

    X11Connection &connection;
    Window target;
    UserTimeWatch userTime;
    Atom pingAtom;
    bool pings = false;
    long clientPid = 0; // the target's process when it runs on this machine
    long lastSent = 0;
    long lastAnswered = 0;
    int keysSinceAnswer = 0;
    std::chrono::steady_clock::time_point lastBatch = std::chrono::steady_clock::now();
};

} // namespace Tavix::X11
