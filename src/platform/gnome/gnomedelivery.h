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
    explicit GnomeBackend(OwnProgram own);

    OpenedSession open() override;

private:
    OwnProgram own;
};

// What the user reads when the extension does not answer.
QString extensionMissingText();

} // namespace Tavix::Gnome
