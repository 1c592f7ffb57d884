#pragma once
// The keyboard backend for GNOME on Wayland, where only the shell can find
// windows and type into them: the program's GNOME Shell extension does both
// on our behalf, and this side finds the window by its title, activates
// it, and hands the text over in batches, checking Stop and the focus
// between them.

#include "platform/keyboarddelivery.h"

namespace Tavix::Gnome {

// True in a GNOME session on Wayland.
bool runsOnGnomeWayland();

class GnomeDelivery final : public KeyboardDelivery {
public:
    // Windows of this process, or with this app id, are the program's own,
    // never targets.
    GnomeDelivery(quint32 ownPid, QString ownAppId);

    DeliveryResult deliver(const QString &windowTitle, const QString &text, DeliveryMonitor &monitor) override;
    QStringList windowTitles() override;
    QString limitation() const override;

private:
    quint32 ownPid;
    QString ownAppId;
};

// What the user reads when the extension does not answer.
QString extensionMissingText();

} // namespace Tavix::Gnome
