/*
 * Hands saved contents back to the compositor as the selection and serves them from a worker
 * thread. SelectionKeeper::keep queues a request, wakes the thread through a pipe and sleeps until
 * the request is marked done. The thread alone holds the connection, the kept contents and the
 * reader pipes, so these need no lock; the mutex guards the request queue and the state flags.
 * KeptSelections numbers the contents, so that a cancellation can be matched to the source it was
 * meant for.
 */
#include "platform/shared/wayland/selectionkeeper.h"

#include "platform/shared/wayland/offerwrites.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace Tavix {

namespace {

// Requests come with a byte on the wake pipe; nothing else needs a look.
constexpr std::chrono::milliseconds KeeperWake(-1);

} // namespace

std::uint64_t KeptSelections::keep(Selection selection, SelectionContents contents)
{
    // One count serves both selections and rises before use, so the first contents get 1. Keeping
    // the clipboard twice gives 1 and 2; a late cancellation carrying 1 then leaves the second
    // contents alone.
    slot(selection) = { std::move(contents), ++generations, true };
    return generations;
}

bool KeptSelections::cancelled(Selection selection, std::uint64_t generation)
{
    Kept &kept = slot(selection);
    if (!kept.live || kept.generation != generation)
        return false;
    kept = {};
    return true;
}

// The pointer leads into the slot itself, so it holds only until that selection is next kept or
// cancelled.
const QByteArray *KeptSelections::bytes(Selection selection, const QByteArray &mimeType) const
{
    const Kept &kept = slot(selection);
    if (!kept.live)
        return nullptr;
    for (const auto &[type, data] : kept.contents.formats)
        if (type == mimeType)
            return &data;
    return nullptr;
}

bool KeptSelections::keeps(Selection selection) const { return slot(selection).live; }

SelectionKeeper::~SelectionKeeper()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    if (thread.joinable()) {
        wake();
        // The thread still polls the pipe and uses the members, so it has to end before the
        // descriptors are closed.
        thread.join();
    }
    for (int fd : wakePipe)
        if (fd >= 0)
            ::close(fd);
}

void SelectionKeeper::wake()
{
    const char one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &one, 1);
}

StepOutcome SelectionKeeper::keep(Selection selection, SelectionContents contents)
{
    Request request { selection, std::move(contents), false, {} };
    std::unique_lock lock(mutex);
    if (broken)
        return { StepError::ConnectionLost, QStringLiteral("no connection to keep the clipboard with") };
    if (!started) {
        // Non-blocking, because the thread reads until the pipe is empty and must not hang there.
        // On failure started stays false, so the next call tries again.
        if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return { StepError::Desktop, QStringLiteral("cannot make a pipe") };
        started = true;
        thread = std::thread([this] { run(); });
    }
    // The queue points into this stack frame, which stays valid because the wait below ends only
    // once done is set.
    requests.push_back(&request);
    wake();
    answered.wait(lock, [&] { return request.done; });
    return StepOutcome::refusedUnless(request.failure);
}

void SelectionKeeper::run()
{
    std::unique_ptr<DataControl> control = DataControl::connect();
    KeptSelections kept;
    OfferWrites writes;
    std::map<int, zwlr_data_control_source_v1 *> sources; // by selection
    for (;;) {
        std::deque<Request *> taken;
        {
            std::lock_guard lock(mutex);
            if (!control || stopping) {
                broken = !control;
                for (Request *request : requests) {
                    request->failure = QStringLiteral("no connection to keep the clipboard with");
                    request->done = true;
                }
                requests.clear();
                answered.notify_all();
                return;
            }
            taken.swap(requests);
        }
        for (Request *request : taken) {
            const Selection selection = request->selection;
            std::vector<QByteArray> types;
            for (const auto &[type, data] : request->contents.formats)
                types.push_back(type);
            const std::uint64_t generation = kept.keep(selection, std::move(request->contents));
            // The new generation is already in place, so a cancellation of the old source no
            // longer matches.
            if (zwlr_data_control_source_v1 *old = sources[int(selection)])
                control->withdraw(old);
            sources[int(selection)] = control->offer(
                selection, types,
                [&kept, &writes, selection](const QByteArray &type, int fd) {
                    const QByteArray *data = kept.bytes(selection, type);
                    writes.add(fd, data ? *data : QByteArray(), false);
                },
                [&kept, &sources, selection, generation] {
                    if (kept.cancelled(selection, generation))
                        sources[int(selection)] = nullptr;
                });
            const bool set = control->roundtrip();
            // The waiting caller checks done under this mutex; once it is released the request may
            // be gone.
            std::lock_guard lock(mutex);
            request->failure = set ? QString() : QStringLiteral("connection to the compositor lost");
            request->done = true;
            answered.notify_all();
        }
        std::vector<pollfd> fds = writes.pollFds();
        fds.push_back({ wakePipe[0], POLLIN, 0 });
        if (!control->dispatch(writes.draining() ? OfferWrites::DrainLook : KeeperWake, fds)) {
            control.reset();
            continue;
        }
        char drained[64];
        // Emptied before the queue is looked at again: a request added later leaves a fresh byte,
        // so its wake-up is not lost.
        while (::read(wakePipe[0], drained, sizeof drained) > 0) { }
        writes.pump();
    }
}

} // namespace Tavix
