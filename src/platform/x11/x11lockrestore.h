#pragma once
// Locks and latches the user's modifiers again and turns key repeat back
// on, as they were before typing; the latch last, so that the user's next
// key is the one it acts on. Shared by the sender and the keyboard guard.

#include <X11/Xlib.h>

namespace Tavix::X11 {

void putBackLocksAndRepeat(Display *display, unsigned lockedModifiers, unsigned latchedModifiers, bool keysRepeat);

} // namespace Tavix::X11
