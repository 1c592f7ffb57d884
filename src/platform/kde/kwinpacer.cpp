#include "platform/kde/kwinpacer.h"

#include "platform/shared/processactivity.h"

#include <chrono>

namespace Tavix::Kde {

namespace {

// An editor at rest has handled every key it read: probed this often, it
// counts as at rest once it stood still twice running. One that never
// rests is no longer waited for in that delivery.
constexpr std::chrono::milliseconds RestProbe(1);
constexpr std::chrono::milliseconds RestPatience(2000);

} // namespace

KWinPacer::KWinPacer(std::optional<ClientBacklog> backlog_, long editorPid_)
    : backlog(std::move(backlog_))
    , editorPid(editorPid_)
{
}

// Qt reads its Wayland events on a thread of its own and queues them, so
// its socket shows nothing of how far behind it is; toolkits that read on
// their main thread (GTK) show it there, and the socket watch paces them.
long KWinPacer::editorToWaitFor(long windowPid)
{
    return processRuns(windowPid)
            && (processLoads(windowPid, "libQt5WaylandClient.so") || processLoads(windowPid, "libQt6WaylandClient.so"))
        ? windowPid
        : 0;
}

KeyPacer::Verdict KWinPacer::ready(std::size_t keys, const StopProbe &stop)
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

} // namespace Tavix::Kde
