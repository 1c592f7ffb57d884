#include "platform/x11/x11delivery.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

#include "platform/x11/keyplan.h"
#include "platform/x11/x11activation.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11keymapreader.h"
#include "platform/x11/x11keysender.h"
#include "platform/x11/x11windows.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace Tavix {

namespace X11 {

namespace {

// How long the window gets to take the focus after we asked for it. A GTK
// editor on a layout without Latin letters works for a second or more on
// every change of the keyboard map (as the user's own Alt+P makes when a
// tool binds p for a moment), and takes the focus only after that.
constexpr std::chrono::milliseconds FocusWait(5000);
// Layout changes one delivery follows before it gives up.
constexpr int MaxReplans = 20;

DeliveryResult failure(DeliveryError error, const char *detail, qsizetype typed = 0)
{
    return { error, typed, QString::fromLatin1(detail) };
}

bool hasXTest(Display *dpy)
{
    int event = 0, error = 0, major = 0, minor = 0;
    return XTestQueryExtension(dpy, &event, &error, &major, &minor);
}

// An unmapped window of ours, for server timestamps.
class HelperWindow {
public:
    explicit HelperWindow(X11Connection &connection_)
        : connection(connection_)
    {
        XSetWindowAttributes attributes {};
        attributes.event_mask = PropertyChangeMask;
        window = XCreateWindow(connection.display(), connection.root(), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
            CopyFromParent, CWEventMask, &attributes);
    }
    ~HelperWindow()
    {
        if (!connection.lost())
            XDestroyWindow(connection.display(), window);
    }
    Window id() const { return window; }

private:
    X11Connection &connection;
    Window window = 0;
};

// The user holds Escape down to stop typing.
bool escapeDown(Display *dpy)
{
    const KeyCode escape = XKeysymToKeycode(dpy, XK_Escape);
    char keys[32] = {};
    XQueryKeymap(dpy, keys);
    return escape && (keys[escape / 8] & (1 << (escape % 8)));
}

bool isMapped(X11Connection &connection, Window window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes(connection.display(), window, &attributes) && attributes.map_state != IsUnmapped;
}

} // namespace

std::vector<unsigned long> ownTopLevelWindows()
{
    std::vector<unsigned long> windows;
    // Widgets may only be asked on their own thread; from a worker the
    // _NET_WM_PID test alone keeps our windows out.
    QCoreApplication *app = QCoreApplication::instance();
    if (!qobject_cast<QApplication *>(app) || QThread::currentThread() != app->thread()
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        return windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->testAttribute(Qt::WA_WState_Created) && widget->internalWinId())
            windows.push_back(widget->internalWinId());
    return windows;
}

QStringList X11Delivery::windowTitles()
{
    const std::unique_ptr<X11Connection> connection = X11Connection::open();
    if (!connection)
        return {};
    QStringList titles;
    for (const TopLevelWindow &window : listTopLevelWindows(*connection, ownTopLevelWindows()))
        if (!window.title.isEmpty() && isMapped(*connection, window.window))
            titles.append(window.title);
    connection->takeError(); // a window may vanish while we look
    return titles;
}

DeliveryResult X11Delivery::deliver(const QString &windowTitle, const QString &text, DeliveryMonitor &monitor)
{
    DeliveryResult stopped;
    stopped.stopped = true;
    if (monitor.stopRequested())
        return stopped;
    const std::unique_ptr<X11Connection> connection = X11Connection::open();
    if (!connection)
        return failure(DeliveryError::NoDisplay, "cannot open the X display");
    Display *dpy = connection->display();
    if (!hasXTest(dpy))
        return failure(DeliveryError::NoDisplay, "the X server has no XTEST extension");
    if (!hasXkb(dpy))
        return failure(DeliveryError::NoDisplay, "the X server has no XKEYBOARD extension");
    if (escapeDown(dpy))
        return stopped;

    const std::optional<Window> target = findWindowByTitle(*connection, windowTitle, ownTopLevelWindows());
    if (connection->lost())
        return failure(DeliveryError::NoDisplay, "connection to the display lost");
    if (!target)
        return failure(DeliveryError::WindowNotFound, "no window has that title");

    const HelperWindow helper(*connection);
    FocusCheck focus(*connection, *target);
    requestActivation(*connection, *target, helper.id());
    if (!focus.waitForFocus(FocusWait))
        return failure(DeliveryError::ActivationFailed,
            connection->lost() ? "connection to the display lost" : "the window did not take the focus");

    // Plan on the keyboard as it is; if someone changes the layout while we
    // type, plan the rest again on the new one.
    qsizetype done = 0;
    const auto afterBatch = [&](qsizetype typedUpTo) {
        monitor.progressed(done + typedUpTo);
        return !monitor.stopRequested() && !escapeDown(dpy);
    };
    for (int round = 0;; ++round) {
        const std::optional<KeymapModel> keymap = readKeymap(dpy);
        if (!keymap)
            return failure(DeliveryError::TypingFailed, "cannot read the keyboard map", done);
        const KeyboardState state = readKeyboardState(dpy);
        const QString rest = text.mid(done);
        const KeyPlan plan = planKeys(rest, *keymap, state.group);

        TypingOutcome outcome;
        {
            KeySender sender(*connection, *keymap, state, *target);
            if (round == 0)
                sender.neutraliseHeldModifiers();
            outcome = sender.type(plan, focus, afterBatch);
        }
        if (connection->lost())
            return { DeliveryError::TypingFailed, done + outcome.typedUpTo,
                QStringLiteral("connection to the display lost") };
        if (outcome.stopped && done + outcome.typedUpTo < text.size()) {
            stopped.typedCharacters = done + outcome.typedUpTo;
            return stopped;
        }
        if (outcome.keyboardChanged && round < MaxReplans) {
            done += outcome.typedUpTo;
            continue;
        }
        if (!outcome.failure.isEmpty() && !outcome.stopped)
            return { DeliveryError::TypingFailed, done + outcome.typedUpTo, outcome.failure };
        if (plan.plannedUpTo < rest.size())
            return failure(DeliveryError::TypingFailed, "no spare keycode for a character", done + plan.plannedUpTo);
        break;
    }
    DeliveryResult delivered; // no error (Xlib's None macro hides the name)
    delivered.typedCharacters = text.size();
    monitor.progressed(text.size());
    return delivered;
}

} // namespace X11

} // namespace Tavix
