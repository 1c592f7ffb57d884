#include "platform/x11/x11grabs.h"

#include <X11/extensions/XInput2.h>

namespace Tavix::X11 {

namespace {

bool coreGrabRefused(X11Connection &connection, int keycode)
{
    Display *dpy = connection.display();
    connection.takeError();
    // With AnyModifier the grab is refused whole when any combination is taken.
    XGrabKey(dpy, keycode, AnyModifier, connection.root(), False, GrabModeAsync, GrabModeAsync);
    if (connection.takeError() == BadAccess)
        return true;
    XUngrabKey(dpy, keycode, AnyModifier, connection.root());
    return false;
}

// The XInput 2 devices a client may grab keys on: all master devices, and
// the core keyboard itself (a desktop shell grabs on either). Empty when
// the server has no XInput 2.
std::vector<int> xi2KeyboardDevices(Display *dpy)
{
    int opcode = 0, event = 0, error = 0, major = 2, minor = 0;
    if (!XQueryExtension(dpy, "XInputExtension", &opcode, &event, &error)
        || XIQueryVersion(dpy, &major, &minor) != Success)
        return {};
    std::vector<int> devices { XIAllMasterDevices };
    int count = 0;
    if (XIDeviceInfo *info = XIQueryDevice(dpy, XIAllMasterDevices, &count)) {
        for (int i = 0; i < count; ++i)
            if (info[i].use == XIMasterKeyboard)
                devices.push_back(info[i].deviceid);
        XIFreeDeviceInfo(info);
    }
    return devices;
}

bool xi2GrabRefused(X11Connection &connection, int device, int keycode)
{
    Display *dpy = connection.display();
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_KeyPress);
    XIEventMask mask { device, int(sizeof bits), bits };
    XIGrabModifiers any { int(XIAnyModifier), 0 };
    // Answers with the modifier combinations another client holds.
    const int refused = XIGrabKeycode(
        dpy, device, keycode, connection.root(), XIGrabModeAsync, XIGrabModeAsync, False, &mask, 1, &any);
    connection.takeErrorAfterReply();
    if (refused > 0)
        return true;
    XIUngrabKeycode(dpy, device, keycode, connection.root(), 1, &any);
    return false;
}

} // namespace

std::vector<int> keysNobodyGrabs(X11Connection &connection, const std::vector<int> &keycodes, std::size_t wanted)
{
    std::vector<int> free;
    if (keycodes.empty() || wanted == 0)
        return free;
    const std::vector<int> devices = xi2KeyboardDevices(connection.display());
    for (int keycode : keycodes) {
        if (free.size() == wanted)
            break;
        bool grabbed = coreGrabRefused(connection, keycode);
        for (int device : devices)
            grabbed = grabbed || xi2GrabRefused(connection, device, keycode);
        if (!grabbed)
            free.push_back(keycode);
    }
    XSync(connection.display(), False);
    connection.takeError();
    return free;
}

} // namespace Tavix::X11
