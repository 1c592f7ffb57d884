#pragma once
// Types a key plan with XTest into the focused target window.
//
// For the time of the delivery it takes the keyboard into a known state:
// locked and latched modifiers cleared (CapsLock would turn letters), key
// repeat off, the user's still-held modifiers released, the group locked
// where a stroke needs another one, spare keycodes bound (and keys lent to
// it). The locked and latched modifiers, key repeat, the locked group and
// the spare and lent keys are put back when the sender is destroyed, whether
// typing ended normally or not, and every key it pressed is released (a
// modifier the user held stays released). A keyboard guard, when given,
// holds the same undo should this process die before then.

#include "platform/shared/desktopbackend.h"
#include "platform/x11/keyplan.h"
#include "platform/x11/keyboardguard.h"
#include "platform/x11/x11keymapreader.h"
#include "platform/x11/x11keysnapshot.h"
#include "platform/x11/x11pacer.h"

#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace Tavix::X11 {

class KeySender {
public:
    // Before it rebinds or puts back keys, the pacer's drain() shows the
    // target has taken the keys that used them.
    KeySender(X11Connection &connection, const KeymapModel &keymap, const KeyboardState &state, TargetPacer &pacer,
        KeyboardGuard *guard = nullptr);
    // For a few keys on their own (a chord): drained by a pacer of its own.
    KeySender(X11Connection &connection, const KeymapModel &keymap, const KeyboardState &state, Window target,
        KeyboardGuard *guard = nullptr);
    ~KeySender();
    KeySender(const KeySender &) = delete;
    KeySender &operator=(const KeySender &) = delete;

    // Waits briefly for modifiers the user still holds, then releases them.
    void neutraliseHeldModifiers();
    // Sends the strokes from `at` up to the plan's key input end,
    // binding spare keys as the steps ask; at the plan's end every modifier
    // and the group are let go.
    StepOutcome sendBatch(const KeyPlan &plan, PlanPosition &at, std::size_t end);
    // Someone else changed the layout or the keyboard map since the last
    // look: the rest must be planned again on the new keyboard.
    bool keyboardChangedByOthers();

private:
    KeySender(X11Connection &connection, const KeymapModel &keymap, const KeyboardState &state,
        std::unique_ptr<TargetPacer> ownPacer, KeyboardGuard *guard);
    void press(int keycode);
    void release(int keycode);
    void holdModifiers(unsigned modifiers);
    void lockGroup(int group);
    void bind(const std::vector<SpareBinding> &bindings);
    // Writes what the given keys of ours carry now.
    void writeBoundKeys(const std::set<int> &keycodes);
    // Puts the keys back as they were before we bound them.
    void putBack(const std::set<int> &keycodes);
    // Takes the server's notices of our own change.
    void ownChangeDone();
    void restore();
    bool holdsOwnBinding(const KeymapModel &now, int keycode) const;
    bool holdsOwnBindings(const KeymapModel &now) const;
    // Drops the keyboard notices queued so far, noting whether a locked
    // group changed among them; returns whether a map changed.
    bool takeKeyboardNotices();

    X11Connection &connection;
    KeyboardGuard *guard;
    const KeymapModel &keymap;
    KeyboardState original;
    std::unique_ptr<TargetPacer> ownPacer;
    TargetPacer &pacer;
    std::set<int> pressed;
    std::map<int, std::array<Keysym, 2>> bound; // spare keycodes and the symbols we gave them
    std::optional<KeySnapshot> before; // the keys as they were, from our first binding on
    unsigned heldModifiers = 0;
    int lockedGroup;
    int xkbEventBase = -1;
    // A locked group changed since the last look (or we cannot be told).
    bool groupMayHaveChanged = true;
};

} // namespace Tavix::X11
