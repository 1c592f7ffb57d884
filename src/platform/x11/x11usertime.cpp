#include "platform/x11/x11usertime.h"

#include "platform/x11/x11activation.h"
#include "platform/x11/x11events.h"
#include "platform/x11/x11properties.h"

#include <X11/Xatom.h>
#include <thread>

namespace Tavix::X11 {

namespace {

// A client that has followed our keys before may be busy for a while with
// a backlog; one that never has gets a short look only.
constexpr std::chrono::milliseconds ProvenPatience(5000);
constexpr std::chrono::milliseconds FirstPatience(1000);
// Longer than one tick of the server's millisecond clock.
constexpr std::chrono::microseconds ClockTick(2000);

// Server times wrap around; a is later than b when it is less than half the
// range ahead.
bool later(Time a, Time b) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(a - b)) > 0; }

} // namespace

UserTimeWatch::UserTimeWatch(X11Connection &connection_, Window target_)
    : connection(connection_)
    , target(target_)
    , helper(makeHelperWindow(connection_))
    , userTime(connection_.atom("_NET_WM_USER_TIME"))
{
}

UserTimeWatch::~UserTimeWatch()
{
    if (connection.lost())
        return;
    XDestroyWindow(connection.display(), helper);
    connection.takeError(); // the watched window may be gone
}

Window UserTimeWatch::stampWindow()
{
    // Toolkits make the user time window when they first need it.
    const std::vector<unsigned long> own
        = readProperty(connection, target, connection.atom("_NET_WM_USER_TIME_WINDOW"), XA_WINDOW);
    Window window = own.empty() ? target : Window(own.front());
    if (readProperty(connection, window, userTime, XA_CARDINAL).empty())
        window = 0;
    connection.takeError();
    return window;
}

bool UserTimeWatch::available() { return !givenUp && stampWindow() != 0; }

std::optional<Time> UserTimeWatch::readStamp()
{
    const std::vector<unsigned long> stamp = readProperty(connection, watched, userTime, XA_CARDINAL);
    connection.takeError();
    if (stamp.empty())
        return std::nullopt;
    return Time(stamp.front());
}

void UserTimeWatch::markBeforeKey()
{
    const Time now = currentServerTime(connection, helper);
    mark = now == CurrentTime ? std::nullopt : std::optional<Time>(now);
    std::this_thread::sleep_for(ClockTick);
}

bool UserTimeWatch::waitForMarkedKey()
{
    if (!mark || givenUp)
        return false;
    const Time awaited = *mark;
    mark.reset();
    watched = stampWindow();
    if (!watched) {
        givenUp = true;
        return false;
    }
    // Woken by each change of the window's properties while we wait, and
    // only then: the client stamps with every key.
    Display *dpy = connection.display();
    XSelectInput(dpy, watched, PropertyChangeMask);
    const Window window = watched;
    const auto isChange
        = [window](const XEvent &e) { return e.type == PropertyNotify && e.xproperty.window == window; };
    const auto deadline = std::chrono::steady_clock::now() + (proven ? ProvenPatience : FirstPatience);
    bool handled = false;
    while (!handled && !connection.lost()) {
        const std::optional<Time> stamp = readStamp();
        handled = stamp && later(*stamp, awaited);
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (handled || left.count() <= 0)
            break;
        XEvent event {};
        waitForEvent(connection, isChange, &event, std::min(left, std::chrono::milliseconds(20)));
    }
    if (!connection.lost()) {
        XSelectInput(dpy, watched, NoEventMask);
        connection.takeError(); // the window may be gone
        XEvent event {};
        while (waitForEvent(connection, isChange, &event, std::chrono::milliseconds(0)))
            ;
    }
    proven = proven || handled;
    givenUp = !handled;
    return handled;
}

} // namespace Tavix::X11
