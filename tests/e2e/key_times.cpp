// Prints, as they happen, the X server's time (ms) of every key press and
// mouse button release on the display, one per line: "TIME key KEYCODE" or
// "TIME button BUTTON". Raw input events reach us whichever window has the
// focus, so end-to-end tests can see when each key of a delivery was sent.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <cstdio>

int main()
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
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent ev;
        XNextEvent(display, &ev);
        XGenericEventCookie *cookie = &ev.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != opcode || !XGetEventData(display, cookie))
            continue;
        const auto *raw = static_cast<const XIRawEvent *>(cookie->data);
        std::printf("%lu %s %d\n", raw->time, cookie->evtype == XI_RawKeyPress ? "key" : "button", raw->detail);
        std::fflush(stdout);
        XFreeEventData(display, cookie);
    }
}
