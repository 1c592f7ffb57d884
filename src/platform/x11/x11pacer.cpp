#include "platform/x11/x11pacer.h"

#include "platform/x11/x11events.h"
#include "platform/x11/x11properties.h"

#include <X11/Xatom.h>
#include <algorithm>
#include <mutex>
#include <set>
#include <thread>

namespace Tavix::X11 {

namespace {

// A client busy with a large backlog may take a while to reach a ping; one
// that never answers within this is treated as not answering at all.
constexpr std::chrono::milliseconds PingPatience(3000);
// Some clients list _NET_WM_PING yet never answer it: the first ping, which
// follows a single small batch, shows which kind the target is.
constexpr std::chrono::milliseconds FirstPingPatience(300);
// For clients without pings (Xt programs such as xterm re-read the whole map
// when they reach the MappingNotify, so the map must not change again before
// they do): a pause for the client to be scheduled, plus time for its backlog
// at the slowest rate we allow for, in keys per second.
constexpr std::chrono::milliseconds SettleBase(150);
constexpr int SettleKeysPerSecond = 2000;

// Windows found not to answer their pings. A long text is typed in several
// deliveries; each must not wait again for a ping that never comes.
std::mutex silentMutex;
std::set<Window> &silentWindows()
{
    static std::set<Window> windows;
    return windows;
}

bool knownSilent(Window window)
{
    std::lock_guard lock(silentMutex);
    return silentWindows().count(window) > 0;
}

void rememberSilent(Window window)
{
    std::lock_guard lock(silentMutex);
    silentWindows().insert(window);
}

} // namespace

TargetPacer::TargetPacer(X11Connection &connection_, Window target_)
    : connection(connection_)
    , target(target_)
    , pingAtom(connection_.atom("_NET_WM_PING"))
{
    for (unsigned long protocol : readProperty(connection, target, connection.atom("WM_PROTOCOLS"), XA_ATOM))
        pings = pings || protocol == pingAtom;
    pings = pings && !knownSilent(target);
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
    event.xclient.message_type = connection.atom("WM_PROTOCOLS");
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
        && event.xclient.message_type == connection.atom("WM_PROTOCOLS") && Atom(event.xclient.data.l[0]) == pingAtom;
}

void TargetPacer::discardOtherEvents()
{
    // Everything else the root selection brings in is of no interest.
    struct Self {
        const TargetPacer *pacer;
    } self { this };
    const auto notAnswer = [](Display *, XEvent *event, XPointer arg) -> Bool {
        return !reinterpret_cast<Self *>(arg)->pacer->isAnswer(*event);
    };
    XEvent other;
    while (
        !connection.lost() && XCheckIfEvent(connection.display(), &other, notAnswer, reinterpret_cast<XPointer>(&self)))
        ;
}

bool TargetPacer::waitForAnswer(long id, std::chrono::milliseconds limit)
{
    if (lastAnswered >= id)
        return true;
    XEvent event {};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const bool got = waitForEvent(
            connection, [this](const XEvent &e) { return isAnswer(e); }, &event,
            std::max(left, std::chrono::milliseconds(1)));
        discardOtherEvents();
        if (!got)
            break;
        lastAnswered = std::max(lastAnswered, event.xclient.data.l[1]);
        if (lastAnswered >= id)
            return true;
    }
    return false;
}

void TargetPacer::batchSent(int keys)
{
    // Without answers, what the target may not have read yet is estimated
    // from the slowest rate allowed for.
    const auto now = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastBatch).count();
    keysSinceAnswer = int(std::max<long long>(0, keysSinceAnswer - elapsed * SettleKeysPerSecond / 1000)) + keys;
    lastBatch = now;
    if (!pings) {
        XSync(connection.display(), False);
        return;
    }
    const long previous = lastSent;
    sendPing();
    if (previous > 0 && !waitForAnswer(previous, lastAnswered > 0 ? PingPatience : FirstPingPatience)) {
        pings = false;
        rememberSilent(target);
    } else
        keysSinceAnswer = keys;
}

void TargetPacer::drain()
{
    if (connection.lost())
        return;
    if (pings && lastSent > 0 && waitForAnswer(lastSent, PingPatience)) {
        keysSinceAnswer = 0;
        return;
    }
    if (pings) {
        sendPing();
        if (waitForAnswer(lastSent, PingPatience)) {
            keysSinceAnswer = 0;
            return;
        }
        pings = false;
        rememberSilent(target);
    }
    XSync(connection.display(), False);
    std::this_thread::sleep_for(SettleBase + std::chrono::milliseconds(keysSinceAnswer * 1000 / SettleKeysPerSecond));
    keysSinceAnswer = 0;
}

} // namespace Tavix::X11
