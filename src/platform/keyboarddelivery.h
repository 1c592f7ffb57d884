#pragma once
// The platform side of delivery: bring the window with a given title to the
// front and type a text into it as keystrokes. One implementation per
// windowing system, plus a recording one for tests.

#include <QString>
#include <memory>

namespace Tavix {

enum class DeliveryError {
    None,
    NoDisplay, // not running on a display we can type into
    WindowNotFound, // no top-level window has that title
    ActivationFailed, // the window did not take the focus in time
    TypingFailed, // keys could not be sent, or the focus was lost mid-way
};

struct DeliveryResult {
    DeliveryError error = DeliveryError::None;
    qsizetype typedCharacters = 0; // how much of the text arrived before a failure
    QString detail; // a short technical reason, for a variant of the message
    bool ok() const { return error == DeliveryError::None; }
};

class KeyboardDelivery {
public:
    virtual ~KeyboardDelivery() = default;
    // Activates the window whose title matches and types text into it.
    // Nothing is typed unless the window was confirmed to hold the focus.
    virtual DeliveryResult deliver(const QString &windowTitle, const QString &text) = 0;
    // True while the user holds the key that stops a delivery (Escape).
    // Asked between the slices of a long text.
    virtual bool stopKeyDown() { return false; }
};

// The backend for the platform the program runs on.
std::unique_ptr<KeyboardDelivery> createPlatformDelivery();

} // namespace Tavix
