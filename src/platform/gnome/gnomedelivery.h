#pragma once
// The keyboard backend for GNOME on Wayland, where only the shell can find
// windows and type into them: the program's GNOME Shell extension does both
// on our behalf. This side lists and activates through it and hands each
// batch of text over, or lends its clipboard for the window's own paste;
// the policy around both is the shared one.

#include "platform/shared/desktopdelivery.h"

namespace Tavix::Gnome {

// True in a GNOME session on Wayland.
bool runsOnGnomeWayland();

class GnomeBackend final : public DesktopBackend {
public:
    // Windows of this process, or with this app id, are the program's own,
    // never targets.
    GnomeBackend(quint32 ownPid, QString ownAppId);

    OpenedSession open() override;

private:
    quint32 ownPid;
    QString ownAppId;
};

class GnomeDelivery final : public DesktopDelivery {
public:
    GnomeDelivery(quint32 ownPid, QString ownAppId)
        : DesktopDelivery(std::make_unique<GnomeBackend>(ownPid, std::move(ownAppId)))
    {
    }
};

// What the user reads when the extension does not answer.
QString extensionMissingText();

} // namespace Tavix::Gnome
