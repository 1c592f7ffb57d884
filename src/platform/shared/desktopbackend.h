#pragma once
// What a desktop's backend implements. Everything else about a delivery is
// the same on every desktop and lives in DesktopDelivery: the text rules
// (keyinput.h), the choice of a window by its title (titlematch.h), the
// batches, progress, Stop, the focus checks and the result.
//
// A backend lists windows, activates one, tells whether a window holds the
// focus, and sends one batch at a time: a run of whole characters of the
// text with their positions, never key codes, so that a backend may type a
// batch itself or hand its text to another process that types it.

#include "platform/deliveryway.h"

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

// How a step went: done, or failed with a few words why (the result's detail).
struct StepOutcome {
    StepOutcome() = default;
    StepOutcome(QString failure_) // NOLINT: a failure reads as its outcome
        : failure(std::move(failure_))
    {
    }
    // Sending a batch only: the user asked to stop while the batch waited
    // for the editor partway, and the text went out up to there.
    static StepOutcome stoppedAfter(qsizetype end)
    {
        StepOutcome outcome;
        outcome.stoppedAt = end;
        return outcome;
    }

    QString failure;
    std::optional<qsizetype> stoppedAt;
    bool ok() const { return failure.isEmpty(); }
};

struct WindowList {
    std::vector<DesktopWindow> windows; // bottom to top: least recently used first
    QString failure; // the desktop could not be asked
};

// The next batch as the backend's pacing allows it.
struct BatchReady {
    qsizetype end = 0; // the batch runs from where it was asked for to here
    bool stopped = false; // the user asked to stop while it waited
    QString failure;
};

// A run of whole key inputs of the text: text is the slice, begin where it
// starts in the whole text.
struct TextBatch {
    QStringView text;
    qsizetype begin = 0;
    qsizetype end() const { return begin + text.size(); }
};

using StopProbe = std::function<bool()>;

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

    // Empty when this desktop can type every character of the text (which
    // holds only typeable key input); otherwise why not, naming what it
    // cannot type. Asked before any window is touched.
    virtual QString cannotType(const QString &text)
    {
        Q_UNUSED(text);
        return {};
    }
    // Once, after activation and before the first batch.
    virtual StepOutcome beginTyping(const QString &text) = 0;
    // Where the batch that starts at begin should end, once the target can
    // take it: waits as the backend paces its keys; stop() ends the wait.
    // The end is moved on to a whole key input when it falls inside one.
    virtual BatchReady nextBatch(qsizetype begin, const StopProbe &stop) = 0;
    // Sends the keys of one batch; returns once the desktop has them.
    virtual StepOutcome sendBatch(const TextBatch &batch) = 0;
    // After the last batch: returns once every key is handed over.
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
    // Empty when this desktop lets us type into other windows; otherwise,
    // in plain words, why not and what the user can do.
    virtual QString limitation() const { return {}; }
    // Holding Escape down stops a delivery on this desktop.
    virtual bool escapeStops() const { return false; }
};

} // namespace Tavix
