#pragma once
// The X11 keyboard backend: finds the window among the window manager's
// clients, activates it, confirms it holds the focus, and types each batch
// with XTest on a connection of its own, on a key plan made for the
// keyboard as it is (planned again when the user switches the layout).

#include "platform/shared/desktopdelivery.h"
#include "platform/x11/keyboardguard.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Tavix::X11 {

class ClipboardKeeper;
class X11ConnectionPool;

class X11Backend final : public DesktopBackend {
public:
    X11Backend();
    ~X11Backend() override;
    OpenedSession open() override;
    bool escapeStops() const override { return true; }

private:
    // Started with the first delivery; it ends when we do. Sessions may be
    // opened on several threads.
    std::once_flag guardMade;
    std::optional<KeyboardGuard> guard;
    // Serves the user's clipboard, put back after a paste, for as long as
    // the program runs.
    std::shared_ptr<ClipboardKeeper> keeper;
    // Sessions and pastes take their connections from here and give them back.
    std::shared_ptr<X11ConnectionPool> connections;
};

class X11Delivery final : public DesktopDelivery {
public:
    X11Delivery()
        : DesktopDelivery(std::make_unique<X11Backend>())
    {
    }
};

// The X windows of this application's own top-level widgets, never targets.
std::vector<unsigned long> ownTopLevelWindows();

} // namespace Tavix::X11
