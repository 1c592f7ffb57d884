#include "platform/x11/x11pacer.h"

#include "platform/shared/processactivity.h"
#include "platform/x11/x11events.h"
#include "platform/x11/x11properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <thread>
#include <unistd.h>

namespace Tavix::X11 {

namespace {

// A client busy with a large backlog may take a while to reach a ping; one
// that never answers within this is treated as not answering at all.
constexpr std::chrono::milliseconds PingPatience(3000);
// Batches sent ahead of the one the target last confirmed. Editors handle a
// long run of keys faster than a trickle (they redraw less often), yet what
// is in flight still arrives after a Stop.
constexpr long BatchesInFlight = 3;
// Some clients list _NET_WM_PING yet never answer it: the first ping, which
// follows a single small batch, shows which kind the target is.
constexpr std::chrono::milliseconds FirstPingPatience(300);
// While it waits for an answer, Stop is looked at this often.
constexpr std::chrono::milliseconds StopLookSlice(20);
// For clients without pings that run elsewhere: a pause for the client to be
// scheduled, plus time for its backlog at the slowest rate we allow for, in
// keys per second.
constexpr std::chrono::milliseconds SettleBase(150);
constexpr std::size_t SettleKeysPerSecond = 2000;

// How long a busy local client may take to work through what it was sent.
constexpr std::chrono::milliseconds IdlePatience(10000);
// A client counts as idle once its CPU time stood still this long, twice.
// Shorter spans mistook the round trips in which a client fetches the new
// keyboard map for idleness.
constexpr std::chrono::milliseconds IdleProbe(10);

// The process of the client that owns the window, when it runs here.
long localClientPid(X11Connection &connection, Window window)
{
    const std::vector<unsigned long> pid
        = readProperty(connection, window, connection.atom("_NET_WM_PID"), XA_CARDINAL);
    if (pid.empty())
        return 0;
    XTextProperty machine {};
    char host[256] = {};
    if (!XGetWMClientMachine(connection.display(), window, &machine) || !machine.value
        || gethostname(host, sizeof host - 1) != 0)
        return 0;
    const bool here = QByteArray(reinterpret_cast<const char *>(machine.value), int(machine.nitems)) == host;
    XFree(machine.value);
    return here && processRuns(long(pid.front())) ? long(pid.front()) : 0;
}

} // namespace

TargetPacer::TargetPacer(X11Connection &connection_, Window target_)
    : connection(connection_)
    , target(target_)
    , userTime(connection_, target_)
    , protocolsAtom(connection_.atom("WM_PROTOCOLS"))
    , pingAtom(connection_.atom("_NET_WM_PING"))
{
    for (unsigned long protocol : readProperty(connection, target, protocolsAtom, XA_ATOM))
        pings = pings || protocol == pingAtom;
    clientPid = localClientPid(connection, target);
    connection.takeError();
    if (pings) // the answer goes to the root window
        XSelectInput(connection.display(), connection.root(), SubstructureNotifyMask);
}

TargetPacer::~TargetPacer()
{
    if (pings && !connection.lost())
        XSelectInput(connection.display(), connection.root(), NoEventMask);
}

void TargetPacer::sendPing()
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = protocolsAtom;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(pingAtom);
    event.xclient.data.l[1] = ++lastSent; // our own serial, echoed back
    event.xclient.data.l[2] = long(target);
    XSendEvent(connection.display(), target, False, NoEventMask, &event);
    XFlush(connection.display());
}

bool TargetPacer::isAnswer(const XEvent &event) const
{
    return event.type == ClientMessage && event.xclient.window == connection.root()
        && event.xclient.message_type == protocolsAtom && Atom(event.xclient.data.l[0]) == pingAtom;
}

// What the root selection brings in besides the answers: structure notices
// of top-level windows and messages to the root. Everything else queued on
// the connection (keyboard map and group notices above all) belongs to
// someone else and stays.
bool TargetPacer::isRootNoise(const XEvent &event) const
{
    switch (event.type) {
    case CreateNotify:
    case DestroyNotify:
    case UnmapNotify:
    case MapNotify:
    case ReparentNotify:
    case ConfigureNotify:
    case GravityNotify:
    case CirculateNotify: return event.xany.window == connection.root();
    case ClientMessage: return !isAnswer(event); // we own no window that takes messages
    default: return false;
    }
}

