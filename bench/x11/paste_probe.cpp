// The other program on the clipboard, and the clock, for the paste
// benchmark (paste_table.sh). Each side is timed from the input that sets
// it off, as the server tells it to every client (XInput2 raw events), or
// from the request that does, on this program's clock:
//   paste_probe serve FILE  owns CLIPBOARD with FILE's text as any program
//                           that copies would; once a window has read all
//                           of it, prints when the V key went down and
//                           when the text was read, and exits;
//   paste_probe activate FILE WINDOW
//                           the same, and then does what a user does to
//                           paste it into WINDOW from another window in
//                           front: asks the window manager to activate
//                           WINDOW, waits until it has (_NET_ACTIVE_WINDOW,
//                           as xdotool windowactivate --sync does) and
//                           presses Control+V (XTest); prints when it
//                           asked for the activation and when the text was
//                           read;
//   paste_probe watch       owns CLIPBOARD with a text of the user's until
//                           someone takes it; once the selection changes
//                           hands again (a delivery by paste puts the
//                           user's text back once the window has read the
//                           last character), prints when mouse button 1
//                           came up (the click on the tool's button) and
//                           when the user's text was back, and exits.
// Times are seconds since the epoch, as the tool's own trace
// (TAVIX_DEBUG_DELIVERY=1) writes them. Both print "ready" once they own
// the selection.

#include <QFile>

#include "platform/x11/selectionserver.h"
#include "platform/x11/x11clipboardpaste.h"
#include "platform/x11/x11connection.h"

#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <chrono>
#include <cstdio>

using namespace Tavix::X11;

namespace {

double now()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

// The raw event of the input that sets a run off, from any device.
bool selectRawInput(Display *dpy, Window root, int evtype, int &opcode)
{
    // From 2.1 on, raw events come during grabs too, such as the one a
    // button press starts.
    int event = 0, error = 0, major = 2, minor = 2;
    if (!XQueryExtension(dpy, "XInputExtension", &opcode, &event, &error) || XIQueryVersion(dpy, &major, &minor) != Success)
        return false;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, evtype);
    XIEventMask mask { XIAllMasterDevices, int(sizeof bits), bits };
    return XISelectEvents(dpy, root, &mask, 1) == Success;
}

// As a pager asks it (source 2), the way xdotool windowactivate does.
void requestActivation(X11Connection &connection, Window window)
{
    XEvent message {};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = connection.atom("_NET_ACTIVE_WINDOW");
    message.xclient.format = 32;
    message.xclient.data.l[0] = 2;
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection.display(), connection.root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
        &message);
    XFlush(connection.display());
}

Window activeWindow(X11Connection &connection)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    Window active = None;
    if (XGetWindowProperty(connection.display(), connection.root(), connection.atom("_NET_ACTIVE_WINDOW"), 0, 1,
            False, XA_WINDOW, &type, &format, &count, &after, &data)
            == Success
        && data && count == 1)
        active = *reinterpret_cast<const Window *>(data);
    if (data)
        XFree(data);
    return active;
}

void pressControlV(Display *dpy)
{
    const KeyCode control = XKeysymToKeycode(dpy, XK_Control_L), v = XKeysymToKeycode(dpy, XK_v);
    XTestFakeKeyEvent(dpy, control, True, CurrentTime);
    XTestFakeKeyEvent(dpy, v, True, CurrentTime);
    XTestFakeKeyEvent(dpy, v, False, CurrentTime);
    XTestFakeKeyEvent(dpy, control, False, CurrentTime);
    XFlush(dpy);
}

} // namespace

int main(int argc, char **argv)
{
    const bool activate = argc == 4 && qstrcmp(argv[1], "activate") == 0;
    const bool serve = activate || (argc == 3 && qstrcmp(argv[1], "serve") == 0);
    if (!serve && !(argc == 2 && qstrcmp(argv[1], "watch") == 0)) {
        std::fprintf(stderr, "usage: paste_probe serve FILE | paste_probe activate FILE WINDOW | paste_probe watch\n");
        return 2;
    }
    QString text = QStringLiteral("the user's own clipboard");
    if (serve) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        text = QString::fromUtf8(file.readAll());
    }
    const std::unique_ptr<X11Connection> connection = X11Connection::open();
    if (!connection)
        return 1;
    Display *dpy = connection->display();
    XSetWindowAttributes attributes {};
    attributes.event_mask = PropertyChangeMask;
    const Window window = XCreateWindow(dpy, connection->root(), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
        CopyFromParent, CWEventMask, &attributes);
    XChangeProperty(dpy, window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(dpy, window, PropertyChangeMask, &event);
    const Atom clipboard = connection->atom("CLIPBOARD");
    // Every change of owner, in order: no change is missed between looks.
    int fixesEvent = 0, fixesError = 0;
    if (!serve) {
        if (!XFixesQueryExtension(dpy, &fixesEvent, &fixesError))
            return 1;
        XFixesSelectSelectionInput(dpy, connection->root(), clipboard, XFixesSetSelectionOwnerNotifyMask);
    }
    int xinput = 0;
    if (!selectRawInput(dpy, connection->root(), serve ? XI_RawKeyPress : XI_RawButtonRelease, xinput))
        return 1;
    const int vKey = XKeysymToKeycode(dpy, XK_v);
    SelectionServer server(*connection, window, clipboard, textFormats(*connection, text), textTargets(*connection));
    if (!server.own(event.xproperty.time))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    double started = 0;
    if (activate) {
        const Window target = Window(QByteArray(argv[3]).toULong(nullptr, 0));
        XSelectInput(dpy, connection->root(), PropertyChangeMask);
        started = now();
        requestActivation(*connection, target);
        const Atom active = connection->atom("_NET_ACTIVE_WINDOW");
        while (activeWindow(*connection) != target) {
            XNextEvent(dpy, &event);
            if (event.type == PropertyNotify && event.xproperty.atom != active)
                continue;
            server.handle(event);
        }
        pressControlV(dpy);
    }
    // The first owner after us is the delivery; the next one puts ours back.
    Window taker = None;
    for (;;) {
        XNextEvent(dpy, &event);
        if (event.type == GenericEvent && event.xcookie.extension == xinput) {
            if (started == 0 && !activate && XGetEventData(dpy, &event.xcookie)) {
                const auto *raw = static_cast<const XIRawEvent *>(event.xcookie.data);
                if (!serve ? raw->detail == 1 : raw->detail == vKey)
                    started = now();
                XFreeEventData(dpy, &event.xcookie);
            }
            continue;
        }
        server.handle(event);
        if (serve && server.finished())
            break;
        if (!serve && event.type == fixesEvent + XFixesSelectionNotify) {
            const Window owner = reinterpret_cast<const XFixesSelectionNotifyEvent &>(event).owner;
            if (owner == window)
                continue;
            if (taker == None)
                taker = owner;
            else if (owner != taker && owner != None)
                break;
        }
    }
    std::printf("%.6f %.6f\n", started, now());
    return 0;
}
