#pragma once
// The X11 keyboard backend: finds the window by its title, activates it,
// confirms it holds the focus, and types the text with XTest on a connection
// of its own.

#include "platform/keyboarddelivery.h"

#include <vector>

namespace Tavix::X11 {

class X11Delivery final : public KeyboardDelivery {
public:
    DeliveryResult deliver(const QString &windowTitle, const QString &text, DeliveryMonitor &monitor) override;
    QStringList windowTitles() override;
    bool escapeStops() const override { return true; }
};

// The X windows of this application's own top-level widgets, never targets.
std::vector<unsigned long> ownTopLevelWindows();

} // namespace Tavix::X11
