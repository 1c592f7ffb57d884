#include "platform/shared/keypacer.h"

#include <thread>

namespace Tavix {

namespace {

// How often the backlog is looked at while an editor catches up.
constexpr std::chrono::microseconds BacklogPoll(500);
// An editor that has read nothing for this long is not going to.
constexpr std::chrono::seconds StallPatience(10);

} // namespace

KeyPacer::KeyPacer(std::optional<ClientBacklog> backlog_)
    : backlog(std::move(backlog_))
{
}

KeyPacer::Outcome KeyPacer::beforeSending(std::size_t keys, const std::function<bool()> &stopRequested)
{
    if (!backlog) {
        waitForTime(keys);
        return Outcome::Go;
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
            return Outcome::Go;
        }
        if (*behind <= ClientBacklog::HighWater)
            return Outcome::Go;
        if (stopRequested())
            return Outcome::Stopped;
        if (before && *behind < *before) // reading, however slowly
            deadline = std::chrono::steady_clock::now() + StallPatience;
        else if (std::chrono::steady_clock::now() > deadline)
            return Outcome::Stalled;
        before = behind;
        std::this_thread::sleep_for(BacklogPoll);
    }
}

std::optional<BatchReady> KeyPacer::holdBack(qsizetype begin, std::size_t keys, const StopProbe &stop)
{
    switch (beforeSending(keys, stop)) {
    case Outcome::Go: return std::nullopt;
    case Outcome::Stopped: return BatchReady { begin, true, {} };
    case Outcome::Stalled: return BatchReady { begin, false, StepError::Stalled };
    }
    return std::nullopt;
}

void KeyPacer::waitForTime(std::size_t keys)
{
    sent += double(keys);
    const double due = (sent - KeysAtOnce) / KeysPerSecond;
    if (due > 0)
        std::this_thread::sleep_until(start + std::chrono::microseconds(qint64(due * 1e6)));
}

} // namespace Tavix
