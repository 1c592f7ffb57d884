#pragma once
// What the keyboard guard puts back if the program dies mid-delivery, and
// the lines the program tells it with. Plain text, one message a line, so
// that a half-written line from a dying program is simply not taken.
// No Qt here: the guard is a small program of its own.

#include <optional>
#include <set>
#include <string>

namespace Tavix::X11 {

struct KeyboardUndo {
    bool keysRepeat = false;
    unsigned lockedModifiers = 0;
    unsigned latchedModifiers = 0;
    int lockedGroup = 0;
    unsigned long clientWindow = 0; // gone once the server has closed the program's connection
    std::set<int> keycodes; // keys rebound since: written back from the guard's own snapshot
};

// Program to guard: "arm" (the guard answers "ok" once it has its
// snapshot), "keys" before keys are rebound, "group" when the user locked
// another group, "void" once the program has put everything back itself.
struct UndoMessage {
    enum Kind { Arm, Keys, Group, Void } kind = Void;
    KeyboardUndo undo; // Arm: all but keycodes; Keys: keycodes; Group: lockedGroup
};

std::string encodeUndoMessage(const UndoMessage &message);
// One line without its newline; nothing when it is not a message.
std::optional<UndoMessage> decodeUndoMessage(const std::string &line);

} // namespace Tavix::X11
