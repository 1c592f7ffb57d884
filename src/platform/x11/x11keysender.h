#pragma once
// Types a key plan with XTest into the focused target window.
//
// For the time of the delivery it takes the keyboard into a known state:
// locked and latched modifiers cleared (CapsLock would turn letters), the
// user's still-held modifiers released, the group locked where a stroke
// needs another one, spare keycodes bound. The locked and latched modifiers,
// the locked group and the spare keys are put back when the sender is
// destroyed, whether typing ended normally or not, and every key it pressed
// is released (a modifier the user held stays released).

#include "platform/x11/keyplan.h"
#include "platform/x11/x11activation.h"
#include "platform/x11/x11keymapreader.h"
#include "platform/x11/x11pacer.h"

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <set>

namespace Tavix::X11 {

struct TypingOutcome {
    qsizetype typedUpTo = 0; // text position confirmed typed into the target
    QString failure; // empty when all was typed
    // Someone else changed the layout or the keyboard map while we typed:
    // the rest must be planned again on the new keyboard.
    bool keyboardChanged = false;
    bool stopped = false; // the hook asked to stop
};

// Called after every batch with the text position typed so far; false stops.
using BatchHook = std::function<bool(qsizetype typedUpTo)>;

class KeySender {
public:
    KeySender(X11Connection &connection, const KeymapModel &keymap, const KeyboardState &state, Window target);
    ~KeySender();
    KeySender(const KeySender &) = delete;
    KeySender &operator=(const KeySender &) = delete;

    // Waits briefly for modifiers the user still holds, then releases them.
    void neutraliseHeldModifiers();
    TypingOutcome type(const KeyPlan &plan, FocusCheck &focus, const BatchHook &afterBatch);

private:
    void press(int keycode);
    void release(int keycode);
    void holdModifiers(unsigned modifiers);
    void lockGroup(int group);
    void bind(const std::vector<SpareBinding> &bindings);
    // Writes what the given spare keycodes carry now (none once unbound).
    void writeSpareKeys(const std::set<int> &keycodes);
    void restore();
    bool keyboardChangedByOthers();
    bool holdsOwnBindings(const KeymapModel &now) const;
    // Drops the keyboard notices queued so far, noting whether a locked
    // group changed among them; returns whether a map changed.
    bool takeKeyboardNotices();

    X11Connection &connection;
    const KeymapModel &keymap;
    KeyboardState original;
    TargetPacer pacer;
    std::set<int> pressed;
    std::map<int, std::array<Keysym, 2>> bound; // spare keycodes and the symbols we gave them
    unsigned heldModifiers = 0;
    int lockedGroup;
    int xkbEventBase = -1;
    // A locked group changed since the last look (or we cannot be told).
    bool groupMayHaveChanged = true;
};

} // namespace Tavix::X11
