#pragma once
// Paces keys through KWin: by its clients' backlog, and besides by an editor
// that reads on a thread of its own, which queues keys faster than it
// handles them: handling a long queue at once, it answers each key (Qt:
// with text input updates) faster than KWin reads its answers, fills its
// socket and loses its connection. Where its process runs here, keys wait
// for it to rest once it is KeysAheadOfEditor keys behind.

#include "platform/shared/backlogpacer.h"

#include <cstddef>

namespace Tavix::Kde {

// Keys an editor may have yet to handle before typing waits for it to
// rest: its answers to that many fit in its socket.
constexpr std::size_t KeysAheadOfEditor = 192;

class KWinPacer final : public KeyPacer {
public:
    KWinPacer(std::optional<ClientBacklog> backlog, long editorPid);

    // The process of a window's program when keys must wait for it to
    // rest: it runs here and reads Wayland on a thread; 0 otherwise.
    static long editorToWaitFor(long windowPid);

    Verdict ready(std::size_t keys, const StopProbe &stop) override;
    void sent(std::size_t keys) override { keysAheadOfEditor += keys; }
    bool watchesWindow() const override { return backlog.watchesWindow(); }

private:
    BacklogPacer backlog;
    long editorPid = 0;
    std::size_t keysAheadOfEditor = 0; // sent since it was last seen at rest
};

} // namespace Tavix::Kde
