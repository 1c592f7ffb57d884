#pragma once
// A connection of our own to the compositor on WAYLAND_DISPLAY, never Qt's,
// with its registry heard from the start.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <wayland-client.h>

namespace Tavix {

// Connects and asks for the registry, whose globals reach listener with
// data once events are handled; false when no compositor answers.
bool linkToCompositor(const wl_registry_listener &listener, void *data, wl_display *&display, wl_registry *&registry);

// Once every other object is destroyed: the seat and the registry, then a
// last round trip, so that the compositor has handled all we sent, and the
// connection closed.
void unlinkFromCompositor(wl_display *display, wl_registry *registry, wl_seat *seat);

// The same as linkToCompositor for an owner whose globalAnnounced() hears each global.
template<typename Owner>
bool linkToCompositor(Owner *owner, wl_display *&display, wl_registry *&registry)
{
    static const wl_registry_listener listener = {
        .global =
            [](void *data, wl_registry *announcing, std::uint32_t name, const char *interface, std::uint32_t version) {
                static_cast<Owner *>(data)->globalAnnounced(announcing, name, interface, version);
            },
        .global_remove = [](void *, wl_registry *, std::uint32_t) {},
    };
    return linkToCompositor(listener, owner, display, registry);
}

// Binds an announced global into proxy when it is of the interface and
// proxy is not bound yet, at the lower of the announced and wanted
// versions; true when it did.
template<typename Proxy>
bool bindGlobal(Proxy *&proxy, const wl_interface &interface, std::uint32_t wanted, wl_registry *registry,
    std::uint32_t name, const char *announced, std::uint32_t version)
{
    if (proxy || std::strcmp(announced, interface.name) != 0)
        return false;
    proxy = static_cast<Proxy *>(wl_registry_bind(registry, name, &interface, std::min(version, wanted)));
    return true;
}

} // namespace Tavix
