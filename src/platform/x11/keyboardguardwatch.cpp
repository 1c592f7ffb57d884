#include "platform/x11/keyboardguardwatch.h"

#include "platform/x11/keyboardundo.h"
#include "platform/x11/x11lockrestore.h"
#include "platform/x11/x11keysnapshot.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <array>
#include <cerrno>
#include <numeric>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace Tavix::X11 {

namespace {

bool windowGone = false;
unsigned long watchedWindow = 0;

// Replaces Xlib's default handler, which would exit the process. BadWindow on the watched window
// means it was destroyed before events were selected on it, so no DestroyNotify would follow.
int onError(Display *, XErrorEvent *event)
{
    if (event->resourceid == watchedWindow && event->error_code == BadWindow)
        windowGone = true;
    return 0;
}

void reply(int socket, const char *text)
{
    const std::string line = std::string(text) + '\n';
    (void)send(socket, line.data(), line.size(), MSG_NOSIGNAL);
}

// The server handles a client's requests in order and destroys its windows
// when it closes the connection: once the window is gone, no request the
// program had sent can come after ours.
void waitForProgramsConnectionClosed(Display *dpy, unsigned long window)
{
    XSync(dpy, False);
    // A DestroyNotify that came in while the guard sat in read() is still queued, so XNextEvent
    // finds it here.
    while (!windowGone) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == window)
            windowGone = true;
    }
}

void putBack(Display *dpy, const KeyboardUndo &undo, const KeySnapshot &snapshot)
{
    for (int keycode : undo.keycodes)
        snapshot.restore(dpy, keycode, keycode);
    std::vector<int> keycodes(248);
    std::iota(keycodes.begin(), keycodes.end(), 8);
    for (int keycode : keysDown(dpy, keycodes))
        XTestFakeKeyEvent(dpy, unsigned(keycode), False, CurrentTime);
    XkbLockGroup(dpy, XkbUseCoreKbd, unsigned(undo.lockedGroup));
    putBackLocksAndRepeat(dpy, undo.lockedModifiers, undo.latchedModifiers, undo.keysRepeat);
}

} // namespace

int watchKeyboard(int socket)
{
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 1;
    XSetErrorHandler(onError);
    std::optional<KeyboardUndo> open;
    std::optional<KeySnapshot> snapshot;
    std::string pending;
    std::array<char, 4096> buffer {};
    for (;;) {
        const ssize_t got = read(socket, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        // End of stream and a read error both end the loop, and an unfinished line in pending is
        // discarded.
        if (got <= 0)
            break;
        pending.append(buffer.data(), std::size_t(got));
        // One read can bring several messages or part of one: after "void\nkeys 9\nke" two are
        // handled and "ke" waits for the rest.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::optional<UndoMessage> message = decodeUndoMessage(pending.substr(0, end));
            if (!message)
                continue;
            switch (message->kind) {
            case UndoMessage::Arm:
                // The keys as they are now, before the program changes any.
                open = message->undo;
                snapshot.emplace(dpy);
                windowGone = false;
                watchedWindow = open->clientWindow;
                XSelectInput(dpy, Window(watchedWindow), StructureNotifyMask);
                XSync(dpy, False);
                // The program blocks in arm() until this arrives, so the snapshot must be complete
                // before it is sent.
                reply(socket, "ok");
                break;
            case UndoMessage::Keys:
                if (open)
                    open->keycodes.insert(message->undo.keycodes.begin(), message->undo.keycodes.end());
                break;
            case UndoMessage::Group:
                if (open)
                    open->lockedGroup = message->undo.lockedGroup;
                break;
            case UndoMessage::Void:
                // The program destroys its window right after sending Void, so this can raise
                // BadWindow and set windowGone; the next Arm clears the flag before it watches
                // another window.
                if (open)
                    XSelectInput(dpy, Window(watchedWindow), NoEventMask);
                open.reset();
                snapshot.reset();
                break;
            }
        }
    }
    if (open && snapshot) {
        if (!windowGone)
            waitForProgramsConnectionClosed(dpy, open->clientWindow);
        putBack(dpy, *open, *snapshot);
    }
    XCloseDisplay(dpy);
    return 0;
}

} // namespace Tavix::X11
