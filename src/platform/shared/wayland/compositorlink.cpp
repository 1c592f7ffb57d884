#include "platform/shared/wayland/compositorlink.h"

#include <QtGlobal>

namespace Tavix {

bool linkToCompositor(const wl_registry_listener &listener, void *data, wl_display *&display, wl_registry *&registry)
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    display = wl_display_connect(nullptr);
    if (!display)
        return false;
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, data);
    return true;
}

void unlinkFromCompositor(wl_display *display, wl_registry *registry, wl_seat *seat)
{
    if (seat)
        wl_seat_destroy(seat);
    if (registry)
        wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
}

} // namespace Tavix
