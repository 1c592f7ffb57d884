#pragma once
// Paces keys through KWin: by its clients' backlog, and besides by an editor
// that reads on a thread of its own, which queues keys faster than it
// handles them: handling a long queue at once, it answers each key (Qt:
// with text input updates) faster than KWin reads its answers, fills its
// socket and loses its connection. Where its process runs here, keys wait
// for it to rest once it is KeysAheadOfEditor keys behind.

#include "platform/shared/backlogpacer.h"
#include "platform/shared/processactivity.h"

#include <chrono>
#include <cstddef>

namespace Tavix::Kde {

// Keys an editor may have yet to handle before typing waits for it to
// rest: its answers to that many fit in its socket.
constexpr std::size_t KeysAheadOfEditor = 192;

// An editor at rest has handled every key it read: probed this often, it
// counts as at rest once it stood still twice running. One that never
// rests is no longer waited for in that delivery.
constexpr std::chrono::milliseconds RestProbe(1);
constexpr std::chrono::milliseconds RestPatience(2000);

class KWinPacer final : public KeyPacer {
public:
    KWinPacer(std::optional<ClientBacklog> backlog_, long editorPid_)
        : backlog(std::move(backlog_))
        , editorPid(editorPid_)
    {
    }

    // The process of a window's program when keys must wait for it to
    // rest: it runs here and reads Wayland on a thread; 0 otherwise. Qt
    // reads its Wayland events on a thread of its own and queues them, so
    // its socket shows nothing of how far behind it is; toolkits that read
    // on their main thread (GTK) show it there, and the socket watch paces
    // them.
    static long editorToWaitFor(long windowPid)
    {
        return processRuns(windowPid)
                && (processLoads(windowPid, "libQt5WaylandClient.so")
                    || processLoads(windowPid, "libQt6WaylandClient.so"))
            ? windowPid
            : 0;
    }

    Verdict ready(std::size_t keys, const StopProbe &stop) override
    {
        if (const Verdict verdict = backlog.ready(keys, stop); verdict != Verdict::Go)
            return verdict;
        if (editorPid == 0 || keysAheadOfEditor < KeysAheadOfEditor)
            return Verdict::Go;
        switch (waitUntilAtRest(editorPid, RestProbe, RestPatience, stop)) {
        case RestWait::AtRest: break;
        case RestWait::Stopped: return Verdict::Stopped;
        case RestWait::Gone:
        case RestWait::OutOfPatience: editorPid = 0; break; // not waited for again
        }
        keysAheadOfEditor = 0;
        return Verdict::Go;
    }
    void sent(std::size_t keys) override { keysAheadOfEditor += keys; }
    bool watchesWindow() const override { return backlog.watchesWindow(); }

private:
    BacklogPacer backlog;
    long editorPid = 0;
    std::size_t keysAheadOfEditor = 0; // sent since it was last seen at rest
};

} // namespace Tavix::Kde
