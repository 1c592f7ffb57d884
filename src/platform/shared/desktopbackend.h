#pragma once
// What a desktop's backend implements. Everything else about a delivery is
// the same on every desktop and lives in DesktopDelivery: the text rules
// (keyinput.h: the text becomes key inputs once, there), the choice of a
// window by its title (titlematch.h), the cursor into the key inputs, the
// batches and when to pace them, progress, Stop, the focus checks and the
// result.
//
// A backend lists windows, activates one, tells whether a window holds the
// focus, plans the strokes that type the key inputs on its desktop, sends
// those of a run of key inputs, and lends a pacer that tells when more may
// go; or it lends its clipboard for the window's own paste.

#include "platform/deliveryway.h"
#include "platform/shared/keyinput.h"

#include <QString>
#include <QStringView>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Tavix {

// A backend's own name for a top-level window, valid for one session.
using WindowId = quint64;

struct DesktopWindow {
    WindowId id = 0;
    QString title;
    // Offered among the titles the user may pick; a window that is not
    // (unmapped on X11) may still be delivered to when its title is given.
    bool offered = true;
    // The window's program as the desktop names it: the X11 WM_CLASS class,
    // the Wayland app id; empty when it does not tell.
    QString kind;
};

// This program, whose windows are never targets: known by its process, or
// by its app id, which names its desktop entry too.
struct OwnProgram {
    qint64 pid = 0;
    QString appId;
    bool owns(qint64 windowPid, const QString &windowAppId) const
    {
        return (pid != 0 && windowPid == pid) || windowAppId == appId;
    }
};

// What kind of failure ended a step.
enum class StepError {
    NoError,
    Desktop, // the desktop refused or could not be asked: its words say why
    ConnectionLost, // our connection to the desktop is gone
    NoFocus, // the window did not take the focus, or lost it
    Untypeable, // the desktop has no key for a character of the text
    Stalled, // the window stopped reading keys
};

// How a step went: done, or failed with the error and a few words why (the
// result's detail): the words given, or the error's own.
struct StepOutcome {
    StepOutcome() = default;
    StepOutcome(StepError error_, QString failure_ = {})
        : error(error_)
        , failure(failure_.isEmpty() ? wordsFor(error_) : std::move(failure_))
    {
    }
    // The desktop's refusal in its own words; done when there are none.
    static StepOutcome refusedUnless(QString failure)
    {
        return failure.isEmpty() ? StepOutcome() : StepOutcome(StepError::Desktop, std::move(failure));
    }

    StepError error = StepError::NoError;
    QString failure;
    bool ok() const { return error == StepError::NoError; }

    static QString wordsFor(StepError error)
    {
        switch (error) {
        case StepError::NoError: break;
        case StepError::Desktop: return QStringLiteral("the desktop refused");
        case StepError::ConnectionLost: return QStringLiteral("connection to the desktop lost");
        case StepError::NoFocus: return QStringLiteral("the window does not hold the focus");
        case StepError::Untypeable: return QStringLiteral("a character has no key");
        case StepError::Stalled: return QStringLiteral("the window stopped reading keys");
        }
        return {};
    }
};

struct WindowList {
    std::vector<DesktopWindow> windows; // bottom to top: least recently used first
    QString failure; // the desktop could not be asked
};

// A run of a delivery's key inputs, by index: from begin up to end.
struct KeyRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t size() const { return end - begin; }
};

using StopProbe = std::function<bool()>;

// Keeps keys in step with what the window reads. Each backend builds its
// own from the shared parts: the compositor's socket backlog
// (backlogpacer.h), a local process at rest (processactivity.h), the
// window's answers to pings (X11).
class KeyPacer {
public:
    enum class Verdict { Go, Stopped, Stalled };
    virtual ~KeyPacer() = default;
    // Waits until keys more may go out. Stopped when stop() says so while
    // it waits; Stalled when the window has read nothing for long.
    virtual Verdict ready(std::size_t keys, const StopProbe &stop) = 0;
    // keys more went out, and the desktop has them.
    virtual void sent(std::size_t keys) { Q_UNUSED(keys); }
    // It sees how far the window is behind, so batches between two looks
    // at the focus may be long; at a fixed pace they are short, so that
    // Stop and the focus are looked at often.
    virtual bool watchesWindow() const = 0;
};

