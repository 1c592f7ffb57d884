/*
 * Builds, from KWin's keymap text, a reverse table per layout from character to key and modifiers,
 * then looks texts up in it. fromKeymap() simulates the keyboard with xkbcommon: for every layout
 * and modifier combination it asks each key what it would type under the current locks, and keeps
 * the first key found. plan() walks the inputs through those tables, staying on one layout as long
 * as it can, and collects what no layout has. The tables hold for one state of the lock keys and
 * must be rebuilt when it changes.
 */
#include "platform/kde/layoutkeys.h"

#include "platform/shared/keyinput.h"

#include <QStringList>
#include <algorithm>
#include <xkbcommon/xkbcommon.h>

namespace Tavix::Kde {

namespace {

// XKB keycodes are Linux input codes plus 8; clients that pass keys on to
// X (XWayland) take none above 255.
constexpr std::uint32_t EvdevOffset = 8;
constexpr xkb_keycode_t LastKeycode = 255;

// The character a key symbol types; 0 for a symbol that types none
// (modifiers, dead keys, control characters: Return and Tab among them).
char32_t typedBy(xkb_keysym_t keysym)
{
    const char32_t character = xkb_keysym_to_utf32(keysym);
    return character < 0x20 || character == 0x7f ? 0 : character;
}

// The first key (lowest keycode) whose first level in the first layout is
// the symbol; 0 when none.
xkb_keycode_t keyWithSymbol(xkb_keymap *keymap, xkb_keysym_t wanted)
{
    // Keycode 0 can mean "none" because XKB keys for Linux input codes start above EvdevOffset.
    for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap); keycode <= xkb_keymap_max_keycode(keymap); ++keycode) {
        const xkb_keysym_t *symbols = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, 0, &symbols);
        if (count == 1 && symbols[0] == wanted)
            return keycode;
    }
    return 0;
}

enum class Component { Depressed, Locked };

// The modifiers a key sets while held (Shift) or locks once tapped (CapsLock).
xkb_mod_mask_t modifiersOf(xkb_keymap *keymap, xkb_keycode_t keycode, Component component)
{
    if (keycode == 0)
        return 0;
    // A fresh state for each call, so the mask holds this key's modifiers and no others.
    xkb_state *state = xkb_state_new(keymap);
    xkb_state_update_key(state, keycode, XKB_KEY_DOWN);
    // A lock key counts as depressed while it is down; after the release just its lock remains.
    if (component == Component::Locked)
        xkb_state_update_key(state, keycode, XKB_KEY_UP);
    const xkb_mod_mask_t mask = xkb_state_serialize_mods(
        state, component == Component::Locked ? XKB_STATE_MODS_LOCKED : XKB_STATE_MODS_DEPRESSED);
    xkb_state_unref(state);
    return mask;
}

} // namespace

// The pointer leads into this layout's table and is good only as long as the table is.
const LayoutKeys::Key *LayoutKeys::Layout::keyFor(const KeyInput &input) const
{
    switch (input.kind) {
    case KeyInput::Kind::Enter: return enter ? &*enter : nullptr;
    case KeyInput::Kind::Tab: return tab ? &*tab : nullptr;
    case KeyInput::Kind::Character: break;
    case KeyInput::Kind::Untypeable: return nullptr;
    }
    const auto found = characters.find(input.character);
    return found == characters.end() ? nullptr : &found->second;
}

