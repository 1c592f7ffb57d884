#include "platform/shared/backlogpacer.h"

#include "platform/shared/deliverytrace.h"

#include <QString>
#include <thread>

namespace Tavix {

namespace {

// How often the backlog is looked at while an editor catches up.
constexpr std::chrono::microseconds BacklogPoll(500);
// An editor that has read nothing for this long is not going to.
constexpr std::chrono::seconds StallPatience(10);

} // namespace

BacklogPacer::BacklogPacer(std::optional<ClientBacklog> backlog_)
    : backlog(std::move(backlog_))
{
}

KeyPacer::Verdict BacklogPacer::ready(std::size_t keys, const StopProbe &stop)
{
    if (!backlog) {
        waitForTime(keys);
        return Verdict::Go;
    }
    auto deadline = std::chrono::steady_clock::now() + StallPatience;
    std::optional<double> before;
    for (;;) {
        const std::optional<double> behind = backlog->fullest();
        if (!behind) {
            // The kernel stopped answering: the timed pace from here on.
            backlog.reset();
            start = std::chrono::steady_clock::now();
            sent = 0;
            waitForTime(keys);
            return Verdict::Go;
        }
        if (*behind <= ClientBacklog::HighWater)
            return Verdict::Go;
        if (!before && tracingDelivery())
            traceStep(qPrintable(QStringLiteral("keys wait: a client's socket is %1% full").arg(*behind * 100, 0, 'f', 1)));
        if (stop())
            return Verdict::Stopped;
        if (before && *behind < *before) // reading, however slowly
            deadline = std::chrono::steady_clock::now() + StallPatience;
        else if (std::chrono::steady_clock::now() > deadline)
            return Verdict::Stalled;
        before = behind;
        std::this_thread::sleep_for(BacklogPoll);
    }
}

void BacklogPacer::waitForTime(std::size_t keys)
{
    sent += double(keys);
    const double due = (sent - KeysAtOnce) / KeysPerSecond;
    if (due > 0)
        std::this_thread::sleep_until(start + std::chrono::microseconds(qint64(due * 1e6)));
}

} // namespace Tavix
