#pragma once
// Reads the server's keyboard map and state into the plain model the key
// planner works on.

#include "platform/x11/keymapmodel.h"

#include <X11/Xlib.h>

namespace Tavix::X11 {

struct KeyboardState {
    int group = 0; // the effective group
    int lockedGroup = 0;
    unsigned lockedModifiers = 0;
    unsigned latchedModifiers = 0;
    bool keysRepeat = false; // the server repeats a key held down (XKB RepeatKeys)
};

// False when the server has no XKB extension.
bool hasXkb(Display *display);
// Asks for the notices of a changed keyboard map or locked group; the XKB
// event code they come with, -1 without XKB.
int watchKeyboardChanges(Display *display);
std::optional<KeymapModel> readKeymap(Display *display);
KeyboardState readKeyboardState(Display *display);

} // namespace Tavix::X11
