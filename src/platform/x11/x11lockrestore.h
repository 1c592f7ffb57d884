#pragma once
// Locks and latches the user's modifiers again and turns key repeat back
// on, as they were before typing; the latch last, so that the user's next
// key is the one it acts on; and tells which keys are held down. Shared by
// the sender and the keyboard guard.

#include <X11/Xlib.h>

#include <vector>

namespace Tavix::X11 {

// Those of the keycodes whose keys are down now.
std::vector<int> keysDown(Display *display, const std::vector<int> &keycodes);

void putBackLocksAndRepeat(Display *display, unsigned lockedModifiers, unsigned latchedModifiers, bool keysRepeat);

} // namespace Tavix::X11