TargetPacer::Wait TargetPacer::waitForAnswer(long id, const StopProbe &stop)
{
    const auto deadline = std::chrono::steady_clock::now() + patience();
    const auto noise = [this](const XEvent &e) { return isRootNoise(e); };
    XEvent event {};
    while (lastAnswered < id) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || connection.lost())
            return Wait::TimedOut;
        const bool got = waitForEvent(
            connection, [this](const XEvent &e) { return isAnswer(e); }, &event, std::min(left, StopLookSlice));
        if (got)
            lastAnswered = std::max(lastAnswered, event.xclient.data.l[1]);
        XEvent other;
        while (waitForEvent(connection, noise, &other, std::chrono::milliseconds(0)))
            ;
        if (!got && stop && stop())
            return Wait::Stopped;
    }
    return Wait::Answered;
}

std::chrono::milliseconds TargetPacer::patience() const { return lastAnswered > 0 ? PingPatience : FirstPingPatience; }

KeyPacer::Verdict TargetPacer::ready(std::size_t, const StopProbe &stop)
{
    const long awaited = lastSent - (BatchesInFlight - 1);
    if (!pings || awaited <= 0)
        return Verdict::Go;
    switch (waitForAnswer(awaited, stop)) {
    case Wait::Stopped: return Verdict::Stopped;
    case Wait::TimedOut: pings = false; break;
    case Wait::Answered: keysSinceAnswer = lastRun * BatchesInFlight; break;
    }
    return Verdict::Go;
}

void TargetPacer::sent(std::size_t keys)
{
    // Without answers, what the target may not have read yet is estimated
    // from the slowest rate allowed for.
    const auto now = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastRunAt).count();
    const auto readSince = std::size_t(elapsed) * SettleKeysPerSecond / 1000;
    keysSinceAnswer = (keysSinceAnswer > readSince ? keysSinceAnswer - readSince : 0) + keys;
    lastRunAt = now;
    lastRun = keys;
    if (pings)
        sendPing();
    else
        XFlush(connection.display());
}

void TargetPacer::beforeLastKey()
{
    // Whether pings work is not always known yet: the mark costs little.
    if (userTime.available())
        userTime.markBeforeKey();
}

void TargetPacer::drain()
{
    if (connection.lost())
        return;
    const auto proven = [this] {
        if (pings && lastSent > 0 && waitForAnswer(lastSent) == Wait::Answered)
            return true;
        if (pings) {
            sendPing();
            if (waitForAnswer(lastSent) == Wait::Answered)
                return true;
            pings = false;
        }
        return userTime.waitForMarkedKey();
    };
    if (!proven()) {
        XSync(connection.display(), False);
        waitUntilSettled();
    }
    userTime.forgetMark(); // it stands for keys now taken
    keysSinceAnswer = 0;
}

void TargetPacer::waitUntilSettled()
{
    if (clientPid == 0) {
        // Elsewhere: allow for its backlog at the slowest rate we expect.
        std::this_thread::sleep_for(
            SettleBase + std::chrono::milliseconds(keysSinceAnswer * 1000 / SettleKeysPerSecond));
        return;
    }
    // The server has passed our keys on; the client sleeps only once it has
    // read and handled them all. A runnable client the scheduler has not
    // yet reached counts as busy. A client also sleeps while it waits for
    // the server, fetching the new keyboard map: on a loaded machine that
    // wait outlasts any fixed span. So each probe first takes a round trip
    // of our own, which the server answers only after it has served what
    // was queued before it, the client's request included; the client
    // then wakes with the reply and counts as busy again.
    waitUntilAtRest(clientPid, IdleProbe, IdlePatience, {}, [this] { XSync(connection.display(), False); });
}
} // namespace Tavix::X11
