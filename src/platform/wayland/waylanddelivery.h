#pragma once
// The Wayland keyboard backend for wlroots compositors (sway, Hyprland,
// river, labwc, Wayfire): finds the window through the foreign toplevel
// protocol, activates it, waits until the compositor reports it active, and
// types through a virtual keyboard with keymaps built for the text. Each
// session opens a connection of its own.

#include "platform/shared/desktopdelivery.h"
#include "platform/shared/wayland/selectionkeeper.h"

namespace Tavix::Wayland {

class WaylandBackend final : public DesktopBackend {
public:
    explicit WaylandBackend(OwnProgram own_)
        : own(std::move(own_))
    {
    }
    OpenedSession open() override;

private:
    OwnProgram own;
    // Offers the user's clipboard again after each paste, for as long as
    // the program runs.
    SelectionKeeper keeper;
};

} // namespace Tavix::Wayland