// How far the target has read a text offered on the clipboard.
struct PasteReading {
    qint64 read = 0; // bytes of the offer the target has read so far
    bool finished = false; // it has read the offer to its end
    QString failure; // the desktop could not be asked, or the offer was lost
};

// The desktop's clipboard, lent for one delivery by the window's own paste.
// Destroying it puts the user's clipboard back as it was before offer(),
// every format its owner offered, whichever way the delivery ended; a
// text of ours is never left there.
class ClipboardPaste {
public:
    virtual ~ClipboardPaste() = default;
    // Begins keeping what the selection the chord reads holds, while the
    // window is being activated; offer() finishes it. Optional.
    virtual void prepare(const PasteChord &chord) { Q_UNUSED(chord); }
    // Keeps what the selection the chord reads holds now, every format
    // (what changed since prepare() is read again), then offers text (as
    // UTF-8) in its place.
    virtual StepOutcome offer(const QString &text, const PasteChord &chord) = 0;
    // Presses the chord, with no other modifier, into the focused window.
    virtual StepOutcome pressChord(const PasteChord &chord) = 0;
    // Waits up to limit, or until the target has read more of the offer.
    virtual PasteReading waitForReading(std::chrono::milliseconds limit) = 0;
    // Puts the user's clipboard back now; the destructor does it if not yet.
    virtual StepOutcome restore() = 0;
};

// One connection to the desktop for one delivery or one listing of
// windows; may live on any thread. Destroying it leaves the keyboard as it
// was found, with no key of ours held.
class DesktopSession {
public:
    virtual ~DesktopSession() = default;

    // The top-level windows that could receive text, never this program's own.
    virtual WindowList windows() = 0;
    // Asks for the window to become active and waits, up to limit, until it
    // holds the keyboard focus.
    virtual StepOutcome activate(WindowId window, std::chrono::milliseconds limit) = 0;
    // Done while the window holds the keyboard focus as the desktop has it
    // after every key sent so far.
    virtual StepOutcome checkFocus(WindowId window) = 0;
    // The desktop's own way to stop (Escape held down on X11).
    virtual bool stopKeyHeld() { return false; }

    // Empty when this desktop can type every one of the key inputs;
    // otherwise why not, naming what it cannot type. Asked before any
    // window is touched.
    virtual QString cannotType(const KeyInputs &keys)
    {
        Q_UNUSED(keys);
        return {};
    }
    // Once, after activation and before the first key: plans the strokes
    // that type the key inputs on this desktop (the backend's own key plan)
    // and readies the keyboard; Untypeable when one has no key here.
    virtual StepOutcome strokesFor(const KeyInputs &keys) = 0;
    // Paces this delivery's keys; valid from strokesFor() on.
    virtual KeyPacer &pacer() = 0;
    // Where a batch that starts at begin and would end at end ends instead,
    // when the backend must see the focus again before a key inside it (X11
    // before it rebinds keys the window may still be reading).
    virtual std::size_t batchEnd(std::size_t begin, std::size_t end)
    {
        Q_UNUSED(begin);
        return end;
    }
    // Sends the strokes of the key inputs in range; returns once the
    // desktop has them.
    virtual StepOutcome send(KeyRange range) = 0;
    // After the last key: returns once every key is handed over.
    virtual StepOutcome endTyping() { return {}; }

    // The clipboard, for a delivery by paste; null where this desktop
    // cannot offer one, and the text is typed. Lives no longer than the
    // session.
    virtual std::unique_ptr<ClipboardPaste> clipboardPaste() { return nullptr; }
};

struct OpenedSession {
    std::unique_ptr<DesktopSession> session;
    QString failure; // why none, when session is null
};

class DesktopBackend {
public:
    virtual ~DesktopBackend() = default;
    virtual OpenedSession open() = 0;
    // Holding Escape down stops a delivery on this desktop.
    virtual bool escapeStops() const { return false; }
};

} // namespace Tavix
