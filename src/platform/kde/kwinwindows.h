#pragma once
// The windows as KWin's scripts see them, for one session: listed (never
// this program's own), activated, and the active one compared with ours.

#include "platform/kde/kwinscripting.h"
#include "platform/shared/desktopbackend.h"

namespace Tavix::Kde {

class KWinWindows {
public:
    KWinWindows(std::unique_ptr<KWinScripting> scripting, const OwnProgram &own);

    WindowList list();
    StepOutcome activate(WindowId window, std::chrono::milliseconds limit);
    // Done while the window is KWin's active one.
    StepOutcome checkActive(WindowId window);
    // The window's process as the last listing had it; 0 when never listed.
    long pidOf(WindowId window) const { return long(listed(window).pid); }

private:
    // A window never listed has no id and no process.
    ScriptWindow listed(WindowId window) const;
    std::optional<QString> activeWindow();

    std::unique_ptr<KWinScripting> scripting;
    const OwnProgram &own;
    std::vector<ScriptWindow> windows; // WindowId n is windows[n - 1]
};

} // namespace Tavix::Kde
