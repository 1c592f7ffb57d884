/*
 * Undoes only what was set before typing; a zero mask or false sends no request.
 */
#include "platform/x11/x11lockrestore.h"

#include <X11/XKBlib.h>

namespace Tavix::X11 {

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
