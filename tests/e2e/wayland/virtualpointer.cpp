/*
 * Adds a virtual pointer to the seat, then blocks handling events, which keeps the connection open
 * and the pointer with it. Globals gathers the seat and the pointer manager as the registry
 * announces them; both come in before the pointer is created.
 */
#include "virtualpointer.h"

#include "platform/shared/wayland/compositorlink.h"

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <cstring>

namespace Tavix::Wayland {

namespace {

struct Globals {
    wl_seat *seat = nullptr;
    zwlr_virtual_pointer_manager_v1 *pointers = nullptr;

    void globalAnnounced(wl_registry *registry, std::uint32_t name, const char *interface, std::uint32_t)
    {
        // The first seat and the first manager are kept; later ones of the same interface are
        // passed over.
        if (!seat && std::strcmp(interface, wl_seat_interface.name) == 0)
            seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        else if (!pointers && std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
            pointers = static_cast<zwlr_virtual_pointer_manager_v1 *>(
                wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
};

} // namespace

bool holdVirtualPointer()
{
    Globals globals;
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    if (!linkToCompositor(&globals, display, registry) || wl_display_roundtrip(display) < 0 || !globals.pointers)
        return false;
    zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat);
    // Ends only when dispatching fails, so every path of this function returns false.
    while (wl_display_dispatch(display) >= 0) { }
    return false;
}

} // namespace Tavix::Wayland
