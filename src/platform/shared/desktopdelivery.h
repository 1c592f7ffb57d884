#pragma once
// One delivery, the same on every desktop, on top of a desktop's backend:
//  - a Stop already asked for ends it before anything happens;
//  - a text that holds a character no key types is refused whole, before
//    any window is touched (keyinput.h), and so is one the desktop says it
//    cannot type;
//  - the window is chosen by its title (titlematch.h), the last one
//    delivered to first among equals; the monitor says
//    whether its kind gets keys or its own paste (deliveryway.h); it is
//    activated and must hold the focus before any key is sent;
//  - by paste: the text is offered on the clipboard, the focus checked, the
//    window's paste chord pressed, and the delivery is done once the window
//    has read the whole offer; Stop and the focus are watched meanwhile,
//    and the user's clipboard is back however it ends. A desktop with no
//    clipboard of ours types instead;
//  - by keys: the text's key inputs go in batches, long where the backend's
//    pacer sees how far the window is behind, short where it keeps a fixed
//    pace. Before each: progress, then Stop (or the desktop's stop key),
//    then the focus check, since the progress report or the pacer's wait
//    may have moved it. Within one, the pacer is asked before every step
//    of keys. After each: the focus check again; a batch counts as arrived
//    only when the focus was still on the window after it, since its keys
//    may otherwise have gone elsewhere. Stop while the pacer waits ends it
//    after the keys already sent;
//  - the result tells how much arrived; a text is never reported delivered
//    unless it was typed whole. Stop during the last batch, once the whole
//    text is typed, changes nothing: it arrived.

#include "platform/keyboarddelivery.h"
#include "platform/shared/desktopbackend.h"

#include <mutex>
#include <optional>

namespace Tavix {

// How many key inputs go between two looks at the focus, and between two
// asks to the pacer. A look at the focus costs a round trip (a script run
// on KWin); a step is what a window may get at once before its pacer is
// asked again: within what its socket holds beside its answers to them.
struct TypingSteps {
    std::size_t watchedBatch = 512;
    std::size_t timedBatch = 64;
    std::size_t step = 64;
};

class DesktopDelivery : public KeyboardDelivery {
public:
    explicit DesktopDelivery(std::unique_ptr<DesktopBackend> backend, TypingSteps steps = {});

    DeliveryResult deliver(const QString &windowTitle, const QString &text, DeliveryMonitor &monitor) override;
    // Titles of the offered windows, the most recently used first.
    QStringList windowTitles() override;
    QString windowKind(const QString &windowTitle) override;
    bool escapeStops() const override { return backend->escapeStops(); }

    // How long a window gets to take the focus after we asked for it. A GTK
    // editor on a layout without Latin letters works for a second or more on
    // every change of the keyboard map (as the user's own Alt+P makes when a
    // tool binds p for a moment), and takes the focus only after that.
    static constexpr std::chrono::milliseconds ActivationWait { 5000 };

private:
    std::optional<WindowId> lastTarget() const;

    std::unique_ptr<DesktopBackend> backend;
    const TypingSteps steps;
    // The window the last delivery went to: among windows that match a
    // title equally well, it is taken again.
    mutable std::mutex m_lastTargetMutex;
    std::optional<WindowId> m_lastTarget;
};

} // namespace Tavix
