#pragma once
// Paces keys to what a Wayland compositor's clients read.
//
// The compositor's round trip tells only that it has passed our keys on;
// an editor that falls further behind than its socket holds is
// disconnected, losing its unsaved text. Where the kernel shows how far
// the compositor's clients are behind (see ClientBacklog), keys wait while
// one is far behind, so a fast editor gets them at its own speed. Elsewhere
// the first keys go at once, well within what a socket holds, and the rest
// no faster than a slow GTK editor reads them.

#include "platform/shared/clientbacklog.h"
#include "platform/shared/desktopbackend.h"

#include <chrono>
#include <cstddef>
#include <optional>

namespace Tavix {

class BacklogPacer final : public KeyPacer {
public:
    explicit BacklogPacer(std::optional<ClientBacklog> backlog);

    // Waits until keys more may go out. Stopped when stop() says so while
    // waiting; Stalled when the editor reads nothing for a long time.
    Verdict ready(std::size_t keys, const StopProbe &stop) override;
    bool watchesWindow() const override { return backlog.has_value(); }

    // Without a view of the backlog: keys sent at once, then keys a second.
    static constexpr double KeysAtOnce = 2000;
    static constexpr double KeysPerSecond = 1000;

private:
    void waitForTime(std::size_t keys);

    std::optional<ClientBacklog> backlog;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double sent = 0;
};

} // namespace Tavix
