#pragma once
// Keeps the typing in step with the target: after each run of keys a
// _NET_WM_PING goes to the target's client, which answers only once it has
// read everything sent before it, and the next run waits until at most a
// few are unanswered; a Stop ends that wait. Before a spare keycode is
// rebound or put back, drain() makes sure the keys that used it were
// taken. Clients that do not answer pings are paced by the server round
// trip alone; before the keyboard map changes under them, a client that
// stamps its user time (Qt, GTK) proves it has handled the last key sent,
// and for any other (xterm) we wait until the client process, when it runs
// on this machine, has gone idle, which it does only once it has handled
// all its input.

#include "platform/shared/desktopbackend.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11usertime.h"

#include <chrono>

namespace Tavix::X11 {

class TargetPacer final : public KeyPacer {
public:
    TargetPacer(X11Connection &connection, Window target);
    ~TargetPacer() override;
    TargetPacer(const TargetPacer &) = delete;
    TargetPacer &operator=(const TargetPacer &) = delete;

    // Waits for the answer to the ping of the run before the ones still in
    // flight. A client that stops answering is paced without pings from
    // then on, as one that never had them.
    Verdict ready(std::size_t keys, const StopProbe &stop) override;
    // Pings after the run (without pings, the focus check's round trip
    // that follows waits for it).
    void sent(std::size_t keys) override;
    // Pings tell when the window has read a run, not how far behind it is:
    // the runs between two looks at the focus stay short.
    bool watchesWindow() const override { return false; }

    // Call just before pressing the last key ahead of a drain(), with every
    // modifier for it already down: lets drain() see that key handled.
    void beforeLastKey();
    // Waits until the target has taken every key sent so far.
    void drain();

private:
    enum class Wait { Answered, TimedOut, Stopped };
    void sendPing();
    // Long for a client that has answered before, short until it has.
    std::chrono::milliseconds patience() const;
    Wait waitForAnswer(long id, const StopProbe &stop = {});
    bool isAnswer(const XEvent &event) const;
    bool isRootNoise(const XEvent &event) const;
    void waitUntilSettled();

    X11Connection &connection;
    Window target;
    UserTimeWatch userTime;
    Atom protocolsAtom;
    Atom pingAtom;
    bool pings = false;
    long clientPid = 0; // the target's process when it runs on this machine
    long lastSent = 0;
    long lastAnswered = 0;
    std::size_t lastRun = 0; // keys of the last run sent
    std::size_t keysSinceAnswer = 0;
    std::chrono::steady_clock::time_point lastRunAt = std::chrono::steady_clock::now();
};

} // namespace Tavix::X11
