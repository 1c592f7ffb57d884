/*
 * Opens a connection to the compositor, binds the seat, toplevel and virtual keyboard globals, and
 * lets callers wait for events within a time limit. The listeners write straight into the
 * connection object, so its state changes only while events are dispatched, in roundtrip or
 * waitFor. A condition given to waitFor can therefore simply read that state.
 */
#include "platform/wayland/wlrootsconnection.h"

#include "platform/shared/wayland/compositorlink.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <poll.h>
#include <wayland-client.h>

namespace Tavix::Wayland {

namespace {

void onCapabilities(void *data, wl_seat *, uint32_t capabilities)
{
    static_cast<WlrootsConnection *>(data)->seatHasKeyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
}

// The name event came with version 2 of wl_seat; the seat is asked for at version 1, so that
// handler can stay null.
const wl_seat_listener seatListener = { .capabilities = onCapabilities, .name = nullptr };

void onGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    auto &session = *static_cast<WlrootsConnection *>(data);
    zwlr_foreign_toplevel_manager_v1 *toplevels = nullptr;
    // The listener is added within the registry callback, before any event of the new seat can be
    // dispatched, so its first capabilities are not missed.
    if (bindGlobal(session.seat, wl_seat_interface, 1, registry, name, interface, version))
        wl_seat_add_listener(session.seat, &seatListener, &session);
    else if (!session.toplevels
        && bindGlobal(toplevels, zwlr_foreign_toplevel_manager_v1_interface, 3, registry, name, interface, version))
        session.toplevels = std::make_unique<ToplevelList>(toplevels);
    else
        bindGlobal(session.keyboards, zwp_virtual_keyboard_manager_v1_interface, 1, registry, name, interface, version);
}

// Has to exist although it does nothing: libwayland aborts on an event whose handler is null.
void onGlobalRemove(void *, wl_registry *, uint32_t) { }

const wl_registry_listener registryListener = { .global = onGlobal, .global_remove = onGlobalRemove };

} // namespace

std::unique_ptr<WlrootsConnection> WlrootsConnection::connect()
{
    std::unique_ptr<WlrootsConnection> session(new WlrootsConnection);
    if (!linkToCompositor(registryListener, session.get(), session->display, session->registry))
        return nullptr;
    // The first round trip brings the globals, the second the windows and
    // their titles and states.
    if (!session->roundtrip() || !session->roundtrip())
        return nullptr;
    return session;
}

WlrootsConnection::~WlrootsConnection()
{
    if (!display)
        return; // no compositor answered
    // The toplevel objects belong to this connection, so they go before it is taken down.
    toplevels.reset();
    if (keyboards)
        zwp_virtual_keyboard_manager_v1_destroy(keyboards);
    unlinkFromCompositor(display, registry, seat);
}

bool WlrootsConnection::lost() const { return wl_display_get_error(display) != 0; }

bool WlrootsConnection::roundtrip() { return wl_display_roundtrip(display) >= 0 && !lost(); }

bool WlrootsConnection::waitFor(std::chrono::milliseconds budget, const std::function<bool()> &done)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + budget;
    for (;;) {
        // Reading can be prepared only while no event is queued, so queued ones are dispatched
        // first. Each prepared read must then end in a read or a cancel, on every way out.
        while (wl_display_prepare_read(display) != 0)
            if (wl_display_dispatch_pending(display) < 0)
                return false;
        // Checked before the time left, so a condition that already holds succeeds even with no
        // budget. One that never holds makes this a pause that keeps handling events.
        if (done()) {
            wl_display_cancel_read(display);
            return true;
        }
        wl_display_flush(display);
        // Worked out anew each round: with a budget of 500 ms and an event after 120, the next
        // poll waits at most 380. A remainder under one millisecond rounds down to zero and ends
        // the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            wl_display_cancel_read(display);
            return false;
        }
        pollfd readable { wl_display_get_fd(display), POLLIN, 0 };
        if (poll(&readable, 1, int(left.count())) > 0) {
            if (wl_display_read_events(display) < 0)
                return false;
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0 || lost())
            return false;
    }
}

bool compositorLetsUsType()
{
    const std::unique_ptr<WlrootsConnection> session = WlrootsConnection::connect();
    return session && session->canDeliver();
}

} // namespace Tavix::Wayland
