#pragma once
// The program's side of the keyboard guard: a small process of its own,
// started on first use, that puts the keyboard back should this program be
// killed or crash mid-delivery (see keyboardguardwatch.h). The sender tells
// it what to put back before it changes anything and voids the record once
// it has put things back itself. Without a guard program, typing goes on
// unguarded.

#include "platform/x11/keyboardundo.h"

#include <string>
#include <sys/types.h>

// Xlib's, without its macros, which would break Qt's headers after us.
typedef struct _XDisplay Display;

namespace Tavix::X11 {

class KeyboardGuard {
public:
    explicit KeyboardGuard(std::string program);
    ~KeyboardGuard();
    KeyboardGuard(const KeyboardGuard &) = delete;
    KeyboardGuard &operator=(const KeyboardGuard &) = delete;

    // Starts the guard program ahead of arm(), which then waits less.
    bool start();
    // Returns once the guard holds the record and its own copy of the keys.
    bool arm(Display *display, KeyboardUndo undo);
    // Before the keys are rebound.
    void rebinding(const std::set<int> &keycodes);
    void groupLocked(int group);
    // Everything is back as it was.
    void disarm(Display *display);

private:
    bool tell(const UndoMessage &message);
    void stop();

    std::string program;
    int socket = -1;
    pid_t pid = -1;
    unsigned long window = 0; // of the program's connection, for the guard to see it close
};

} // namespace Tavix::X11
