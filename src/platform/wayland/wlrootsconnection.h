#pragma once
// One connection of our own to the Wayland compositor, for one delivery or
// one listing of windows: the seat, the foreign toplevel list and the
// virtual keyboard manager. Never Qt's connection, so it may live on any
// thread.

#include "platform/wayland/toplevellist.h"

#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;

namespace Tavix::Wayland {

class WlrootsConnection {
    Q_DISABLE_COPY(WlrootsConnection)

public:
    // Nothing when no compositor answers on WAYLAND_DISPLAY.
    static std::unique_ptr<WlrootsConnection> connect();
    ~WlrootsConnection();

    // Both protocols we type with, and a seat to type on.
    bool canDeliver() const { return seat && toplevels && keyboards; }

    // Sends what is queued and handles every event the compositor sent in
    // answer; false once the connection is lost.
    bool roundtrip();
    // Handles events until done() holds or the time is up.
    bool waitFor(std::chrono::milliseconds budget, const std::function<bool()> &done);
    bool lost() const;

    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_seat *seat = nullptr;
    bool seatHasKeyboard = false;
    std::unique_ptr<ToplevelList> toplevels;
    zwp_virtual_keyboard_manager_v1 *keyboards = nullptr;

private:
    WlrootsConnection() = default;
};

// A short look at the compositor, for the choice of backend at start.
bool compositorLetsUsType();

} // namespace Tavix::Wayland
