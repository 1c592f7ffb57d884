/*
 * Keeps X selections available from a background thread with a display connection of its own.
 * keep() queues a request, wakes the thread through a pipe and waits for the answer; the thread
 * takes ownership of the selection, records the result in the request and then serves selection
 * events until another client takes over. The thread starts with the first keep(). The mutex
 * guards the queue, the answers and the flags, while the connection, window and servers belong to
 * the thread alone.
 */
#include "platform/x11/clipboardkeeper.h"

#include "platform/x11/x11activation.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace Tavix::X11 {

namespace {

// How long keep() waits for the thread to own the selection.
constexpr std::chrono::milliseconds KeepWait(3000);

} // namespace

ClipboardKeeper::~ClipboardKeeper()
{
    {
        // Set before the wake, so the thread finds it when its poll returns.
        const std::lock_guard lock(mutex);
        quitting = true;
    }
    if (thread.joinable()) {
        wake();
        thread.join();
    }
    // Closed only after the join, because the thread polls and drains the pipe until it ends.
    for (int fd : wakeFds)
        if (fd >= 0)
            close(fd);
}

QString ClipboardKeeper::keep(Atom selection, std::vector<SelectionFormat> formats)
{
    // Shared with the thread, so that a late answer still has somewhere to go after this call has
    // timed out and returned.
    auto request = std::make_shared<Request>();
    request->selection = selection;
    request->formats = std::move(formats);
    std::unique_lock lock(mutex);
    if (!thread.joinable()) {
        if (pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
            return QStringLiteral("cannot start the clipboard keeper");
        thread = std::thread([this] { run(); });
    }
    // Cannot be set yet by a thread started just above, since that needs the mutex held here. Such
    // a failure reaches the request through the queue instead.
    if (failedToStart)
        return QStringLiteral("cannot open the X display for the clipboard");
    requests.push_back(request);
    lock.unlock();
    wake();
    lock.lock();
    if (!answered.wait_for(lock, KeepWait, [&] { return request->answered; }))
        return QStringLiteral("the clipboard keeper did not answer");
    return request->failure;
}

void ClipboardKeeper::wake()
{
    const char byte = 1;
    // The pipe does not block. If it is full the write fails, but then there is already a byte in
    // it to wake the thread.
    [[maybe_unused]] const ssize_t written = write(wakeFds[1], &byte, 1);
}

void ClipboardKeeper::takeRequests(X11Connection &connection, Window window, Servers &servers)
{
    std::deque<std::shared_ptr<Request>> taken;
    {
        // The queue is emptied in one swap, so the mutex is not held during the exchanges with the
        // X server.
        const std::lock_guard lock(mutex);
        taken.swap(requests);
    }
    for (const std::shared_ptr<Request> &request : taken) {
        auto server
            = std::make_unique<SelectionServer>(connection, window, request->selection, std::move(request->formats));
        const Time now = currentServerTime(connection, window);
        QString failure;
        // Ownership is claimed with a real server time, so CurrentTime here means none was
        // obtained. On failure an earlier server for this selection stays in the map.
        if (now == CurrentTime || !server->own(now))
            failure = QStringLiteral("the X server did not give the clipboard back to us");
        else
            servers[request->selection] = std::move(server);
        const std::lock_guard lock(mutex);
        request->failure = failure;
        request->answered = true;
    }
    answered.notify_all();
}

void ClipboardKeeper::run()
{
    const std::unique_ptr<X11Connection> connection = X11Connection::open();
    if (!connection) {
        const std::lock_guard lock(mutex);
        failedToStart = true;
        // Answers requests queued while the display was being opened, which would otherwise wait
        // out the full KeepWait.
        for (const std::shared_ptr<Request> &request : requests) {
            request->failure = QStringLiteral("cannot open the X display for the clipboard");
            request->answered = true;
        }
        requests.clear();
        answered.notify_all();
        return;
    }
    Display *dpy = connection->display();
    XSetWindowAttributes attributes {};
    attributes.event_mask = PropertyChangeMask;
    const Window window = XCreateWindow(dpy, connection->root(), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
        CopyFromParent, CWEventMask, &attributes);
    Servers servers;
    for (;;) {
        {
            const std::lock_guard lock(mutex);
            if (quitting)
                break;
        }
        takeRequests(*connection, window, servers);
        // Emptied before the poll, because Xlib may already have read events into its own queue,
        // where the socket no longer shows them. XPending also flushes our output.
        while (!connection->lost() && XPending(dpy)) {
            XEvent event;
            XNextEvent(dpy, &event);
            for (auto &entry : servers)
                if (entry.second->handle(event))
                    break;
        }
        // A selection another client has taken is theirs now.
        std::erase_if(servers, [](const auto &entry) { return !entry.second->owns(); });
        if (connection->lost())
            break;
        pollfd fds[2] = { { ConnectionNumber(dpy), POLLIN, 0 }, { wakeFds[0], POLLIN, 0 } };
        // No timeout: a thread that wakes on its own keeps the program from ever
        // being idle.
        if (poll(fds, 2, -1) > 0) {
            char drained[64];
            // Reads until the pipe is empty, so several wakes are merged into one pass; the next
            // pass takes all queued requests.
            while (read(wakeFds[0], drained, sizeof drained) > 0) {
            }
        }
    }
    // The servers were made with this window and connection, so they go first.
    servers.clear();
    if (!connection->lost())
        XDestroyWindow(dpy, window);
}

} // namespace Tavix::X11