std::optional<LayoutKeys> LayoutKeys::fromKeymap(const QByteArray &keymapText, LockKeys locks)
{
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!context)
        return std::nullopt;
    // The length stops at the first NUL, since the keymap text may carry its terminator and
    // padding, which are not part of the XKB text.
    xkb_keymap *keymap = xkb_keymap_new_from_buffer(context, keymapText.constData(),
        std::size_t(qstrnlen(keymapText.constData(), std::size_t(keymapText.size()))), XKB_KEYMAP_FORMAT_TEXT_V1,
        XKB_KEYMAP_COMPILE_NO_FLAGS);
    // The keymap holds its own reference to the context.
    xkb_context_unref(context);
    if (!keymap)
        return std::nullopt;

    LayoutKeys keys;
    const xkb_keycode_t shift = keyWithSymbol(keymap, XKB_KEY_Shift_L);
    const xkb_keycode_t level3 = keyWithSymbol(keymap, XKB_KEY_ISO_Level3_Shift);
    // Keycode 50 becomes input code 42. The test keeps 0, "none", from wrapping around in the
    // unsigned subtraction.
    keys.shift = shift ? shift - EvdevOffset : 0;
    keys.level3 = level3 ? level3 - EvdevOffset : 0;
    const xkb_mod_mask_t shiftMask = modifiersOf(keymap, shift, Component::Depressed);
    const xkb_mod_mask_t level3Mask = modifiersOf(keymap, level3, Component::Depressed);
    // With CapsLock on, this makes a plain letter key give its capital: on a US layout "A" is then
    // recorded without Shift and "a" with it.
    const xkb_mod_mask_t locked
        = (locks.capsLock ? modifiersOf(keymap, keyWithSymbol(keymap, XKB_KEY_Caps_Lock), Component::Locked) : 0)
        | (locks.numLock ? modifiersOf(keymap, keyWithSymbol(keymap, XKB_KEY_Num_Lock), Component::Locked) : 0);

    // Fewer modifiers first: a character that several keys type gets the
    // simplest of them, and the lowest keycode among equals (the main
    // block before the keypad).
    const std::pair<bool, bool> combinations[] = { { false, false }, { true, false }, { false, true }, { true, true } };

    xkb_state *state = xkb_state_new(keymap);
    keys.layouts.resize(xkb_keymap_num_layouts(keymap));
    for (xkb_layout_index_t layout = 0; layout < keys.layouts.size(); ++layout) {
        for (const auto &[withShift, withLevel3] : combinations) {
            // Without a key to hold for the modifier, the combination cannot be pressed.
            if ((withShift && !shift) || (withLevel3 && !level3))
                continue;
            const xkb_mod_mask_t depressed = (withShift ? shiftMask : 0) | (withLevel3 ? level3Mask : 0);
            // Replaces the whole state, so nothing carries over from the combination before; the
            // layout is set as the locked one.
            xkb_state_update_mask(state, depressed, 0, locked, 0, 0, layout);
            const xkb_keycode_t last = std::min(xkb_keymap_max_keycode(keymap), LastKeycode);
            for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap); keycode <= last; ++keycode) {
                // Codes below the offset would wrap around, and the modifier keys themselves are
                // held for chords, not tapped for text.
                if (keycode < EvdevOffset || keycode == shift || keycode == level3)
                    continue;
                const Key key { keycode - EvdevOffset, withShift, withLevel3 };
                Layout &table = keys.layouts[layout];
                const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state, keycode);
                if (keysym == XKB_KEY_Return || keysym == XKB_KEY_Tab) {
                    // Return and Tab type control characters, which typedBy() drops, so they get
                    // places of their own.
                    std::optional<Key> &special = keysym == XKB_KEY_Return ? table.enter : table.tab;
                    if (!special)
                        special = key;
                } else if (const char32_t character = typedBy(keysym); character != 0) {
                    // try_emplace leaves an existing entry alone, which is what makes the order of
                    // the combinations and keycodes decide.
                    table.characters.try_emplace(character, key);
                }
            }
        }
    }
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    return keys;
}

LayoutPlan LayoutKeys::plan(const KeyInputs &inputs, std::uint32_t current) const
{
    LayoutPlan plan;
    const auto keyOn = [&](std::uint32_t layout, const KeyInput &input) {
        // An index beyond the keymap's layouts counts as a layout without keys, so a current
        // layout the keymap lacks does no harm.
        return layout < layouts.size() ? layouts[layout].keyFor(input) : nullptr;
    };
    std::uint32_t previous = current;
    for (const KeyInput &input : inputs) {
        std::optional<std::uint32_t> chosen;
        // Staying on the previous layout saves switches. With Latin as 0, Cyrillic as 1 and
        // current 0, "aя b" goes 0, 1, 1, 0: the space stays on 1, and b, which 1 lacks, goes back
        // to current.
        for (const std::uint32_t candidate : { previous, current })
            if (!chosen && keyOn(candidate, input))
                chosen = candidate;
        for (std::uint32_t layout = 0; !chosen && layout < layouts.size(); ++layout)
            if (keyOn(layout, input))
                chosen = layout;
        if (const Key *key = chosen ? keyOn(*chosen, input) : nullptr) {
            plan.chords.push_back({ *chosen, key->keycode, key->shift, key->level3, input.end });
            previous = *chosen;
        } else if (std::find(plan.missing.begin(), plan.missing.end(), input.character) == plan.missing.end()) {
            // An input without a key adds no chord, so chords match the inputs by index only while
            // missing is empty.
            plan.missing.push_back(input.character);
        }
    }
    return plan;
}

QString missingCharactersText(const std::vector<char32_t> &missing)
{
    QStringList names;
    for (const char32_t character : missing) {
        // At least four hex digits: 0xE9 gives 00E9, 0x1F600 stays 1F600.
        const QString code = QString::number(uint(character), 16).toUpper().rightJustified(4, u'0');
        names.append(QStringLiteral("%1 (U+%2)").arg(QString::fromUcs4(&character, 1), code));
    }
    return QStringLiteral("no keyboard layout configured in Plasma types these characters: %1. Add a layout that "
                          "has them (System Settings, Keyboard) or leave them out.")
        .arg(names.join(QStringLiteral(", ")));
}

} // namespace Tavix::Kde
