#include "platform/x11/x11lockrestore.h"

#include <X11/XKBlib.h>
#include <array>

namespace Tavix::X11 {

std::vector<int> keysDown(Display *dpy, const std::vector<int> &keycodes)
{
    std::array<char, 32> keys {};
    XQueryKeymap(dpy, keys.data());
    std::vector<int> down;
    for (int keycode : keycodes)
        if (keycode > 0 && keycode < 256 && (keys[std::size_t(keycode / 8)] & (1 << (keycode % 8))))
            down.push_back(keycode);
    return down;
}

void putBackLocksAndRepeat(Display *dpy, unsigned lockedModifiers, unsigned latchedModifiers, bool keysRepeat)
{
    // Mask and values match, so modifiers outside them keep their state.
    if (lockedModifiers)
        XkbLockModifiers(dpy, XkbUseCoreKbd, lockedModifiers, lockedModifiers);
    if (latchedModifiers)
        XkbLatchModifiers(dpy, XkbUseCoreKbd, latchedModifiers, latchedModifiers);
    if (keysRepeat)
        XkbChangeEnabledControls(dpy, XkbUseCoreKbd, XkbRepeatKeysMask, XkbRepeatKeysMask);
    // Returns once the server has processed the requests.
    XSync(dpy, False);
}

} // namespace Tavix::X11
