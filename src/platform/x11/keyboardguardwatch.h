#pragma once
// The guard's side: reads the program's undo messages from a socket and,
// should the socket close while a record is open (the program was killed
// or crashed mid-delivery), puts the keyboard back on a connection of its
// own: the keys rebound, the locked and latched modifiers, the locked
// group, key repeat, and lets go of keys left down. No Qt.

namespace Tavix::X11 {

// Runs until the program's end of the socket closes; the exit status.
int watchKeyboard(int socket);

} // namespace Tavix::X11
