#pragma once
// The platform side of delivery: list the windows that could receive text,
// and deliver one whole text into the window with a given title, as
// keystrokes or by the window's own paste (deliveryway.h). Every desktop delivers through DesktopDelivery
// (platform/shared), on a backend of its own (platform/x11,
// platform/wayland); tests bring their own.

#include "platform/deliveryway.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace Tavix {

enum class DeliveryError {
    None,
    NoDisplay, // not running on a desktop we can type into
    WindowNotFound, // no top-level window has that title
    ActivationFailed, // the window did not take the focus in time
    TypingFailed, // keys could not be sent, or the focus was lost mid-way
    TextRefused, // the text holds a character that cannot be typed; nothing was typed
};

struct DeliveryResult {
    DeliveryError error = DeliveryError::None;
    qsizetype typedCharacters = 0; // how much of the text arrived
    QString detail; // a short technical reason, for a variant of the message
    bool stopped = false; // the user stopped it (Stop or Escape); not an error
    QString windowKind; // what the desktop calls the window's program, once one was chosen
    DeliveryWay way = DeliveryWay::Keys; // how the text went, or would have gone
    bool ok() const { return error == DeliveryError::None; }
};

// What one delivery tells, and asks of, whoever started it. Called on the
// delivering thread between batches of keys.
class DeliveryMonitor {
public:
    virtual ~DeliveryMonitor() = default;
    // typed characters of the text have arrived so far.
    virtual void progressed(qsizetype typed) { Q_UNUSED(typed); }
    // True once the user asked to stop; the delivery ends after its batch.
    virtual bool stopRequested() { return false; }
    // How a text goes into a window of this kind (its X11 WM_CLASS or
    // Wayland app id); asked once the window is chosen.
    virtual DeliveryWay wayFor(const QString &windowKind) { return defaultWayFor(windowKind); }
};

class KeyboardDelivery {
public:
    virtual ~KeyboardDelivery() = default;

    // One session for one whole text: finds the window whose title matches,
    // activates it and confirms it holds the focus, then types the text in
    // batches. Between batches it reports progress, checks the focus is still
    // in that window, and stops when the monitor asks, or, where
    // escapeStops(), when the user holds Escape down.
    // However it ends, the keyboard is left as it was found, with no key of
    // ours held. Nothing is typed unless the window was confirmed to hold the
    // focus. May run on a worker thread.
    virtual DeliveryResult deliver(const QString &windowTitle, const QString &text, DeliveryMonitor &monitor) = 0;

    // Titles of the top-level windows that could receive text now, never
    // this program's own.
    virtual QStringList windowTitles() = 0;

    // The kind of the window a delivery to this title would go to (its X11
    // WM_CLASS or Wayland app id); empty when none matches or the desktop
    // does not tell.
    virtual QString windowKind(const QString &windowTitle)
    {
        Q_UNUSED(windowTitle);
        return {};
    }

    // Whether holding Escape stops a delivery: only where this program may
    // read the keyboard while another window has the focus.
    virtual bool escapeStops() const { return false; }
};

// The backend for the desktop the program runs on.
std::unique_ptr<KeyboardDelivery> createPlatformDelivery();

} // namespace Tavix
