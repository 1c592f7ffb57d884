#pragma once
// The Wayland keyboard backend for wlroots compositors (sway, Hyprland,
// river, labwc, Wayfire): finds the window through the foreign toplevel
// protocol, activates it, waits until the compositor reports it active, and
// types through a virtual keyboard with keymaps built for the text. Each
// call opens a connection of its own.

#include "platform/keyboarddelivery.h"

namespace Tavix::Wayland {

class WaylandDelivery final : public KeyboardDelivery {
public:
    // Windows with this app id are this program's own, never targets.
    explicit WaylandDelivery(QString ownAppId);

    DeliveryResult deliver(const QString &windowTitle, const QString &text, DeliveryMonitor &monitor) override;
    QStringList windowTitles() override;

private:
    QString ownAppId;
};

} // namespace Tavix::Wayland
