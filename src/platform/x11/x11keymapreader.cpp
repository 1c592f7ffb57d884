#include "platform/x11/x11keymapreader.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <memory>

namespace Tavix::X11 {

namespace {

// Keys that set their modifier while held; lock keys and group switches are
// left out on purpose.
bool isHoldableModifierKeysym(KeySym keysym)
{
    switch (keysym) {
    case XK_Shift_L:
    case XK_Shift_R:
    case XK_Control_L:
    case XK_Control_R:
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
    case XK_Super_L:
    case XK_Super_R:
    case XK_Hyper_L:
    case XK_Hyper_R:
    case XK_ISO_Level3_Shift:
    case XK_ISO_Level5_Shift: return true;
    default: return false;
    }
}

GroupOverflow overflowOf(unsigned char groupInfo)
{
    switch (XkbOutOfRangeGroupAction(groupInfo)) {
    case XkbClampIntoRange: return GroupOverflow::Clamp;
    case XkbRedirectIntoRange: return GroupOverflow::Redirect;
    default: return GroupOverflow::Wrap;
    }
}

// The modifiers selecting each level of a key type: level 1 needs none; for
// the others the map entry with the fewest modifiers, Lock avoided.
std::vector<std::optional<unsigned>> levelModifiers(const XkbKeyTypeRec &type)
{
    std::vector<std::optional<unsigned>> levels(type.num_levels);
    if (!levels.empty())
        levels[0] = 0u;
    for (int i = 0; i < type.map_count; ++i) {
        const XkbKTMapEntryRec &entry = type.map[i];
        if (!entry.active || entry.level >= type.num_levels || (entry.mods.mask & LockMask))
            continue;
        std::optional<unsigned> &level = levels[entry.level];
        if (!level || __builtin_popcount(entry.mods.mask) < __builtin_popcount(*level))
            level = entry.mods.mask;
    }
    return levels;
}

} // namespace

namespace {

int xkbEventBase(Display *display)
{
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    return XkbQueryExtension(display, &opcode, &event, &error, &major, &minor) ? event : -1;
}

} // namespace

bool hasXkb(Display *display) { return xkbEventBase(display) >= 0; }

int watchKeyboardChanges(Display *display)
{
    const int eventBase = xkbEventBase(display);
    if (eventBase >= 0) {
        constexpr unsigned long watched = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
        XkbSelectEvents(display, XkbUseCoreKbd, watched, watched);
        XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbGroupLockMask, XkbGroupLockMask);
    }
    return eventBase;
}

std::optional<KeymapModel> readKeymap(Display *display)
{
    const auto freeMap = [](XkbDescPtr desc) { XkbFreeKeyboard(desc, 0, True); };
    std::unique_ptr<XkbDescRec, decltype(freeMap)> desc(
        XkbGetMap(display,
            XkbKeyTypesMask | XkbKeySymsMask | XkbKeyActionsMask | XkbKeyBehaviorsMask | XkbExplicitComponentsMask,
            XkbUseCoreKbd),
        freeMap);
    if (!desc || !desc->map)
        return std::nullopt;
    XkbGetControls(display, XkbGroupsWrapMask, desc.get());

    KeymapModel model;
    // Qt programs (featherpad) read the Shift level of a spare key written
    // through the core protocol now and then as its first level, the same
    // characters in every run; GTK and Xt programs read it right. One
    // character a key, until that is understood.
    model.spareLevels = 1;
    model.groupCount = desc->ctrls ? std::max<int>(1, desc->ctrls->num_groups) : 1;

    std::vector<bool> isModifierKey(desc->max_key_code + 1);
    XModifierKeymap *modmap = XGetModifierMapping(display);
    if (modmap) {
        for (int bit = 0; bit < 8; ++bit)
            for (int i = 0; i < modmap->max_keypermod; ++i) {
                const KeyCode keycode = modmap->modifiermap[bit * modmap->max_keypermod + i];
                if (keycode == 0)
                    continue;
                isModifierKey[keycode] = true;
                if (model.modifierKeys[std::size_t(bit)] == 0
                    && isHoldableModifierKeysym(XkbKeycodeToKeysym(display, keycode, 0, 0)))
                    model.modifierKeys[std::size_t(bit)] = keycode;
            }
        XFreeModifiermap(modmap);
    }

    for (int keycode = desc->min_key_code; keycode <= desc->max_key_code; ++keycode) {
        const int groupCount = XkbKeyNumGroups(desc.get(), keycode);
        if (XkbKeyNumSyms(desc.get(), keycode) == 0) {
            if (!isModifierKey[keycode])
                model.spareKeycodes.push_back(keycode);
            continue;
        }
        KeyDefinition key;
        key.keycode = keycode;
        const unsigned char groupInfo = XkbKeyGroupInfo(desc.get(), keycode);
        key.overflow = overflowOf(groupInfo);
        key.redirectGroup = XkbOutOfRangeGroupNumber(groupInfo);
        for (int group = 0; group < groupCount; ++group) {
            const XkbKeyTypeRec &type = *XkbKeyKeyType(desc.get(), keycode, group);
            const std::vector<std::optional<unsigned>> modifiers = levelModifiers(type);
            std::vector<KeyLevel> levels;
            for (int level = 0; level < type.num_levels; ++level)
                levels.push_back({ Keysym(XkbKeySymEntry(desc.get(), keycode, level, group)), modifiers[level] });
            key.groups.push_back(std::move(levels));
        }
        // Lent only when plain: actions, behaviours or explicit parts would
        // not all follow a rebinding the way symbols do.
        const XkbServerMapRec *server = desc->server;
        if (carriesOnlyVendorSymbols(key) && !isModifierKey[keycode] && server && server->key_acts && server->c_explicit
            && server->behaviors && !XkbKeyHasActions(desc.get(), keycode) && server->c_explicit[keycode] == 0
            && server->behaviors[keycode].type == 0)
            model.borrowableKeycodes.push_back(keycode);
        model.keys.push_back(std::move(key));
    }
    return model;
}

KeyboardState readKeyboardState(Display *display)
{
    XkbStateRec state {};
    XkbGetState(display, XkbUseCoreKbd, &state);
    bool keysRepeat = false;
    if (XkbDescPtr controls = XkbAllocKeyboard()) {
        if (XkbGetControls(display, XkbControlsEnabledMask, controls) == Success && controls->ctrls)
            keysRepeat = controls->ctrls->enabled_ctrls & XkbRepeatKeysMask;
        XkbFreeKeyboard(controls, 0, True);
    }
    return { state.group, state.locked_group, state.locked_mods, state.latched_mods, keysRepeat };
}

} // namespace Tavix::X11
