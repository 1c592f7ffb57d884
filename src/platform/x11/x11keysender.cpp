#include "platform/x11/x11keysender.h"

#include "platform/x11/x11lockrestore.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <array>
#include <functional>
#include <thread>

namespace Tavix::X11 {

namespace {

// How long a user gets to let go of Shift, Ctrl, Alt or Super.
constexpr std::chrono::milliseconds ReleaseGrace(300);

// The keys in the modifier map whose modifier is held, not locked.
std::vector<int> holdableModifierKeycodes(Display *dpy)
{
    std::vector<int> keycodes;
    XModifierKeymap *modmap = XGetModifierMapping(dpy);
    if (!modmap)
        return keycodes;
    for (int bit = 0; bit < 8; ++bit) {
        if (bit == LockMapIndex)
            continue;
        for (int i = 0; i < modmap->max_keypermod; ++i)
            if (const KeyCode keycode = modmap->modifiermap[bit * modmap->max_keypermod + i]) {
                const KeySym keysym = XkbKeycodeToKeysym(dpy, keycode, 0, 0);
                if (keysym != XK_Num_Lock && keysym != XK_Caps_Lock && keysym != XK_Shift_Lock)
                    keycodes.push_back(keycode);
            }
    }
    XFreeModifiermap(modmap);
    return keycodes;
}

// The keys as runs of neighbouring keycodes, a run going on across the
// keycodes between for which joins() holds.
std::vector<std::pair<int, int>> keycodeRuns(const std::set<int> &keycodes, const std::function<bool(int)> &joins)
{
    std::vector<std::pair<int, int>> runs;
    for (int keycode : keycodes) {
        bool joined = !runs.empty();
        for (int between = joined ? runs.back().second + 1 : keycode; joined && between < keycode; ++between)
            joined = joins(between);
        if (joined)
            runs.back().second = keycode;
        else
            runs.push_back({ keycode, keycode });
    }
    return runs;
}

// What a spare key of ours carries on its two levels: a level of its own
// for each symbol; a lone symbol on both, so that the server does not make
// up a capital for the second.
std::array<Keysym, 2> writtenLevels(const std::array<Keysym, 2> &symbols)
{
    return { symbols[0] ? symbols[0] : symbols[1], symbols[1] ? symbols[1] : symbols[0] };
}

} // namespace

KeySender::KeySender(X11Connection &connection_, const KeymapModel &keymap_, const KeyboardState &state, Window target,
    KeyboardGuard *guard_)
    : KeySender(connection_, keymap_, state, std::make_unique<TargetPacer>(connection_, target), guard_)
{
}

KeySender::KeySender(X11Connection &connection_, const KeymapModel &keymap_, const KeyboardState &state,
    std::unique_ptr<TargetPacer> own, KeyboardGuard *guard_)
    : KeySender(connection_, keymap_, state, *own, guard_)
{
    ownPacer = std::move(own);
}

KeySender::KeySender(X11Connection &connection_, const KeymapModel &keymap_, const KeyboardState &state,
    TargetPacer &pacer_, KeyboardGuard *guard_)
    : connection(connection_)
    , guard(guard_)
    , keymap(keymap_)
    , original(state)
    , pacer(pacer_)
    , lockedGroup(state.lockedGroup)
{
    Display *dpy = connection.display();
    // Map and group changes are watched so that a layout switched mid-way
    // is noticed; the notices come with the answer to the focus check after
    // each batch, so the state is asked for only when one came.
    xkbEventBase = watchKeyboardChanges(dpy);
    if (guard && !guard->arm(dpy, { original.keysRepeat, original.lockedModifiers, original.latchedModifiers,
                        original.lockedGroup, 0, {} }))
        guard = nullptr;
    if (original.lockedModifiers)
        XkbLockModifiers(dpy, XkbUseCoreKbd, original.lockedModifiers, 0);
    if (original.latchedModifiers)
        XkbLatchModifiers(dpy, XkbUseCoreKbd, original.latchedModifiers, 0);
    // A server that stalls between a key's press and its release (a loaded
    // machine) would repeat the key once the repeat delay has passed.
    if (original.keysRepeat)
        XkbChangeEnabledControls(dpy, XkbUseCoreKbd, XkbRepeatKeysMask, 0);
}

KeySender::~KeySender() { restore(); }

void KeySender::neutraliseHeldModifiers()
{
    Display *dpy = connection.display();
    const std::vector<int> modifierKeys = holdableModifierKeycodes(dpy);
    const auto deadline = std::chrono::steady_clock::now() + ReleaseGrace;
    std::vector<int> down = keysDown(dpy, modifierKeys);
    while (!down.empty() && std::chrono::steady_clock::now() < deadline && !connection.lost()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        down = keysDown(dpy, modifierKeys);
    }
    for (int keycode : down)
        XTestFakeKeyEvent(dpy, unsigned(keycode), False, CurrentTime);
    XSync(dpy, False);
}

void KeySender::press(int keycode)
{
    XTestFakeKeyEvent(connection.display(), unsigned(keycode), True, CurrentTime);
    pressed.insert(keycode);
}

void KeySender::release(int keycode)
{
    XTestFakeKeyEvent(connection.display(), unsigned(keycode), False, CurrentTime);
    pressed.erase(keycode);
}

void KeySender::holdModifiers(unsigned modifiers)
{
    for (int bit = 0; bit < 8; ++bit) {
        const unsigned mask = 1u << bit;
        const int keycode = keymap.modifierKeys[std::size_t(bit)];
        if ((heldModifiers & mask) && !(modifiers & mask))
            release(keycode);
        else if (!(heldModifiers & mask) && (modifiers & mask))
            press(keycode);
    }
    heldModifiers = modifiers;
}

void KeySender::lockGroup(int group)
{
    const int wanted = group == ActiveGroup ? original.lockedGroup : group;
    if (wanted == lockedGroup)
        return;
    XkbLockGroup(connection.display(), XkbUseCoreKbd, unsigned(wanted));
    lockedGroup = wanted;
}

void KeySender::bind(const std::vector<SpareBinding> &bindings)
{
    if (!before)
        before.emplace(connection.display());
    std::set<int> changed;
    for (const SpareBinding &binding : bindings) {
        bound[binding.keycode][std::size_t(binding.level)] = binding.keysym;
        changed.insert(binding.keycode);
    }
    if (guard)
        guard->rebinding(changed);
    // No wait for the target to take in the new map: the server sends it
    // the map's notice ahead of every key that follows, and clients (Xlib,
    // Xt, Qt, GTK) fetch the map when they reach the notice or look up the
    // next key, by which time it holds what we wrote. What a client must not
    // see is a map changed under keys it still holds: drain() comes first.
    writeBoundKeys(changed);
}

void KeySender::writeBoundKeys(const std::set<int> &keycodes)
{
    // Every change makes each client read the keyboard map again, which
    // takes a terminal milliseconds: neighbouring keys go in one, across
    // spare keys and keys of ours that keep what they carry.
    const std::set<int> spare(keymap.spareKeycodes.begin(), keymap.spareKeycodes.end());
    const auto joins = [&](int keycode) { return spare.count(keycode) > 0 || bound.count(keycode) > 0; };
    for (const auto &[first, last] : keycodeRuns(keycodes, joins)) {
        std::vector<KeySym> symbols;
        for (int keycode = first; keycode <= last; ++keycode) {
            const auto found = bound.find(keycode);
            const std::array<Keysym, 2> levels = found == bound.end() ? std::array<Keysym, 2> {} : writtenLevels(found->second);
            symbols.insert(symbols.end(), levels.begin(), levels.end());
        }
        XChangeKeyboardMapping(connection.display(), first, 2, symbols.data(), last - first + 1);
    }
    ownChangeDone();
}

void KeySender::putBack(const std::set<int> &keycodes)
{
    Display *dpy = connection.display();
    if (before && before->valid()) {
        // Spare keys hold nothing in the snapshot, as they did before.
        const std::set<int> spare(keymap.spareKeycodes.begin(), keymap.spareKeycodes.end());
        for (const auto &[first, last] : keycodeRuns(keycodes, [&](int keycode) { return spare.count(keycode) > 0; }))
            before->restore(dpy, first, last);
    } else {
        // Without the snapshot a spare key goes back to none, a lent key to
        // the symbols of its first group.
        for (int keycode : keycodes) {
            std::vector<KeySym> symbols;
            for (const KeyDefinition &key : keymap.keys)
                if (key.keycode == keycode && !key.groups.empty())
                    for (const KeyLevel &level : key.groups.front())
                        symbols.push_back(level.keysym);
            if (symbols.empty())
                symbols.push_back(NoSymbol);
            XChangeKeyboardMapping(dpy, keycode, int(symbols.size()), symbols.data(), 1);
        }
    }
    ownChangeDone();
}

void KeySender::ownChangeDone()
{
    // The server has the new map once it answers; the target is told by a
    // MappingNotify.
    Display *dpy = connection.display();
    XSync(dpy, False);
    XEvent event;
    while (XCheckTypedEvent(dpy, MappingNotify, &event))
        XRefreshKeyboardMapping(&event.xmapping);
    takeKeyboardNotices(); // our own change is no news
}

bool KeySender::holdsOwnBinding(const KeymapModel &now, int keycode) const
{
    const auto symbols = bound.find(keycode);
    const auto key = std::find_if(
        now.keys.begin(), now.keys.end(), [keycode](const KeyDefinition &k) { return k.keycode == keycode; });
    if (symbols == bound.end() || key == now.keys.end() || key->groups.empty() || key->groups.front().empty())
        return false;
    // As writeBoundKeys wrote them; a key with one symbol may have one level.
    const auto [first, second] = writtenLevels(symbols->second);
    const std::vector<KeyLevel> &levels = key->groups.front();
    return levels[0].keysym == first && (levels.size() > 1 ? levels[1].keysym == second : first == second);
}

bool KeySender::holdsOwnBindings(const KeymapModel &now) const
{
    return std::all_of(
        bound.begin(), bound.end(), [&](const auto &entry) { return holdsOwnBinding(now, entry.first); });
}

bool KeySender::takeKeyboardNotices()
{
    bool mapChanged = false;
    XEvent event;
    if (xkbEventBase >= 0)
        while (XCheckTypedEvent(connection.display(), xkbEventBase, &event)) {
            if (reinterpret_cast<const XkbEvent &>(event).any.xkb_type == XkbStateNotify)
                groupMayHaveChanged = true;
            else
                mapChanged = true;
        }
    return mapChanged;
}

bool KeySender::keyboardChangedByOthers()
{
    Display *dpy = connection.display();
    const bool mapNotice = takeKeyboardNotices();
    if (groupMayHaveChanged || xkbEventBase < 0) {
        groupMayHaveChanged = false;
        XkbStateRec state {};
        if (XkbGetState(dpy, XkbUseCoreKbd, &state) == Success && int(state.locked_group) != lockedGroup) {
            // The user switched the group: keep it afterwards, type on with it.
            original.lockedGroup = int(state.locked_group);
            if (guard)
                guard->groupLocked(original.lockedGroup);
            lockedGroup = int(state.locked_group);
            takeKeyboardNotices();
            groupMayHaveChanged = false;
            return true;
        }
    }
    // A notice of a changed map may also come when nothing we type with
    // changed (a device taking over the core keyboard, a map written again
    // as it was): only a map that now types differently counts.
    if (!mapNotice)
        return false;
    std::set<int> own;
    for (const auto &entry : bound)
        own.insert(entry.first);
    const std::optional<KeymapModel> now = readKeymap(dpy);
    return !now || !typesAlike(keymap, *now, own) || !holdsOwnBindings(*now);
}

StepOutcome KeySender::sendBatch(const KeyPlan &plan, PlanPosition &at, std::size_t end)
{
    for (skipSentSteps(plan, at); at.step < plan.steps.size(); skipSentSteps(plan, at)) {
        const PlanStep &step = plan.steps[at.step];
        const KeyStroke &stroke = step.strokes[at.stroke];
        if (stroke.keyEnd > end)
            break;
        if (at.stroke == 0 && !step.bindings.empty()) {
            if (!bound.empty())
                pacer.drain(); // the keys on the slots being rebound are taken
            bind(step.bindings);
        }
        // The target must be seen to handle the step's last key before our
        // keys change again (rebound, or put back at the end).
        const bool lastOfStep = at.stroke + 1 == step.strokes.size();
        const bool drainFollows = lastOfStep && !bound.empty()
            && (at.step + 1 == plan.steps.size() || !plan.steps[at.step + 1].bindings.empty());
        lockGroup(stroke.group);
        holdModifiers(stroke.modifiers);
        if (drainFollows)
            pacer.beforeLastKey();
        press(stroke.keycode);
        release(stroke.keycode);
        ++at.stroke;
    }
    if (at.step == plan.steps.size()) {
        holdModifiers(0);
        lockGroup(ActiveGroup);
    }
    if (connection.lost())
        return { StepError::ConnectionLost, QStringLiteral("connection to the display lost") };
    return {};
}

void KeySender::restore()
{
    if (connection.lost())
        return;
    Display *dpy = connection.display();
    for (int keycode : std::set<int>(pressed))
        release(keycode);
    heldModifiers = 0;
    lockGroup(ActiveGroup);
    if (!bound.empty()) {
        pacer.drain();
        // A key someone else has changed since (a new layout) is theirs now.
        const std::optional<KeymapModel> now = readKeymap(dpy);
        std::set<int> keycodes;
        for (const auto &entry : bound)
            if (now && holdsOwnBinding(*now, entry.first))
                keycodes.insert(entry.first);
        bound.clear();
        putBack(keycodes);
    }
    putBackLocksAndRepeat(dpy, original.lockedModifiers, original.latchedModifiers, original.keysRepeat);
    if (guard)
        guard->disarm(dpy);
}

} // namespace Tavix::X11
