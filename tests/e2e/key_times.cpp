// Prints, as they happen, the X server's time (ms) of every key press and
// mouse button release on the display, one per line: "TIME key KEYCODE" or
// "TIME button BUTTON", and with a window id as argument also each time the
// focus moves into that window: "TIME focus DETAIL". Raw input events reach us
// whichever window has the focus, so end-to-end tests can see when each key
// of a delivery was sent, and how long after the window took the focus.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    int opcode = 0, event = 0, error = 0, major = 2, minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)
        || XIQueryVersion(display, &major, &minor) != Success)
        return 3;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawButtonRelease);
    XIEventMask mask { XIAllMasterDevices, sizeof bits, bits };
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    if (argc > 1) {
        unsigned char focusBits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(focusBits, XI_FocusIn);
        XIEventMask focusMask { XIAllMasterDevices, sizeof focusBits, focusBits };
        XISelectEvents(display, Window(std::strtoul(argv[1], nullptr, 0)), &focusMask, 1);
    }
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent ev;
        XNextEvent(display, &ev);
        XGenericEventCookie *cookie = &ev.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != opcode || !XGetEventData(display, cookie))
            continue;
        if (cookie->evtype == XI_FocusIn) {
            // A focus that moved into the window (a window manager may hold
            // a grab meanwhile), not one a grab lent or the pointer passed.
            const auto *focus = static_cast<const XIFocusInEvent *>(cookie->data);
            if ((focus->mode == XINotifyNormal || focus->mode == XINotifyWhileGrabbed)
                && focus->detail != XINotifyPointer)
                std::printf("%lu focus %d\n", focus->time, focus->detail);
        } else {
            const auto *raw = static_cast<const XIRawEvent *>(cookie->data);
            std::printf("%lu %s %d\n", raw->time, cookie->evtype == XI_RawKeyPress ? "key" : "button", raw->detail);
        }
        std::fflush(stdout);
        XFreeEventData(display, cookie);
    }
}
