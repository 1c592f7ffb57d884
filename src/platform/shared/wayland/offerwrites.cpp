/*
 * Feeds clipboard readers through nonblocking pipes. The add method queues a descriptor with its
 * bytes and pumps at once; each pump writes what fits, then compares the bytes written with those
 * still in the pipe, so an entry leaves the list only when its reader has drained it or gone away.
 * Between pumps a caller polls pollFds for room, and looks again after a short wait while draining
 * holds.
 */
#include "platform/shared/wayland/offerwrites.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace Tavix {

namespace {

// A reader that closes its end early makes a write raise SIGPIPE, which
// would end the whole program: held back on this thread for the write, and
// taken off again if raised.
class PipeSignalHeld {
public:
    PipeSignalHeld()
    {
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    }
    ~PipeSignalHeld()
    {
        if (raised) {
            const timespec now {};
            // The signal must be consumed while still blocked, or restoring the old mask would
            // deliver it. The zero timeout makes the call return at once when none is pending.
            while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) { }
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld &) = delete;
    PipeSignalHeld &operator=(const PipeSignalHeld &) = delete;
    bool raised = false;

private:
    sigset_t pipeSignal;
    sigset_t before;
};

} // namespace

OfferWrites::~OfferWrites() { closeAll(); }

void OfferWrites::add(int fd, QByteArray data, bool counted)
{
    // On a blocking pipe, data larger than the free space would stall the calling thread until the
    // reader caught up.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    readers.push_back({ fd, std::move(data), 0, counted });
    pump();
}

namespace {

// Bytes still in the pipe, not yet read; Linux tells it at either end.
qint64 unread(int fd)
{
    int bytes = 0;
    // If the query fails, nothing counts as unread, so every byte written is taken as read.
    return ioctl(fd, FIONREAD, &bytes) == 0 ? qint64(bytes) : 0;
}

} // namespace

bool OfferWrites::writeSome(Reader &reader)
{
    PipeSignalHeld held;
    while (reader.written < reader.data.size()) {
        const ssize_t n = ::write(reader.fd, reader.data.constData() + reader.written,
            std::size_t(reader.data.size() - reader.written));
        if (n > 0) {
            reader.written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        held.raised = n < 0 && errno == EPIPE;
        return false; // the reader went away before the end
    }
    // With 100000 bytes to give, 65536 written and 5536 still in the pipe, 60000 are taken and the
    // reader stays listed. Empty data gives 0 of 0, so the reader is finished at once and gets its
    // end of file.
    const qint64 taken = reader.written - unread(reader.fd);
    if (reader.counted)
        mostRead = std::max(mostRead, taken);
    if (taken < reader.data.size())
        return true;
    if (reader.counted)
        ++finishedReaders;
    return false;
}

void OfferWrites::pump()
{
    for (auto it = readers.begin(); it != readers.end();) {
        if (writeSome(*it)) {
            ++it;
        } else {
            ::close(it->fd);
            it = readers.erase(it);
        }
    }
}

std::vector<pollfd> OfferWrites::pollFds() const
{
    std::vector<pollfd> fds;
    // A fully written pipe is left out: it has room again as it drains, so polling it for output
    // would return at once, over and over.
    for (const Reader &reader : readers)
        if (reader.written < reader.data.size())
            fds.push_back({ reader.fd, POLLOUT, 0 });
    return fds;
}

bool OfferWrites::counting() const
{
    return std::any_of(readers.begin(), readers.end(), [](const Reader &reader) { return reader.counted; });
}

bool OfferWrites::draining() const
{
    return std::any_of(
        readers.begin(), readers.end(), [](const Reader &reader) { return reader.written == reader.data.size(); });
}

void OfferWrites::closeAll()
{
    for (const Reader &reader : readers)
        ::close(reader.fd);
    // Emptying the list makes a second call harmless, such as the destructor's after an explicit
    // one. The read counts stay as they were.
    readers.clear();
}

} // namespace Tavix
