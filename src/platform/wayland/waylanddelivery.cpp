#include "platform/wayland/waylanddelivery.h"

#include "platform/wayland/keypacer.h"
#include "platform/wayland/typingplan.h"
#include "platform/wayland/virtualkeyboard.h"
#include "platform/wayland/waylandsession.h"
#include "platform/x11/titlematch.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <wayland-client.h>

namespace Tavix::Wayland {

namespace {

// How long the window gets to become active after we asked for it.
constexpr std::chrono::milliseconds FocusWait(500);
// Keys between two round trips: the compositor has handled each batch
// before the next is sent, so it never falls behind. Where the editor's
// backlog is watched, a batch fills a fifth of its socket; at a fixed pace
// batches are small, so that Stop and the focus are looked at often.
constexpr std::size_t KeysPerWatchedBatch = 1024;
constexpr std::size_t KeysPerTimedBatch = 64;
// On a seat that had no keyboard, ours is the first: the focused window
// asks for its keyboard only once it hears of it, and keys sent before
// that are lost; when ours goes, the window drops its keyboard, and with it
// keys it has not handled yet.
constexpr std::chrono::milliseconds KeyboardAppearWait(500);
constexpr std::chrono::milliseconds ClientsBindKeyboard(100);

DeliveryResult failure(DeliveryError error, const char *detail, qsizetype typed = 0)
{
    return { error, typed, QString::fromLatin1(detail), false };
}

std::vector<Toplevel *> candidates(const WaylandSession &session, const QString &ownAppId)
{
    std::vector<Toplevel *> windows;
    for (Toplevel *toplevel : session.toplevels->byUse())
        if (toplevel->appId != ownAppId)
            windows.push_back(toplevel);
    return windows;
}

Toplevel *findByTitle(const WaylandSession &session, const QString &title, const QString &ownAppId)
{
    const std::vector<Toplevel *> windows = candidates(session, ownAppId);
    std::vector<QString> titles;
    for (const Toplevel *toplevel : windows)
        titles.push_back(toplevel->title);
    const qsizetype chosen = X11::chooseByTitle(titles, title);
    return chosen < 0 ? nullptr : windows[std::size_t(chosen)];
}

} // namespace

WaylandDelivery::WaylandDelivery(QString ownAppId_)
    : ownAppId(std::move(ownAppId_))
{
}

QStringList WaylandDelivery::windowTitles()
{
    QStringList titles;
    const std::unique_ptr<WaylandSession> session = WaylandSession::connect();
    if (!session || !session->canDeliver())
        return titles;
    const std::vector<Toplevel *> windows = candidates(*session, ownAppId);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (!(*it)->title.isEmpty())
            titles.append((*it)->title);
    return titles;
}

DeliveryResult WaylandDelivery::deliver(const QString &windowTitle, const QString &text, DeliveryMonitor &monitor)
{
    DeliveryResult stopped;
    stopped.stopped = true;
    if (monitor.stopRequested())
        return stopped;

    const std::unique_ptr<WaylandSession> session = WaylandSession::connect();
    if (!session)
        return failure(DeliveryError::NoDisplay, "cannot connect to the Wayland compositor");
    if (!session->canDeliver())
        return failure(DeliveryError::NoDisplay, "the compositor offers no foreign toplevel or virtual keyboard");

    Toplevel *target = findByTitle(*session, windowTitle, ownAppId);
    if (!target)
        return failure(DeliveryError::WindowNotFound, "no window has that title");
    // Asking again for a window that is already active makes some editors
    // take the focus anew (foot redraws), which costs the keys time.
    if (!target->activated)
        zwlr_foreign_toplevel_handle_v1_activate(target->handle, session->seat);
    if (!session->waitFor(FocusWait, [target] { return target->activated || target->closed; }) || !target->activated)
        return failure(DeliveryError::ActivationFailed,
            session->lost() ? "connection to the compositor lost" : "the window did not become active");

    const TypingPlan plan = planTyping(text);
    KeyPacer pacer(ClientBacklog::watch(ClientBacklog::compositorSocketPath(), wl_display_get_fd(session->display)));
    qsizetype typed = 0;
    {
        const bool firstKeyboard = !session->seatHasKeyboard;
        VirtualKeyboard keyboard(session->keyboards, session->seat);
        if (firstKeyboard) {
            session->waitFor(KeyboardAppearWait, [&session] { return session->seatHasKeyboard; });
            session->waitFor(ClientsBindKeyboard, [] { return false; });
        }
        for (const KeymapPart &part : plan.parts) {
            if (!keyboard.useKeymap(part.keymap))
                return failure(DeliveryError::TypingFailed, "cannot hand the keymap over", typed);
            for (std::size_t next = 0; next < part.strokes.size();) {
                monitor.progressed(typed);
                if (monitor.stopRequested()) {
                    stopped.typedCharacters = typed;
                    return stopped;
                }
                const std::size_t batch = pacer.watchesBacklog() ? KeysPerWatchedBatch : KeysPerTimedBatch;
                const std::size_t end = std::min(next + batch, part.strokes.size());
                switch (pacer.beforeSending(end - next, [&monitor] { return monitor.stopRequested(); })) {
                case KeyPacer::Outcome::Go: break;
                case KeyPacer::Outcome::Stopped: stopped.typedCharacters = typed; return stopped;
                case KeyPacer::Outcome::Stalled:
                    return failure(DeliveryError::TypingFailed, "the window stopped reading keys", typed);
                }
                // The focus as the compositor has it right before the batch
                // (and a keymap it has not taken yet would lose the first key).
                if (!session->roundtrip())
                    return failure(DeliveryError::TypingFailed, "connection to the compositor lost", typed);
                if (!target->activated || target->closed)
                    return failure(DeliveryError::TypingFailed, "the window lost the focus", typed);
                for (; next < end; ++next)
                    keyboard.tap(part.strokes[next].keycode);
                // Counted once the compositor has handed the keys on.
                if (!session->roundtrip())
                    return failure(DeliveryError::TypingFailed, "connection to the compositor lost", typed);
                typed = part.strokes[end - 1].textEnd;
            }
        }
        if (firstKeyboard)
            session->waitFor(ClientsBindKeyboard, [] { return false; });
    }
    if (!session->roundtrip())
        return failure(DeliveryError::TypingFailed, "connection to the compositor lost", typed);
    monitor.progressed(typed);
    if (plan.plannedUpTo < text.size())
        return failure(DeliveryError::TypingFailed, "a character has no key symbol", typed);
    return { DeliveryError::None, text.size(), {}, false };
}

} // namespace Tavix::Wayland
