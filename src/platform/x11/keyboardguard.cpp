/*
 * Runs a helper process on one end of a socket pair and tells it, a line at a time, how to undo
 * changes to the keyboard. Arming starts the helper if needed, sends the record and blocks until
 * it is acknowledged; later messages amend or void that record. When a send or the acknowledgement
 * fails, the socket is closed and the child reaped, so further messages are dropped until the
 * helper is started again.
 */
#include "platform/x11/keyboardguard.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace Tavix::X11 {

namespace {

// The guard's end of the socket in the guard.
constexpr int GuardSocket = 3;
// Enough for the guard to read the whole keyboard from a loaded server.
constexpr int AnswerLimitMs = 5000;

} // namespace

KeyboardGuard::KeyboardGuard(std::string program_)
    : program(std::move(program_))
{
}

KeyboardGuard::~KeyboardGuard() { stop(); }

bool KeyboardGuard::start()
{
    if (socket >= 0)
        return true;
    if (program.empty() || access(program.c_str(), X_OK) != 0)
        return false;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both ends are close-on-exec. The dup2 leaves an open copy in the child, but a dup2 of 3 onto
    // itself may keep the flag, so that case clears it by hand.
    if (ends[1] == GuardSocket)
        fcntl(ends[1], F_SETFD, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, ends[1], GuardSocket);
    char *argv[] = { program.data(), nullptr };
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy left open, the program would not see the end of the stream when the guard
    // exits.
    close(ends[1]);
    if (failed) {
        close(ends[0]);
        pid = -1;
        return false;
    }
    socket = ends[0];
    return true;
}

void KeyboardGuard::stop()
{
    if (socket >= 0)
        close(socket); // the guard exits once it sees the end
    socket = -1;
    // Reaps the child. The socket has to be closed before this, as the guard reads until end of
    // stream and both sides would otherwise wait for each other.
    if (pid > 0)
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
    pid = -1;
}

bool KeyboardGuard::tell(const UndoMessage &message)
{
    if (socket < 0)
        return false;
    const std::string line = encodeUndoMessage(message);
    for (std::size_t sent = 0; sent < line.size();) {
        // MSG_NOSIGNAL turns a dead guard into an error return instead of a SIGPIPE that would
        // kill the program.
        const ssize_t n = send(socket, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            stop();
            return false;
        }
        sent += std::size_t(n);
    }
    return true;
}

bool KeyboardGuard::arm(Display *display, KeyboardUndo undo)
{
    if (!start())
        return false;
    window = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
            CopyFromParent, 0, nullptr);
    // The guard selects events on this window from another connection, so the server must have
    // created it before the record is sent.
    XSync(display, False);
    undo.clientWindow = window;
    if (!tell({ UndoMessage::Arm, undo }))
        return false;
    pollfd answer { socket, POLLIN, 0 };
    char reply[3] = {};
    // Three bytes are "ok" and its newline.
    if (poll(&answer, 1, AnswerLimitMs) != 1 || read(socket, reply, sizeof reply) != sizeof reply) {
        stop();
        return false;
    }
    return true;
}

void KeyboardGuard::rebinding(const std::set<int> &keycodes)
{
    UndoMessage message { UndoMessage::Keys, {} };
    message.undo.keycodes = keycodes;
    tell(message);
}

void KeyboardGuard::groupLocked(int group)
{
    UndoMessage message { UndoMessage::Group, {} };
    message.undo.lockedGroup = group;
    tell(message);
}

void KeyboardGuard::disarm(Display *display)
{
    tell({ UndoMessage::Void, {} });
    if (window) {
        XDestroyWindow(display, window);
        window = 0;
    }
}

} // namespace Tavix::X11
